// What the whole-program benchmarks share: a private Xvfb with the trayer tray host, programs
// started on it in a process group of their own, and their cost read from /proc.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <cstdint>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// Starts argv in cwd (if not empty) on the display, its output thrown away, with Qt on xcb and no
// session bus; env adds or replaces variables.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& cwd, const std::string& display,
            const std::vector<std::pair<std::string, std::string>>& env = {});
// SIGTERM, then SIGKILL after 2 s.
void Stop(pid_t pid);

// CPU time of every thread of the process so far, in nanoseconds.
double CpuNs(pid_t pid);
// The same, counting also the threads that have ended since an earlier call with the same `seen`
// (each thread's last reading is kept there): /proc lists only living threads, and a program may
// finish a helper thread before it is measured. Called often, a thread's ending loses little.
double CpuNsWithEnded(pid_t pid, std::map<std::string, double>& seen);
// Kilobytes of a /proc/<pid>/status field such as VmHWM or VmRSS.
double StatusKb(pid_t pid, const std::string& field);
// Context switches of every thread so far, voluntary and not: each one is a wake-up of a thread.
long ContextSwitches(pid_t pid);

// The value below which the fraction q of v lies (the nearest rank); 0 for no values.
double Percentile(std::vector<double> v, double q);
inline double Median(std::vector<double> v) { return Percentile(std::move(v), 0.5); }
// The root window's pixel at (x, y) as 0xRRGGBB; 0xFFFFFFFF when it cannot be read.
uint32_t PixelAt(Display* dpy, int x, int y);

// Walks the arguments as "--name value" pairs; take(name, value) is false for a name it does not
// know. False when an argument is unknown or lacks its value.
bool ReadOptions(int argc, char** argv, const std::function<bool(const std::string&, const std::string&)>& take);

// Xvfb 1024x768x24 and trayer docked at the top right, as a desktop.
struct Desktop {
    std::string name;  // ":N"
    pid_t server = 0;
    pid_t tray = 0;
    Display* display = nullptr;
};
// Null display when the server did not start.
Desktop StartDesktop(int number);
void StopDesktop(Desktop& desktop);

}  // namespace bench
