// Measures the Windows build under Wine from outside while nothing changes: on a private Xvfb with
// the trayer tray host, Vemto.exe starts from a fresh folder of its own in a Wine prefix, and for the
// program and for the Wine server it reports
//   - CPU per second (from /proc/<pid>/task/*/schedstat) with both windows shown over a still screen
//     and a still cursor, then with both hidden (Esc);
//   - the program's wake-ups per second (context switches of all its threads);
//   - its screen reads per second (X RECORD: GetImage requests).
// Several rounds (a fresh program and Wine server each) give medians.
//   vemto_wine_idle --exe build-windows/Vemto.exe --help-dir help --prefix build/wineprefix
//                   [--display 60] [--rounds 3] [--idle 10]
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "desktop.h"
#include "screen_reads.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

struct Options {
    std::string executable;
    std::string help;
    std::string prefix;
    int display = 60;
    int rounds = 3;
    double idleSeconds = 10;
};

// Before a measurement: the program has drawn its windows and Wine has finished starting.
constexpr auto kSettle = 3s;
constexpr auto kWindowTimeout = 60s;
constexpr double kNsPerSecond = 1e9;

struct Cost {
    double programPct = 0;
    double serverPct = 0;
    double wakeUpsPerSecond = 0;
    double readsPerSecond = 0;
};

struct Round {
    Cost shown;
    Cost hidden;
};

std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first process whose name (comm) is one of `names` and whose environment holds `variable`.
std::optional<pid_t> FindProcess(const std::vector<std::string>& names, const std::string& variable) {
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return std::nullopt;
    std::optional<pid_t> found;
    while (dirent* e = readdir(proc)) {
        const std::string id = e->d_name;
        if (id.empty() || !std::all_of(id.begin(), id.end(), ::isdigit)) continue;
        const fs::path dir = fs::path("/proc") / id;
        std::string comm = FileText(dir / "comm");
        if (!comm.empty() && comm.back() == '\n') comm.pop_back();
        if (std::find(names.begin(), names.end(), comm) == names.end()) continue;
        const std::string environment = FileText(dir / "environ");
        if (environment.find(variable + '\0') == std::string::npos) continue;
        found = pid_t(std::stoi(id));
        break;
    }
    closedir(proc);
    return found;
}

std::optional<pid_t> WaitForProcess(const std::vector<std::string>& names, const std::string& variable) {
    const auto start = Clock::now();
    while (Clock::now() - start < kWindowTimeout) {
        if (auto pid = FindProcess(names, variable)) return pid;
        std::this_thread::sleep_for(50ms);
    }
    return std::nullopt;
}

// A window under the root whose _NET_WM_NAME is `title`.
Window FindTitle(Display* dpy, const std::string& title) {
    const Atom nameAtom = XInternAtom(dpy, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count) == 0) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(dpy, children[i], nameAtom, 0, 64, False, utf8, &type, &format, &items, &after, &data) ==
                Success &&
            data != nullptr) {
            if (std::string(reinterpret_cast<char*>(data), items) == title) found = children[i];
        }
        if (data != nullptr) XFree(data);
    }
    if (children != nullptr) XFree(children);
    return found;
}

bool Viewable(Display* dpy, Window w) {
    XWindowAttributes a{};
    return w != 0 && XGetWindowAttributes(dpy, w, &a) != 0 && a.map_state == IsViewable;
}

Window WaitForShown(Display* dpy, const std::string& title) {
    const auto start = Clock::now();
    while (Clock::now() - start < kWindowTimeout) {
        const Window w = FindTitle(dpy, title);
        if (Viewable(dpy, w)) return w;
        std::this_thread::sleep_for(50ms);
    }
    return 0;
}

Cost Measure(pid_t program, pid_t server, const std::string& displayName, double seconds) {
    const double p0 = bench::CpuNs(program), s0 = bench::CpuNs(server);
    const long w0 = bench::ContextSwitches(program);
    const auto t0 = Clock::now();
    // The reads are counted over the same stretch of time, by a client of our own that the program
    // does not see.
    const std::vector<double> reads = bench::CountScreenReads(displayName, seconds);
    const double elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
    Cost cost;
    cost.programPct = (bench::CpuNs(program) - p0) / (elapsed * kNsPerSecond) * 100;
    cost.serverPct = (bench::CpuNs(server) - s0) / (elapsed * kNsPerSecond) * 100;
    cost.wakeUpsPerSecond = double(bench::ContextSwitches(program) - w0) / elapsed;
    cost.readsPerSecond = reads[0] + reads[1];
    return cost;
}

void RunWineServer(const std::string& prefix, const char* step) {
    const pid_t pid = bench::Spawn({"wineserver", step}, "", ":0", {{"WINEPREFIX", prefix}});
    waitpid(pid, nullptr, 0);
}

std::optional<Round> MeasureRound(const Options& o, int number) {
    bench::Desktop desktop = bench::StartDesktop(number);
    if (desktop.display == nullptr) return std::nullopt;
    Display* dpy = desktop.display;
    const fs::path folder = fs::temp_directory_path() / ("vemto-wine-idle-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy_file(o.executable, folder / "Vemto.exe");
    fs::copy(o.help, folder / "help", fs::copy_options::recursive);

    // A fresh Wine server for every round, on this round's display.
    RunWineServer(o.prefix, "-k");
    RunWineServer(o.prefix, "-w");
    const std::string marker = "WINEPREFIX=" + o.prefix;
    const pid_t wine = bench::Spawn({"wine", (folder / "Vemto.exe").string()}, folder.string(), desktop.name,
                                    {{"WINEPREFIX", o.prefix}, {"WINEDEBUG", "-all"}});
    std::optional<Round> round;
    const Window scale = WaitForShown(dpy, "1");
    const Window slider = WaitForShown(dpy, "Движок");
    const auto program = WaitForProcess({"Vemto.exe"}, marker);
    // The server's name tells its build: wineserver64 on a 64-bit-only Wine.
    const auto server = WaitForProcess({"wineserver", "wineserver64"}, marker);
    if (scale != 0 && slider != 0 && program && server) {
        Round r;
        // The cursor rests away from both windows, over the bare root.
        XTestFakeMotionEvent(dpy, -1, 900, 700, CurrentTime);
        XSync(dpy, False);
        std::this_thread::sleep_for(kSettle);
        r.shown = Measure(*program, *server, desktop.name, o.idleSeconds);

        // Esc on the slider hides both windows; a click on its box makes it the active window.
        Window child = 0;
        int x = 0, y = 0;
        XTranslateCoordinates(dpy, slider, DefaultRootWindow(dpy), 0, 0, &x, &y, &child);
        for (int attempt = 0; attempt < 3 && Viewable(dpy, slider); ++attempt) {
            XTestFakeMotionEvent(dpy, -1, x + 50, y + 60, CurrentTime);
            XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
            XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
            const KeyCode escape = XKeysymToKeycode(dpy, XK_Escape);
            XTestFakeKeyEvent(dpy, escape, True, CurrentTime);
            XTestFakeKeyEvent(dpy, escape, False, CurrentTime);
            XTestFakeMotionEvent(dpy, -1, 900, 700, CurrentTime);
            XSync(dpy, False);
            const auto start = Clock::now();
            while ((Viewable(dpy, scale) || Viewable(dpy, slider)) && Clock::now() - start < 5s)
                std::this_thread::sleep_for(50ms);
        }
        if (!Viewable(dpy, scale) && !Viewable(dpy, slider)) {
            std::this_thread::sleep_for(kSettle);
            r.hidden = Measure(*program, *server, desktop.name, o.idleSeconds);
            round = r;
        } else {
            std::fprintf(stderr, "Esc did not hide the windows\n");
        }
    } else {
        std::fprintf(stderr, "the program's windows or processes were not found\n");
    }
    RunWineServer(o.prefix, "-k");
    waitpid(wine, nullptr, 0);
    bench::StopDesktop(desktop);
    fs::remove_all(folder);
    return round;
}

using bench::Median;

void PrintRow(const char* what, const std::vector<Round>& rounds, Cost Round::*which) {
    std::vector<double> program, server, wakeUps, reads;
    for (const Round& r : rounds) {
        program.push_back((r.*which).programPct);
        server.push_back((r.*which).serverPct);
        wakeUps.push_back((r.*which).wakeUpsPerSecond);
        reads.push_back((r.*which).readsPerSecond);
    }
    std::printf("| %s | %.2f %% | %.2f %% | %.1f | %.1f |\n", what, Median(program), Median(server), Median(wakeUps),
                Median(reads));
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    const bool read = bench::ReadOptions(argc, argv, [&o](const std::string& name, const std::string& value) {
        if (name == "--exe") {
            o.executable = value;
        } else if (name == "--help-dir") {
            o.help = value;
        } else if (name == "--prefix") {
            o.prefix = value;
        } else if (name == "--display") {
            o.display = std::stoi(value);
        } else if (name == "--rounds") {
            o.rounds = std::stoi(value);
        } else if (name == "--idle") {
            o.idleSeconds = std::stod(value);
        } else {
            return false;
        }
        return true;
    });
    if (!read || o.executable.empty() || o.help.empty() || o.prefix.empty() || !fs::exists(o.prefix + "/system.reg")) {
        std::fprintf(stderr,
                     "usage: vemto_wine_idle --exe Vemto.exe --help-dir help --prefix WINEPREFIX (made, e.g. by the "
                     "Windows suite) [--display N] [--rounds N] [--idle SECONDS]\n");
        return 2;
    }
    std::vector<Round> rounds;
    for (int i = 0; i < o.rounds; ++i) {
        if (auto r = MeasureRound(o, o.display + i)) rounds.push_back(*r);
    }
    if (rounds.empty()) return 1;
    std::printf("Median of %zu rounds, %.0f s each:\n\n", rounds.size(), o.idleSeconds);
    std::printf(
        "| Vemto.exe under Wine | program CPU | Wine server CPU | program wake-ups a second | screen reads a "
        "second |\n|---|---|---|---|---|\n");
    PrintRow("both windows shown, still screen and cursor", rounds, &Round::shown);
    PrintRow("both windows hidden", rounds, &Round::hidden);
    return 0;
}
