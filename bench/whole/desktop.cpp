#include "desktop.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace bench {

using namespace std::chrono_literals;

pid_t Spawn(const std::vector<std::string>& argv, const std::string& cwd, const std::string& display,
            const std::vector<std::pair<std::string, std::string>>& env) {
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        setpgid(0, 0);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        setenv("DISPLAY", display.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("XDG_SESSION_TYPE");
        for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    return pid;
}

void Stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(10ms);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

namespace {
// Calls each(path of /proc/<pid>/task/<tid>) for every thread of the process.
template <class F>
void ForEachThread(pid_t pid, F each) {
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] != '.') each(dir + "/" + e->d_name);
    }
    closedir(d);
}
}  // namespace

double CpuNs(pid_t pid) {
    double total = 0;
    ForEachThread(pid, [&](const std::string& task) {
        std::ifstream in(task + "/schedstat");
        double ns = 0;
        if (in >> ns) total += ns;
    });
    return total;
}

double CpuNsWithEnded(pid_t pid, std::map<std::string, double>& seen) {
    ForEachThread(pid, [&](const std::string& task) {
        std::ifstream in(task + "/schedstat");
        double ns = 0;
        if (in >> ns) seen[task] = ns;
    });
    double total = 0;
    for (const auto& [task, ns] : seen) total += ns;
    return total;
}

double StatusKb(pid_t pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field + ":", 0) == 0) return std::atof(line.c_str() + field.size() + 1);
    return 0;
}

long ContextSwitches(pid_t pid) {
    long total = 0;
    ForEachThread(pid, [&](const std::string& task) {
        std::ifstream in(task + "/status");
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                total += std::atol(line.c_str() + line.find(':') + 1);
        }
    });
    return total;
}

double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(q * double(v.size() - 1) + 0.5))];
}

uint32_t PixelAt(Display* dpy, int x, int y) {
    XImage* image = XGetImage(dpy, DefaultRootWindow(dpy), x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return 0xFFFFFFFFu;
    const uint32_t p = uint32_t(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
    XDestroyImage(image);
    return p;
}

bool ReadOptions(int argc, char** argv, const std::function<bool(const std::string&, const std::string&)>& take) {
    for (int i = 1; i < argc; i += 2) {
        if (i + 1 >= argc || !take(argv[i], argv[i + 1])) return false;
    }
    return true;
}

Desktop StartDesktop(int number) {
    Desktop desktop;
    desktop.name = ":" + std::to_string(number);
    desktop.server = Spawn(
        {"Xvfb", desktop.name, "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset", "-extension", "GLX"}, "",
        desktop.name);
    for (int i = 0; i < 1000 && desktop.display == nullptr; ++i) {
        desktop.display = XOpenDisplay(desktop.name.c_str());
        if (desktop.display == nullptr) std::this_thread::sleep_for(10ms);
    }
    if (desktop.display == nullptr) {
        Stop(desktop.server);
        desktop.server = 0;
        return desktop;
    }
    desktop.tray = Spawn({"trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height", "32",
                          "--transparent", "false", "--tint", "0x808080", "--SetDockType", "true"},
                         "", desktop.name);
    const Atom selection = XInternAtom(desktop.display, "_NET_SYSTEM_TRAY_S0", False);
    for (int i = 0; i < 1000 && XGetSelectionOwner(desktop.display, selection) == 0; ++i)
        std::this_thread::sleep_for(10ms);
    return desktop;
}

void StopDesktop(Desktop& desktop) {
    if (desktop.display != nullptr) XCloseDisplay(desktop.display);
    desktop.display = nullptr;
    Stop(desktop.tray);
    Stop(desktop.server);
}

}  // namespace bench
