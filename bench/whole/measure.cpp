// Measures the real ruler from outside, the way it runs on a desktop: a private Xvfb with the trayer
// tray host, the Vemto executable started from a fresh folder of its own, and nothing inside the
// program counting anything. For the ruler and for the X server it reports
//   - start-up: from spawning the program to both windows mapped with their shapes,
//   - idle CPU per second with both windows shown (from /proc/<pid>/task/*/schedstat, in ns),
//   - how often the program reads the screen while idle (X RECORD: its ShmGetImage/GetImage requests),
//   - the magnifier refresh rate achieved: while a picture under each magnifier changes continuously,
//     how many new pictures per second each 60 x 60 view shows (read back from the screen),
//   - a continuous drag of the scale through XTest: CPU per second, and how long after each cursor
//     step the window stands where the cursor says,
//   - peak resident memory (VmHWM).
// Several rounds (a fresh program each) give medians; the machine is shared, so single numbers lie.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/record.h>
#include <X11/extensions/shape.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "desktop.h"
#include "scale/magnifier_rules.h"
#include "screen_reads.h"

namespace fs = std::filesystem;
using bench::CountScreenReads;
using bench::CpuNs;
using bench::Median;
using bench::Percentile;
using bench::PixelAt;
using bench::Spawn;
using bench::StatusKb;
using bench::Stop;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

struct Options {
    std::string executable;
    std::string help;
    int display = 60;
    int rounds = 3;
    double idleSeconds = 5;
    double refreshSeconds = 3;
    double dragSeconds = 3;
};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// ---- X -----------------------------------------------------------------------------------------

std::optional<std::string> FormName(Display* dpy, Window w) {
    static const Atom property = XInternAtom(dpy, "_VEMTO_FORM", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, w, property, 0, 64, False, AnyPropertyType, &type, &format, &count, &after, &data) !=
        Success)
        return std::nullopt;
    std::optional<std::string> name;
    if (data != nullptr && format == 8) name = std::string(reinterpret_cast<char*>(data), count);
    if (data != nullptr) XFree(data);
    return name;
}

Window FindForm(Display* dpy, const std::string& form) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && found == 0; ++i)
            if (FormName(dpy, children[i]) == form) found = children[i];
        if (children != nullptr) XFree(children);
    }
    return found;
}

bool MappedAndShaped(Display* dpy, Window w) {
    XWindowAttributes a;
    if (w == 0 || !XGetWindowAttributes(dpy, w, &a) || a.map_state != IsViewable) return false;
    Bool bounding = False, clip = False;
    int bx, by, cx, cy;
    unsigned bw, bh, cw, ch;
    XShapeQueryExtents(dpy, w, &bounding, &bx, &by, &bw, &bh, &clip, &cx, &cy, &cw, &ch);
    return bounding == True;
}

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};
Geometry GeometryOf(Display* dpy, Window w) {
    XWindowAttributes a{};
    XGetWindowAttributes(dpy, w, &a);
    return {a.x, a.y, a.width, a.height};
}

// ---- The refresh rate of the views ------------------------------------------------------------

// An override-redirect window of ours that covers a magnifier's source patch and changes colour.
struct Pattern {
    Window window = 0;
    GC gc = nullptr;
    int viewX = 0, viewY = 0;  // a pixel in the middle of the view that shows the patch
    uint32_t shown = 0;
    Clock::time_point changedAt;
    long refreshes = 0;
    uint32_t next = 0x010203;
};

Pattern MakePattern(Display* dpy, int patchX, int patchY, int viewX, int viewY) {
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.background_pixel = 0;
    Pattern p;
    p.window = XCreateWindow(dpy, DefaultRootWindow(dpy), patchX, patchY, 20, 20, 0, CopyFromParent, InputOutput,
                             CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
    XMapRaised(dpy, p.window);
    p.gc = XCreateGC(dpy, p.window, 0, nullptr);
    p.viewX = viewX;
    p.viewY = viewY;
    return p;
}

void Paint(Display* dpy, Pattern& p) {
    p.next = (p.next * 1103515245u + 12345u) & 0xFFFFFFu;
    XSetForeground(dpy, p.gc, p.next);
    XFillRectangle(dpy, p.window, p.gc, 0, 0, 20, 20);
    XSync(dpy, False);
    p.changedAt = Clock::now();
}

// Views refreshed per second while each pattern changes again as soon as its view shows it.
std::vector<double> MeasureRefresh(Display* dpy, std::vector<Pattern>& patterns, double seconds) {
    for (Pattern& p : patterns) Paint(dpy, p);
    const auto start = Clock::now();
    while (Clock::now() - start < std::chrono::duration<double>(seconds)) {
        for (Pattern& p : patterns) {
            if (PixelAt(dpy, p.viewX, p.viewY) == p.next) {
                ++p.refreshes;
                Paint(dpy, p);
            }
        }
        std::this_thread::sleep_for(500us);
    }
    std::vector<double> rates;
    for (Pattern& p : patterns) rates.push_back(double(p.refreshes) / seconds);
    return rates;
}

// ---- One run of the program -------------------------------------------------------------------

struct RoundResult {
    double startupMs = 0;
    double idleRulerPct = 0, idleServerPct = 0;
    double readsScale = 0, readsSlider = 0;
    double refreshScale = 0, refreshSlider = 0;
    double dragRulerPct = 0, dragServerPct = 0;
    double dragLagMedianMs = 0, dragLagP95Ms = 0, dragLagMaxMs = 0, dragStepsLate = 0, dragSteps = 0;
    double rulerHwmMb = 0, serverHwmMb = 0;
};

RoundResult RunOnce(const Options& o, const std::string& displayName, pid_t server) {
    RoundResult r;
    char templ[] = "/tmp/vemto-measure-XXXXXX";
    const fs::path folder = mkdtemp(templ);
    fs::copy_file(o.executable, folder / "Vemto");
    if (fs::exists(o.help)) fs::copy(o.help, folder / "help", fs::copy_options::recursive);

    Display* dpy = XOpenDisplay(displayName.c_str());
    const auto spawned = Clock::now();
    const pid_t ruler = Spawn({(folder / "Vemto").string()}, folder.string(), displayName);

    // Start-up: both windows mapped with their shapes.
    Window scale = 0, slider = 0;
    bool up = false;
    while (!up && Clock::now() - spawned < 10s) {
        if (scale == 0) scale = FindForm(dpy, "Form1");
        if (slider == 0) slider = FindForm(dpy, "Form2");
        up = MappedAndShaped(dpy, scale) && MappedAndShaped(dpy, slider);
        if (!up) std::this_thread::sleep_for(1ms);
    }
    r.startupMs = Seconds(Clock::now() - spawned) * 1000;
    if (!up) {
        Stop(ruler);
        XCloseDisplay(dpy);
        fs::remove_all(folder);
        throw std::runtime_error("the windows did not come up within 10 s");
    }
    std::this_thread::sleep_for(1500ms);  // let the first paints and the tray docking settle

    // Idle, with nobody else talking to the server.
    {
        const double r0 = CpuNs(ruler), s0 = CpuNs(server);
        const auto t0 = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(o.idleSeconds));
        const double elapsed = Seconds(Clock::now() - t0) * 1e9;
        r.idleRulerPct = (CpuNs(ruler) - r0) / elapsed * 100;
        r.idleServerPct = (CpuNs(server) - s0) / elapsed * 100;
    }
    // Screen reads while idle, counted by the server's RECORD extension.
    {
        const auto rates = CountScreenReads(displayName, 2.0);
        r.readsScale = rates[0];
        r.readsSlider = rates[1];
    }
    // Refresh of both views while the screen under them keeps changing.
    {
        const Geometry gs = GeometryOf(dpy, scale), gl = GeometryOf(dpy, slider);
        const auto ps = vemto::ScaleMagnifierPlacement(vemto::EdgeUp);
        const auto pl = vemto::SliderMagnifierPlacement(vemto::EdgeUp);
        const int half = vemto::kMagnifierViewSize / 2;
        // Window origin is the client area: the program's Left is 4 less, its Top 23 less.
        const int width = DisplayWidth(dpy, DefaultScreen(dpy)), height = DisplayHeight(dpy, DefaultScreen(dpy));
        const ui::Point cs = vemto::KeepPatchOnScreen({gs.x - 4 + ps.source.x, gs.y - 23 + ps.source.y}, 10,
                                                      ui::Rect{0, 0, width, height});
        const ui::Point cl = vemto::KeepPatchOnScreen({gl.x - 4 + pl.source.x, gl.y - 23 + pl.source.y}, 10,
                                                      ui::Rect{0, 0, width, height});
        std::vector<Pattern> patterns = {
            MakePattern(dpy, cs.x - 10, cs.y - 10, gs.x + ps.view.x + half, gs.y + ps.view.y + half),
            MakePattern(dpy, cl.x - 10, cl.y - 10, gl.x + pl.view.x + half, gl.y + pl.view.y + half),
        };
        const auto rates = MeasureRefresh(dpy, patterns, o.refreshSeconds);
        r.refreshScale = rates[0];
        r.refreshSlider = rates[1];
        for (Pattern& p : patterns) {
            XFreeGC(dpy, p.gc);
            XDestroyWindow(dpy, p.window);
        }
        XSync(dpy, False);
        std::this_thread::sleep_for(300ms);
    }
    // A continuous drag of the scale: press on its far end, move one pixel every 2 ms.
    {
        const Geometry g = GeometryOf(dpy, scale);
        // The leftmost point of the scale, past its zero, where the scale itself takes the press (not
        // the slider lying over it), so the drag has the most room before the screen's edge.
        const int grabY = g.y + 40;
        int grabX = g.x + g.width - 20;
        for (int x = g.x + 100; x < g.x + g.width - 20; x += 4) {
            int cx = 0, cy = 0;
            Window child = 0;
            XTranslateCoordinates(dpy, DefaultRootWindow(dpy), DefaultRootWindow(dpy), x, grabY, &cx, &cy, &child);
            if (child == scale) {
                grabX = x;
                break;
            }
        }
        const int room = DisplayWidth(dpy, DefaultScreen(dpy)) - 2 - grabX;
        XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
        XTestFakeMotionEvent(dpy, -1, grabX, grabY, 0);
        XSync(dpy, False);
        std::this_thread::sleep_for(100ms);
        XTestFakeButtonEvent(dpy, 1, True, 0);
        XSync(dpy, False);
        std::this_thread::sleep_for(100ms);
        while (XPending(dpy)) {
            XEvent e;
            XNextEvent(dpy, &e);
        }
        const int steps = std::max(1, std::min(int(o.dragSeconds / 0.002), room));
        std::vector<Clock::time_point> sent(std::size_t(steps) + 1);
        std::vector<double> lag(std::size_t(steps) + 1, -1);
        int reached = 0;  // steps whose position the window has reached
        const double r0 = CpuNs(ruler), s0 = CpuNs(server);
        const auto t0 = Clock::now();
        const auto drain = [&](Clock::time_point until) {
            do {
                while (XPending(dpy)) {
                    XEvent e;
                    XNextEvent(dpy, &e);
                    if (e.type != ConfigureNotify || e.xconfigure.window != scale) continue;
                    const int moved = e.xconfigure.x - g.x;
                    const auto now = Clock::now();
                    while (reached < moved && reached < steps) {
                        ++reached;
                        lag[std::size_t(reached)] = Seconds(now - sent[std::size_t(reached)]) * 1000;
                    }
                }
                pollfd p{ConnectionNumber(dpy), POLLIN, 0};
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
                if (left > 0) poll(&p, 1, int(std::min<long long>(left, 1)));
            } while (Clock::now() < until);
        };
        for (int i = 1; i <= steps; ++i) {
            XTestFakeMotionEvent(dpy, -1, grabX + i, grabY, 0);
            XFlush(dpy);
            sent[std::size_t(i)] = Clock::now();
            drain(t0 + std::chrono::microseconds(2000 * i));
        }
        drain(Clock::now() + 100ms);
        const double elapsed = Seconds(Clock::now() - t0) * 1e9;
        r.dragRulerPct = (CpuNs(ruler) - r0) / elapsed * 100;
        r.dragServerPct = (CpuNs(server) - s0) / elapsed * 100;
        XTestFakeButtonEvent(dpy, 1, False, 0);
        XSync(dpy, False);
        std::vector<double> got;
        long late = 0;
        for (int i = 1; i <= steps; ++i) {
            if (lag[std::size_t(i)] >= 0) got.push_back(lag[std::size_t(i)]);
            else ++late;
        }
        r.dragLagMedianMs = Percentile(got, 0.5);
        r.dragLagP95Ms = Percentile(got, 0.95);
        r.dragLagMaxMs = got.empty() ? 0 : *std::max_element(got.begin(), got.end());
        r.dragStepsLate = double(late);
        r.dragSteps = double(steps);
        XSelectInput(dpy, DefaultRootWindow(dpy), NoEventMask);
    }
    r.rulerHwmMb = StatusKb(ruler, "VmHWM") / 1024;
    r.serverHwmMb = StatusKb(server, "VmHWM") / 1024;
    Stop(ruler);
    XCloseDisplay(dpy);
    fs::remove_all(folder);
    return r;
}

void Usage() {
    std::fprintf(stderr,
                 "usage: vemto_measure --exe PATH/Vemto [--help-dir DIR] [--display N] [--rounds N]\n"
                 "                     [--idle SECONDS] [--refresh SECONDS] [--drag SECONDS]\n");
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    const bool read = bench::ReadOptions(argc, argv, [&o](const std::string& a, const std::string& value) {
        if (a == "--exe") o.executable = value;
        else if (a == "--help-dir") o.help = value;
        else if (a == "--display") o.display = std::stoi(value);
        else if (a == "--rounds") o.rounds = std::stoi(value);
        else if (a == "--idle") o.idleSeconds = std::stod(value);
        else if (a == "--refresh") o.refreshSeconds = std::stod(value);
        else if (a == "--drag") o.dragSeconds = std::stod(value);
        else return false;
        return true;
    });
    if (!read) {
        Usage();
        return 2;
    }
    if (o.executable.empty() || !fs::exists(o.executable)) {
        Usage();
        return 2;
    }
    XSetErrorHandler(IgnoreXError);
    bench::Desktop desktop = bench::StartDesktop(o.display);
    if (desktop.display == nullptr) {
        std::fprintf(stderr, "Xvfb did not start on %s (display taken?)\n", desktop.name.c_str());
        return 1;
    }
    Display* dpy = desktop.display;
    const std::string displayName = desktop.name;
    const pid_t server = desktop.server;
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(dpy, &event, &error, &major, &minor) || !XRecordQueryVersion(dpy, &major, &minor)) {
        std::fprintf(stderr, "the X server lacks XTEST or RECORD\n");
    }

    std::vector<RoundResult> results;
    int status = 0;
    for (int round = 0; round < o.rounds; ++round) {
        try {
            results.push_back(RunOnce(o, displayName, server));
            std::fprintf(stderr, "round %d of %d done\n", round + 1, o.rounds);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "round %d: %s\n", round + 1, e.what());
            status = 1;
        }
    }
    bench::StopDesktop(desktop);
    if (results.empty()) return 1;

    const auto med = [&](double RoundResult::*field) {
        std::vector<double> v;
        for (const auto& r : results) v.push_back(r.*field);
        return Median(v);
    };
    const auto all = [&](double RoundResult::*field, const char* format) {
        std::ostringstream s;
        for (std::size_t i = 0; i < results.size(); ++i) {
            char buf[32];
            std::snprintf(buf, sizeof buf, format, results[i].*field);
            s << (i ? " " : "") << buf;
        }
        return s.str();
    };
    std::printf("\nWhole program on Xvfb 1024x768x24 with trayer; median of %zu rounds (each round in brackets)\n\n",
                results.size());
    std::printf("| What | Ruler | X server | Together |\n|---|---|---|---|\n");
    std::printf("| Idle CPU, %% of one core (%.0f s, both windows shown) | %.2f [%s] | %.2f [%s] | %.2f |\n",
                o.idleSeconds, med(&RoundResult::idleRulerPct), all(&RoundResult::idleRulerPct, "%.2f").c_str(),
                med(&RoundResult::idleServerPct), all(&RoundResult::idleServerPct, "%.2f").c_str(),
                med(&RoundResult::idleRulerPct) + med(&RoundResult::idleServerPct));
    std::printf("| Drag CPU, %% of one core (1 px every 2 ms, up to %.0f s) | %.2f [%s] | %.2f [%s] | %.2f |\n",
                o.dragSeconds, med(&RoundResult::dragRulerPct), all(&RoundResult::dragRulerPct, "%.2f").c_str(),
                med(&RoundResult::dragServerPct), all(&RoundResult::dragServerPct, "%.2f").c_str(),
                med(&RoundResult::dragRulerPct) + med(&RoundResult::dragServerPct));
    std::printf("| Peak resident memory (VmHWM), MB | %.1f [%s] | %.1f | |\n", med(&RoundResult::rulerHwmMb),
                all(&RoundResult::rulerHwmMb, "%.1f").c_str(), med(&RoundResult::serverHwmMb));
    std::printf("\n| What | Value |\n|---|---|\n");
    std::printf("| Start-up, spawn to both shaped windows mapped, ms | %.0f [%s] |\n", med(&RoundResult::startupMs),
                all(&RoundResult::startupMs, "%.0f").c_str());
    std::printf("| Screen reads per second while idle (X RECORD), scale / slider | %.1f / %.1f |\n",
                med(&RoundResult::readsScale), med(&RoundResult::readsSlider));
    std::printf("| Views refreshed per second, screen under them changing, scale / slider | %.1f [%s] / %.1f [%s] |\n",
                med(&RoundResult::refreshScale), all(&RoundResult::refreshScale, "%.1f").c_str(),
                med(&RoundResult::refreshSlider), all(&RoundResult::refreshSlider, "%.1f").c_str());
    std::printf("| Drag: window at the cursor's place after a step, median / p95 / max, ms | %.1f / %.1f / %.1f |\n",
                med(&RoundResult::dragLagMedianMs), med(&RoundResult::dragLagP95Ms), med(&RoundResult::dragLagMaxMs));
    std::printf("| Drag: cursor steps the window had not caught up with at the end, of all steps | %.0f of %.0f |\n",
                med(&RoundResult::dragStepsLate), med(&RoundResult::dragSteps));
    return status;
}
