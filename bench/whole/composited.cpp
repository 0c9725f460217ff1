// The ruler under a compositing manager, measured from outside: a private Xvfb with trayer, mutter
// --x11 on a private session bus (it draws through EGL and Mesa's software renderer), and the Vemto
// executable started from a fresh folder of its own. Under a compositor a window's drawing
// reaches the screen only when the compositor paints it, and the views learn of changes from what
// the compositor paints. For each round it reports
//   - idle CPU per second with both windows shown and the screen still, of the ruler, the X server
//     and mutter (from /proc/<pid>/task/*/schedstat),
//   - how often the ruler reads the screen while idle (X RECORD),
//   - a change's latency: a window under the scale magnifier's patch takes a new colour after the
//     screen has been still for a while (the ruler's ticks asleep); how long until the screen shows
//     it in the patch (the compositor's own delay) and until the view shows it.
// Several rounds (a fresh program each) give medians; the machine is shared, so single numbers lie.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "desktop.h"
#include "scale/magnifier_rules.h"
#include "screen_reads.h"

namespace fs = std::filesystem;
using bench::CpuNs;
using bench::Median;
using bench::Percentile;
using bench::PixelAt;
using bench::Spawn;
using bench::Stop;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

struct Options {
    std::string executable;
    int display = 70;
    int rounds = 3;
    double idleSeconds = 10;
    int changes = 20;
    bool mutter = true;  // --manager none: the same on the bare server, for comparison
};

// The screen stays still this long before each change: long enough for the ticks to park.
constexpr auto kStillBeforeChange = 300ms;
// A change not shown by then counts as lost.
constexpr auto kChangeTimeout = 2s;
// The magnifiers' radius: their patch is twice this square.
constexpr int kRadius = 10;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// ---- X -----------------------------------------------------------------------------------------

bool IsForm(Display* dpy, Window w, const std::string& form) {
    static const Atom property = XInternAtom(dpy, "_VEMTO_FORM", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, w, property, 0, 64, False, AnyPropertyType, &type, &format, &count, &after, &data) !=
        Success)
        return false;
    const bool same = data != nullptr && format == 8 && std::string(reinterpret_cast<char*>(data), count) == form;
    if (data != nullptr) XFree(data);
    return same;
}

// The manager reparents the program's windows into frames: the whole tree is searched.
Window FindForm(Display* dpy, Window under, const std::string& form) {
    if (IsForm(dpy, under, form)) return under;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(dpy, under, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && found == 0; ++i) found = FindForm(dpy, children[i], form);
        if (children != nullptr) XFree(children);
    }
    return found;
}

bool Viewable(Display* dpy, Window w) {
    XWindowAttributes a;
    return w != 0 && XGetWindowAttributes(dpy, w, &a) && a.map_state == IsViewable;
}

// The client area's top-left corner on the screen.
ui::Point Origin(Display* dpy, Window w) {
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), 0, 0, &x, &y, &child);
    return {x, y};
}

// ---- mutter ------------------------------------------------------------------------------------

// A process's parent and command name, from /proc/<pid>/stat.
std::optional<std::pair<pid_t, std::string>> ParentAndName(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat)) return std::nullopt;
    const auto open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close + 4 >= stat.size()) return std::nullopt;
    const pid_t parent = pid_t(std::stol(stat.substr(close + 4)));
    return std::make_pair(parent, stat.substr(open + 1, close - open - 1));
}

// The child of `parent` named `name`; 0 when there is none.
pid_t ChildNamed(pid_t parent, const std::string& name) {
    DIR* d = opendir("/proc");
    if (d == nullptr) return 0;
    pid_t found = 0;
    while (dirent* e = readdir(d)) {
        if (found != 0 || e->d_name[0] < '0' || e->d_name[0] > '9') continue;
        const pid_t pid = pid_t(std::stol(e->d_name));
        const auto info = ParentAndName(pid);
        if (info && info->first == parent && info->second == name) found = pid;
    }
    closedir(d);
    return found;
}

// mutter, the X11 manager and compositor, on a session bus of its own with its settings in memory.
struct Manager {
    pid_t session = 0;  // dbus-run-session, mutter's parent, leading the process group
    pid_t mutter = 0;
    fs::path home;
};

Manager StartMutter(Display* dpy, const std::string& displayName) {
    Manager m;
    char templ[] = "/tmp/vemto-composited-XXXXXX";
    m.home = mkdtemp(templ);
    m.session =
        Spawn({"dbus-run-session", "--", "mutter", "--x11", "--replace", "--sm-disable"}, m.home.string(), displayName,
              {{"HOME", m.home.string()},
               {"XDG_RUNTIME_DIR", m.home.string()},
               {"XDG_CONFIG_HOME", (m.home / ".config").string()},
               {"GSETTINGS_BACKEND", "memory"},
               {"NO_AT_BRIDGE", "1"}});
    // Compositing once it holds the compositor selection.
    const Atom selection = XInternAtom(dpy, ("_NET_WM_CM_S" + std::to_string(DefaultScreen(dpy))).c_str(), False);
    for (int i = 0; i < 1000 && (XGetSelectionOwner(dpy, selection) == 0 || m.mutter == 0); ++i) {
        if (m.mutter == 0) m.mutter = ChildNamed(m.session, "mutter");
        std::this_thread::sleep_for(10ms);
    }
    if (XGetSelectionOwner(dpy, selection) == 0) throw std::runtime_error("mutter did not start compositing");
    if (m.mutter == 0) throw std::runtime_error("mutter's process was not found");
    return m;
}

void StopMutter(Manager& m) {
    if (m.session > 0) kill(-m.session, SIGTERM);
    Stop(m.session);
    std::error_code ec;
    fs::remove_all(m.home, ec);
}

// ---- One run of the program -------------------------------------------------------------------

struct RoundResult {
    double idleRulerPct = 0, idleServerPct = 0, idleMutterPct = 0;
    double readsScale = 0, readsSlider = 0;
    std::vector<double> patchMs, viewMs;
    int lost = 0;
};

RoundResult RunOnce(const Options& o, const std::string& displayName, pid_t server, pid_t mutter) {
    RoundResult r;
    char templ[] = "/tmp/vemto-composited-XXXXXX";
    const fs::path folder = mkdtemp(templ);
    fs::copy_file(o.executable, folder / "Vemto");
    Display* dpy = XOpenDisplay(displayName.c_str());
    const pid_t ruler = Spawn({(folder / "Vemto").string()}, folder.string(), displayName);
    const Window root = DefaultRootWindow(dpy);
    Window scale = 0, slider = 0;
    for (const auto started = Clock::now(); Clock::now() - started < 10s;) {
        if (scale == 0) scale = FindForm(dpy, root, "Form1");
        if (slider == 0) slider = FindForm(dpy, root, "Form2");
        if (Viewable(dpy, scale) && Viewable(dpy, slider)) break;
        std::this_thread::sleep_for(10ms);
    }
    if (!Viewable(dpy, scale) || !Viewable(dpy, slider)) {
        Stop(ruler);
        XCloseDisplay(dpy);
        fs::remove_all(folder);
        throw std::runtime_error("the windows did not come up within 10 s");
    }
    std::this_thread::sleep_for(2s);  // the show, the manager's placing and the first paints

    // Idle, with nobody else talking to the server.
    {
        const double r0 = CpuNs(ruler), s0 = CpuNs(server), m0 = CpuNs(mutter);
        const auto t0 = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(o.idleSeconds));
        const double elapsed = Seconds(Clock::now() - t0) * 1e9;
        r.idleRulerPct = (CpuNs(ruler) - r0) / elapsed * 100;
        r.idleServerPct = (CpuNs(server) - s0) / elapsed * 100;
        r.idleMutterPct = (CpuNs(mutter) - m0) / elapsed * 100;
    }
    {
        const auto rates = bench::CountScreenReads(displayName, 2.0);
        r.readsScale = rates[0];
        r.readsSlider = rates[1];
    }
    // A change under the scale magnifier after a still while: when the patch shows it, and the view.
    {
        const ui::Point origin = Origin(dpy, scale);
        const auto placement = vemto::ScaleMagnifierPlacement(vemto::EdgeUp);
        const int width = DisplayWidth(dpy, DefaultScreen(dpy)), height = DisplayHeight(dpy, DefaultScreen(dpy));
        // The program's Left is the client area's less 4, its Top less 23.
        const ui::Point centre =
            vemto::KeepPatchOnScreen({origin.x - 4 + placement.source.x, origin.y - 23 + placement.source.y}, kRadius,
                                     ui::Rect{0, 0, width, height});
        const int half = vemto::kMagnifierViewSize / 2;
        const ui::Point view{origin.x + placement.view.x + half, origin.y + placement.view.y + half};
        XSetWindowAttributes a{};
        a.override_redirect = True;
        a.background_pixel = 0;
        const int size = 2 * kRadius;
        const Window pattern =
            XCreateWindow(dpy, root, centre.x - kRadius, centre.y - kRadius, unsigned(size), unsigned(size), 0,
                          CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
        XMapWindow(dpy, pattern);
        XLowerWindow(dpy, pattern);  // under the ruler's windows, as another program's window would be
        GC gc = XCreateGC(dpy, pattern, 0, nullptr);
        uint32_t colour = 0x102030;
        for (int i = 0; i < o.changes; ++i) {
            std::this_thread::sleep_for(kStillBeforeChange);
            colour = (colour * 1103515245u + 12345u) & 0xFFFFFFu;
            XSetForeground(dpy, gc, colour);
            XFillRectangle(dpy, pattern, gc, 0, 0, unsigned(size), unsigned(size));
            XSync(dpy, False);
            const auto changed = Clock::now();
            std::optional<double> patchAt, viewAt;
            while (!viewAt && Clock::now() - changed < kChangeTimeout) {
                const double ms = Seconds(Clock::now() - changed) * 1000;
                if (!patchAt && PixelAt(dpy, centre.x, centre.y) == colour) patchAt = ms;
                if (PixelAt(dpy, view.x, view.y) == colour) viewAt = ms;
                if (!viewAt) std::this_thread::sleep_for(200us);
            }
            if (!viewAt) {
                ++r.lost;
                continue;
            }
            r.patchMs.push_back(patchAt.value_or(*viewAt));
            r.viewMs.push_back(*viewAt);
        }
        XFreeGC(dpy, gc);
        XDestroyWindow(dpy, pattern);
        XSync(dpy, False);
    }
    Stop(ruler);
    XCloseDisplay(dpy);
    fs::remove_all(folder);
    return r;
}

void Usage() {
    std::fprintf(stderr,
                 "usage: vemto_composited --exe PATH/Vemto [--display N] [--rounds N] [--idle SECONDS] "
                 "[--changes N]\n"
                 "                        [--manager mutter|none]\n");
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    const bool read = bench::ReadOptions(argc, argv, [&o](const std::string& a, const std::string& value) {
        if (a == "--exe") o.executable = value;
        else if (a == "--display") o.display = std::stoi(value);
        else if (a == "--rounds") o.rounds = std::stoi(value);
        else if (a == "--idle") o.idleSeconds = std::stod(value);
        else if (a == "--changes") o.changes = std::stoi(value);
        else if (a == "--manager" && (value == "mutter" || value == "none")) o.mutter = value == "mutter";
        else return false;
        return true;
    });
    if (!read || o.executable.empty() || !fs::exists(o.executable)) {
        Usage();
        return 2;
    }
    XSetErrorHandler(IgnoreXError);
    bench::Desktop desktop = bench::StartDesktop(o.display);
    if (desktop.display == nullptr) {
        std::fprintf(stderr, "Xvfb did not start on %s (display taken?)\n", desktop.name.c_str());
        return 1;
    }
    std::vector<RoundResult> results;
    int status = 0;
    try {
        Manager manager;
        if (o.mutter) manager = StartMutter(desktop.display, desktop.name);
        for (int round = 0; round < o.rounds; ++round) {
            try {
                results.push_back(RunOnce(o, desktop.name, desktop.server, manager.mutter));
                std::fprintf(stderr, "round %d of %d done\n", round + 1, o.rounds);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "round %d: %s\n", round + 1, e.what());
                status = 1;
            }
        }
        if (o.mutter) StopMutter(manager);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        status = 1;
    }
    bench::StopDesktop(desktop);
    if (results.empty()) return 1;

    const auto med = [&](double RoundResult::*field) {
        std::vector<double> v;
        for (const auto& r : results) v.push_back(r.*field);
        return Median(v);
    };
    std::vector<double> patch, view;
    int lost = 0;
    for (const auto& r : results) {
        patch.insert(patch.end(), r.patchMs.begin(), r.patchMs.end());
        view.insert(view.end(), r.viewMs.begin(), r.viewMs.end());
        lost += r.lost;
    }
    std::printf("\nThe ruler %s on Xvfb 1024x768x24 with trayer; %zu rounds\n\n",
                o.mutter ? "under mutter --x11 (compositing)" : "with no manager", results.size());
    std::printf("| What | Value |\n|---|---|\n");
    std::printf(
        "| Idle CPU, %% of one core (%.0f s, both windows shown, screen still): ruler / X server / mutter "
        "| %.2f / %.2f / %.2f |\n",
        o.idleSeconds, med(&RoundResult::idleRulerPct), med(&RoundResult::idleServerPct),
        med(&RoundResult::idleMutterPct));
    std::printf("| Screen reads per second while idle (X RECORD), scale / slider | %.1f / %.1f |\n",
                med(&RoundResult::readsScale), med(&RoundResult::readsSlider));
    std::printf("| A change after %lld ms still: on the screen in the patch, median / p95, ms | %.1f / %.1f |\n",
                static_cast<long long>(kStillBeforeChange.count()), Percentile(patch, 0.5), Percentile(patch, 0.95));
    std::printf("| The same change in the scale's view, median / p95 / max, ms | %.1f / %.1f / %.1f |\n",
                Percentile(view, 0.5), Percentile(view, 0.95),
                view.empty() ? 0.0 : *std::max_element(view.begin(), view.end()));
    std::printf("| Changes the view had not shown after %lld s, of all | %d of %zu |\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(kChangeTimeout).count()), lost,
                view.size() + std::size_t(lost));
    return status;
}
