// The ruler beside two other Qt Widgets programs on one desktop, measured the same way in one run:
//   - our ruler (Vemto, started from a fresh folder of its own, default settings, both windows shown),
//   - KDE's ruler (kruler, when it is installed), with a fresh home folder,
//   - the bare Qt window (bench/bare): an application object and one shown widget, the toolkit's floor.
// Each round starts the three in turns, one at a time, on a private Xvfb with trayer, and reads:
//   - start-up: from spawning the program to its first top-level window mapped, and the CPU time
//     the program had used by then, of all its threads, also those it had already ended (the wall
//     time grows with the machine's load, the CPU time less),
//   - resident memory (VmRSS) after the idle period,
//   - idle CPU of the program and of the X server, % of one core,
//   - idle wake-ups per second: context switches of all the program's threads (/proc, voluntary and
//     not), each one a thread woken or preempted.
// Medians of the rounds are printed as a table, with each program's ratio to the bare window.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "desktop.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

struct Options {
    std::string ruler;
    std::string help;
    std::string bare;
    std::string peer = "kruler";
    int display = 70;
    int rounds = 3;
    double settleSeconds = 3;
    double idleSeconds = 10;
};

struct Program {
    std::string title;
    std::vector<std::string> argv;
    bool ownFolder = false;  // copied into a fresh folder and started there (the ruler and its help)
};

struct Sample {
    double startupMs = 0;
    double startupCpuMs = 0;
    double rssMb = 0;
    double cpuProgramPct = 0;
    double cpuServerPct = 0;
    double wakeupsPerSecond = 0;
};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

std::optional<pid_t> WindowPid(Display* dpy, Window w) {
    static const Atom property = XInternAtom(dpy, "_NET_WM_PID", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, w, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) !=
        Success)
        return std::nullopt;
    std::optional<pid_t> pid;
    if (data != nullptr && format == 32 && count == 1) pid = pid_t(*reinterpret_cast<unsigned long*>(data));
    if (data != nullptr) XFree(data);
    return pid;
}

// Whether a top-level window of the process is mapped (viewable) on the screen.
bool WindowMapped(Display* dpy, pid_t pid) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    bool found = false;
    if (XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) {
            XWindowAttributes a;
            if (!XGetWindowAttributes(dpy, children[i], &a) || a.map_state != IsViewable) continue;
            found = WindowPid(dpy, children[i]) == pid;
        }
        if (children != nullptr) XFree(children);
    }
    return found;
}

Sample RunOnce(const Options& o, const bench::Desktop& desktop, const Program& program) {
    char templ[] = "/tmp/vemto-side-XXXXXX";
    const fs::path folder = mkdtemp(templ);
    std::vector<std::string> argv = program.argv;
    if (program.ownFolder) {
        const fs::path copy = folder / fs::path(argv[0]).filename();
        fs::copy_file(argv[0], copy);
        if (!o.help.empty() && fs::exists(o.help)) fs::copy(o.help, folder / "help", fs::copy_options::recursive);
        argv[0] = copy.string();
    }
    // A home of its own: no settings left by an earlier run, nothing shared with the machine's user.
    const std::vector<std::pair<std::string, std::string>> env = {{"HOME", folder.string()},
                                                                  {"XDG_CONFIG_HOME", (folder / ".config").string()},
                                                                  {"XDG_RUNTIME_DIR", folder.string()}};

    Sample s;
    const auto spawned = Clock::now();
    const pid_t pid = bench::Spawn(argv, folder.string(), desktop.name, env);
    bool up = false;
    // Read while waiting: a helper thread the program ends before its first window still counts.
    std::map<std::string, double> threads;
    while (!up && Clock::now() - spawned < 20s) {
        up = WindowMapped(desktop.display, pid);
        if (!up) {
            bench::CpuNsWithEnded(pid, threads);
            std::this_thread::sleep_for(1ms);
        }
    }
    s.startupMs = Seconds(Clock::now() - spawned) * 1000;
    s.startupCpuMs = bench::CpuNsWithEnded(pid, threads) / 1e6;
    if (!up) {
        bench::Stop(pid);
        fs::remove_all(folder);
        throw std::runtime_error(program.title + ": no window mapped within 20 s");
    }
    // Let the first paints, the tray docking and whatever the program does after its start settle.
    std::this_thread::sleep_for(std::chrono::duration<double>(o.settleSeconds));

    const double p0 = bench::CpuNs(pid), x0 = bench::CpuNs(desktop.server);
    const long w0 = bench::ContextSwitches(pid);
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(o.idleSeconds));
    const double elapsed = Seconds(Clock::now() - t0);
    s.cpuProgramPct = (bench::CpuNs(pid) - p0) / (elapsed * 1e9) * 100;
    s.cpuServerPct = (bench::CpuNs(desktop.server) - x0) / (elapsed * 1e9) * 100;
    s.wakeupsPerSecond = double(bench::ContextSwitches(pid) - w0) / elapsed;
    s.rssMb = bench::StatusKb(pid, "VmRSS") / 1024;
    bench::Stop(pid);
    fs::remove_all(folder);
    return s;
}

using bench::Median;

bool OnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    std::string all = path;
    std::size_t start = 0;
    while (start <= all.size()) {
        const std::size_t end = std::min(all.find(':', start), all.size());
        if (fs::exists(fs::path(all.substr(start, end - start)) / name)) return true;
        start = end + 1;
    }
    return false;
}

void Usage() {
    std::fprintf(stderr,
                 "usage: vemto_side_by_side --ruler PATH/Vemto --bare PATH/vemto_bare_qt [--help-dir DIR]\n"
                 "                          [--peer kruler] [--display N] [--rounds N] [--idle SECONDS]\n");
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    const bool read = bench::ReadOptions(argc, argv, [&o](const std::string& a, const std::string& value) {
        if (a == "--ruler") o.ruler = value;
        else if (a == "--bare") o.bare = value;
        else if (a == "--help-dir") o.help = value;
        else if (a == "--peer") o.peer = value;
        else if (a == "--display") o.display = std::stoi(value);
        else if (a == "--rounds") o.rounds = std::stoi(value);
        else if (a == "--idle") o.idleSeconds = std::stod(value);
        else return false;
        return true;
    });
    if (!read) {
        Usage();
        return 2;
    }
    if (o.ruler.empty() || o.bare.empty() || !fs::exists(o.ruler) || !fs::exists(o.bare)) {
        Usage();
        return 2;
    }
    // Each program starts in a folder of its own.
    o.ruler = fs::absolute(o.ruler).string();
    o.bare = fs::absolute(o.bare).string();
    if (!o.help.empty()) o.help = fs::absolute(o.help).string();
    XSetErrorHandler(IgnoreXError);
    bench::Desktop desktop = bench::StartDesktop(o.display);
    if (desktop.display == nullptr) {
        std::fprintf(stderr, "Xvfb did not start on %s (display taken?)\n", desktop.name.c_str());
        return 1;
    }

    std::vector<Program> programs = {{"this ruler", {o.ruler}, true}};
    if (OnPath(o.peer)) {
        programs.push_back({"KDE's ruler (" + o.peer + ")", {o.peer}, false});
    } else {
        std::fprintf(stderr, "%s is not installed: measured without it\n", o.peer.c_str());
    }
    programs.push_back({"bare Qt window", {o.bare}, false});

    std::vector<std::vector<Sample>> samples(programs.size());
    int status = 0;
    for (int round = 0; round < o.rounds; ++round) {
        for (std::size_t p = 0; p < programs.size(); ++p) {
            try {
                samples[p].push_back(RunOnce(o, desktop, programs[p]));
            } catch (const std::exception& e) {
                std::fprintf(stderr, "round %d: %s\n", round + 1, e.what());
                status = 1;
            }
        }
        std::fprintf(stderr, "round %d of %d done\n", round + 1, o.rounds);
    }
    bench::StopDesktop(desktop);

    const auto med = [&](std::size_t p, double Sample::*field) {
        std::vector<double> v;
        for (const Sample& s : samples[p]) v.push_back(s.*field);
        return Median(v);
    };
    const std::size_t bare = programs.size() - 1;
    std::printf(
        "\nSide by side on Xvfb 1024x768x24 with trayer, default settings, taken in turns; median of %d rounds,\n"
        "idle over %.0f s after %.0f s to settle\n\n",
        o.rounds, o.idleSeconds, o.settleSeconds);
    std::printf(
        "| | start to first window mapped (CPU used by then) | resident memory | idle CPU (program + X) | wake-ups per "
        "second idle |\n");
    std::printf("|---|---|---|---|---|\n");
    for (std::size_t p = 0; p < programs.size(); ++p) {
        if (samples[p].empty()) continue;
        std::printf("| %s | %.0f ms (%.0f ms) | %.1f MB | %.2f %% (%.2f + %.2f) | %.1f |\n", programs[p].title.c_str(),
                    med(p, &Sample::startupMs), med(p, &Sample::startupCpuMs), med(p, &Sample::rssMb),
                    med(p, &Sample::cpuProgramPct) + med(p, &Sample::cpuServerPct), med(p, &Sample::cpuProgramPct),
                    med(p, &Sample::cpuServerPct), med(p, &Sample::wakeupsPerSecond));
    }
    if (!samples[0].empty() && !samples[bare].empty()) {
        std::printf("\nThis ruler against the bare Qt window: start-up %.2fx (CPU %.2fx), resident memory %.2fx\n",
                    med(0, &Sample::startupMs) / med(bare, &Sample::startupMs),
                    med(0, &Sample::startupCpuMs) / med(bare, &Sample::startupCpuMs),
                    med(0, &Sample::rssMb) / med(bare, &Sample::rssMb));
    }
    std::printf("\nEach round, start-up ms / MB / wake-ups per second:\n");
    for (std::size_t p = 0; p < programs.size(); ++p) {
        std::printf("  %-28s", programs[p].title.c_str());
        for (const Sample& s : samples[p]) std::printf("  %.0f/%.1f/%.1f", s.startupMs, s.rssMb, s.wakeupsPerSecond);
        std::printf("\n");
    }
    return status;
}
