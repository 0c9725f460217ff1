#include "harness_wayland.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace e2e {

namespace fs = std::filesystem;

namespace {

constexpr const char* kWaylandName = "wayland-vemto";
// mutter's child writes the displays it was given here, then waits for the end.
constexpr const char* kDisplaysFile = "displays";
constexpr const char* kParts[] = {"pipewire", "wireplumber", "mutter", "backend", "permission-store", "portal"};

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// What the program started by StartProgramOnDesktop wrote, if it ran.
std::string ProgramOutput(const fs::path& folder) {
    if (!fs::exists(folder / "stderr.txt")) return {};
    return "--- the program's stderr\n" + ReadAll(folder / "stderr.txt") + "\n";
}

// Whether `name` has an owner on the bus at `address`.
bool Owned(const std::vector<std::string>& env, const fs::path& folder, const std::string& name) {
    Process check(Process::Command{.argv = {VEMTO_SNI_HOST, "--wait-for", name},
                                   .env = env,
                                   .cwd = folder,
                                   .stdoutPath = {},
                                   .stderrPath = {},
                                   .passFds = {}});
    const auto status = check.Wait(kStartTimeout);
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

// The backend's name for the answer on its command line.
const char* AnswerName(PickerAnswer answer) {
    switch (answer) {
        case PickerAnswer::kGrant: return "grant";
        case PickerAnswer::kCancel: return "cancel";
        case PickerAnswer::kEnd: return "end";
    }
    return "grant";
}

}  // namespace

void PrintTo(PickerAnswer answer, std::ostream* out) { *out << AnswerName(answer); }

WaylandDesktop::WaylandDesktop(int width, int height, PickerAnswer answer) {
    std::string pattern = (fs::temp_directory_path() / "vemto-wayland-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp: " + std::string(std::strerror(errno)));
    folder_ = pattern;
    runtime_ = folder_ / "runtime";
    fs::create_directories(runtime_);
    fs::permissions(runtime_, fs::perms::owner_all);
    fs::create_directories(folder_ / "home");
    const fs::path socket = folder_ / "session-bus";
    bus_ = StartPrivateSessionBus(socket);
    env_ = Environment({"XDG_RUNTIME_DIR=" + runtime_.string(), "DBUS_SESSION_BUS_ADDRESS=" + BusAddress(socket),
                        "HOME=" + (folder_ / "home").string(), "XDG_CURRENT_DESKTOP=vemtotest",
                        std::string("XDG_DESKTOP_PORTAL_DIR=") + VEMTO_PORTAL_DIR},
                       {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "XDG_SESSION_TYPE"});

    parts_.push_back(Start("pipewire", {"pipewire"}));
    if (!WaitUntil([&] { return fs::exists(runtime_ / "pipewire-0"); }, kStartTimeout))
        throw std::runtime_error("pipewire did not start\n" + Logs());
    parts_.push_back(Start("wireplumber", {"wireplumber"}));
    const std::string monitor = std::to_string(width) + "x" + std::to_string(height);
    parts_.push_back(Start("mutter", {"mutter", "--headless", "--wayland", "--virtual-monitor", monitor,
                                      "--wayland-display", kWaylandName, "--", "sh", "-c",
                                      "printf '%s\\n%s\\n' \"$DISPLAY\" \"$XAUTHORITY\" > displays.new && "
                                      "mv displays.new " +
                                          std::string(kDisplaysFile) + " && exec sleep 1000000"}));
    if (!WaitUntil([&] { return fs::exists(folder_ / kDisplaysFile); }, kStartTimeout))
        throw std::runtime_error("mutter did not start XWayland\n" + Logs());
    std::istringstream displays(ReadAll(folder_ / kDisplaysFile));
    std::getline(displays, displayName_);
    std::getline(displays, xauthority_);
    setenv("XAUTHORITY", xauthority_.c_str(), 1);
    dpy_ = XOpenDisplay(displayName_.c_str());
    if (dpy_ == nullptr) throw std::runtime_error("cannot open XWayland's display " + displayName_ + "\n" + Logs());

    parts_.push_back(Start("backend", {VEMTO_SCREEN_CAST_BACKEND, "--answer", AnswerName(answer)}));
    backend_ = parts_.back().get();
    if (!Owned(env_, folder_, "org.freedesktop.impl.portal.desktop.vemtotest"))
        throw std::runtime_error("the screen-cast backend did not start\n" + Logs());
    // Where the portal keeps the grants it can restore (a desktop's bus starts it on demand).
    parts_.push_back(Start("permission-store", {"/usr/libexec/xdg-permission-store"}));
    if (!Owned(env_, folder_, "org.freedesktop.impl.portal.PermissionStore"))
        throw std::runtime_error("xdg-permission-store did not start\n" + Logs());
    parts_.push_back(Start("portal", {"/usr/libexec/xdg-desktop-portal", "--verbose"}));
    if (!Owned(env_, folder_, "org.freedesktop.portal.Desktop"))
        throw std::runtime_error("xdg-desktop-portal did not start\n" + Logs());
}

WaylandDesktop::~WaylandDesktop() {
    if (dpy_ != nullptr) XCloseDisplay(dpy_);
    while (!parts_.empty()) parts_.pop_back();
    bus_.reset();
    unsetenv("XAUTHORITY");
    // Kept where the run asks for it: the sanitizers' build reads the program's stderr.txt there.
    if (std::getenv("VEMTO_E2E_KEEP") != nullptr) return;
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

std::unique_ptr<Process> WaylandDesktop::Start(const std::string& name, std::vector<std::string> argv) {
    const fs::path log = folder_ / (name + ".log");
    return std::make_unique<Process>(Process::Command{
        .argv = std::move(argv), .env = env_, .cwd = folder_, .stdoutPath = log, .stderrPath = log, .passFds = {}});
}

std::vector<std::string> WaylandDesktop::SessionEnvironment() const {
    std::vector<std::string> env = {"DISPLAY=" + displayName_, "XAUTHORITY=" + xauthority_,
                                    std::string("WAYLAND_DISPLAY=") + kWaylandName, "XDG_SESSION_TYPE=wayland"};
    for (const std::string& entry : env_)
        if (entry.starts_with("DBUS_SESSION_BUS_ADDRESS=")) env.push_back(entry);
    return env;
}

std::string WaylandDesktop::Logs() const {
    std::string all = ProgramOutput(folder_);
    for (const char* part : kParts) {
        const fs::path log = folder_ / (std::string(part) + ".log");
        if (!fs::exists(log)) continue;
        std::string text = ReadAll(log);
        constexpr std::size_t kTail = 1500;
        if (text.size() > kTail) text = "…" + text.substr(text.size() - kTail);
        all += "--- " + std::string(part) + ".log\n" + text + "\n";
    }
    return all;
}

namespace {

std::string TitleOf(Display* dpy, Window w) {
    const Atom name = XInternAtom(dpy, "_NET_WM_NAME", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* value = nullptr;
    std::string title;
    if (XGetWindowProperty(dpy, w, name, 0, 256, False, AnyPropertyType, &type, &format, &items, &after, &value) ==
            Success &&
        value != nullptr) {
        title.assign(reinterpret_cast<char*>(value), items);
        XFree(value);
    }
    return title;
}

Window FindTitled(Display* dpy, Window parent, const std::string& title, int depth) {
    Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(dpy, parent, &root, &up, &children, &count)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
        XWindowAttributes a{};
        if (TitleOf(dpy, children[i]) == title && XGetWindowAttributes(dpy, children[i], &a) &&
            a.map_state == IsViewable)
            found = children[i];
        else if (depth > 0) found = FindTitled(dpy, children[i], title, depth - 1);
    }
    if (children != nullptr) XFree(children);
    return found;
}

}  // namespace

Window WaitForTitle(Display* dpy, const std::string& title, Duration timeout) {
    Window found = 0;
    // A top-level, or a client window in a desktop's frame.
    constexpr int kDepth = 1;
    WaitUntil([&] { return (found = FindTitled(dpy, DefaultRootWindow(dpy), title, kDepth)) != 0; }, timeout);
    return found;
}

std::unique_ptr<Process> StartProgramOnDesktop(const fs::path& folder, const std::vector<std::string>& session,
                                               const std::string& settings) {
    const fs::path app = folder / "app";
    fs::create_directories(app);
    fs::copy_file(VEMTO_EXECUTABLE, app / "Vemto", fs::copy_options::overwrite_existing);
    std::ofstream(app / "Vemto.opt", std::ios::binary) << settings;
    const fs::path runtime = folder / "program-runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    std::vector<std::string> set = session;
    set.emplace_back("QT_QPA_PLATFORM=xcb");
    set.push_back("XDG_RUNTIME_DIR=" + runtime.string());
    set.push_back("HOME=" + (folder / "home").string());
    // The state folder comes from HOME: the program keeps the portal's token there.
    std::vector<std::string> unset = {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING",
                                      "XDG_STATE_HOME"};
    // A desktop without a session bus has none for the program either.
    if (std::none_of(session.begin(), session.end(),
                     [](const std::string& e) { return e.starts_with("DBUS_SESSION_BUS_ADDRESS="); }))
        unset.emplace_back("DBUS_SESSION_BUS_ADDRESS");
    return std::make_unique<Process>(Process::Command{.argv = {(app / "Vemto").string()},
                                                      .env = Environment(set, unset),
                                                      .cwd = app,
                                                      .stdoutPath = folder / "stdout.txt",
                                                      .stderrPath = folder / "stderr.txt",
                                                      .passFds = {}});
}

WestonDesktop::WestonDesktop(int width, int height) {
    std::string pattern = (fs::temp_directory_path() / "vemto-weston-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp: " + std::string(std::strerror(errno)));
    folder_ = pattern;
    const fs::path runtime = folder_ / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    fs::create_directories(folder_ / "home");
    const fs::path log = folder_ / "weston.log";
    weston_ = std::make_unique<Process>(Process::Command{
        .argv = {"weston", "--backend=headless-backend.so", "--xwayland", "--socket=wayland-vemto",
                 "--width=" + std::to_string(width), "--height=" + std::to_string(height)},
        .env = Environment({"XDG_RUNTIME_DIR=" + runtime.string(), "HOME=" + (folder_ / "home").string()},
                           {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XAUTHORITY"}),
        .cwd = folder_,
        .stdoutPath = log,
        .stderrPath = log,
        .passFds = {}});
    // weston starts XWayland at the first X client, on the display it says it listens on.
    constexpr std::string_view kListening = "xserver listening on display ";
    WaitUntil(
        [&] {
            const std::string text = ReadAll(log);
            const auto at = text.find(kListening);
            if (at == std::string::npos) return false;
            const auto end = text.find('\n', at);
            if (end == std::string::npos) return false;
            displayName_ = text.substr(at + kListening.size(), end - at - kListening.size());
            return true;
        },
        kStartTimeout);
    if (displayName_.empty()) throw std::runtime_error("weston did not offer XWayland\n" + Logs());
    WaitUntil([&] { return (dpy_ = XOpenDisplay(displayName_.c_str())) != nullptr; }, kStartTimeout);
    if (dpy_ == nullptr) throw std::runtime_error("cannot open XWayland's display " + displayName_ + "\n" + Logs());
}

WestonDesktop::~WestonDesktop() {
    if (dpy_ != nullptr) XCloseDisplay(dpy_);
    weston_.reset();
    // Kept where the run asks for it: the sanitizers' build reads the program's stderr.txt there.
    if (std::getenv("VEMTO_E2E_KEEP") != nullptr) return;
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

std::vector<std::string> WestonDesktop::SessionEnvironment() const {
    return {"DISPLAY=" + displayName_, "WAYLAND_DISPLAY=wayland-vemto", "XDG_SESSION_TYPE=wayland"};
}

std::string WestonDesktop::Logs() const {
    return ProgramOutput(folder_) + "--- weston.log\n" + ReadAll(folder_ / "weston.log");
}

Window WaitForForm(Display* dpy, const std::string& form, Duration timeout) {
    const Atom property = XInternAtom(dpy, "_VEMTO_FORM", False);
    Window found = 0;
    WaitUntil(
        [&] {
            found = 0;
            Window root = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count)) return false;
            for (unsigned i = 0; i < count && found == 0; ++i) {
                Atom type = 0;
                int format = 0;
                unsigned long items = 0, after = 0;
                unsigned char* value = nullptr;
                if (XGetWindowProperty(dpy, children[i], property, 0, 64, False, AnyPropertyType, &type, &format,
                                       &items, &after, &value) == Success &&
                    value != nullptr) {
                    if (std::string(reinterpret_cast<char*>(value), items) == form) found = children[i];
                    XFree(value);
                }
            }
            if (children != nullptr) XFree(children);
            XWindowAttributes a{};
            return found != 0 && XGetWindowAttributes(dpy, found, &a) && a.map_state == IsViewable;
        },
        timeout);
    return found;
}

ScreenPoint OriginOf(Display* dpy, Window w) {
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), 0, 0, &x, &y, &child);
    return {x, y};
}

Image WindowImage(Display* dpy, Window w, const Rect& r) {
    XImage* x = XGetImage(dpy, w, r.x, r.y, unsigned(r.width), unsigned(r.height), AllPlanes, ZPixmap);
    if (x == nullptr) return {};
    Image image(r.width, r.height);
    for (int y = 0; y < r.height; ++y) {
        for (int xx = 0; xx < r.width; ++xx) {
            const unsigned long p = XGetPixel(x, xx, y);
            image.Set(xx, y, Rgb{uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
        }
    }
    XDestroyImage(x);
    return image;
}

void WaylandDesktop::RevokeScreenCast() { kill(backend_->pid(), SIGUSR1); }

int WaylandDesktop::PickersShown() const {
    // The backend's line for each Start it is asked.
    constexpr std::string_view kOpen = "the picker is open\n";
    const std::string log = ReadAll(folder_ / "backend.log");
    int count = 0;
    for (auto at = log.find(kOpen); at != std::string::npos; at = log.find(kOpen, at + kOpen.size())) ++count;
    return count;
}

void WaylandDesktop::AnswerPicker() { kill(backend_->pid(), SIGUSR2); }

bool ShowsMessage(const Image& view) {
    const auto brightness = [](Rgb c) { return (c.r * 299 + c.g * 587 + c.b * 114) / 1000; };
    constexpr int kLight = 160;
    constexpr int kDark = 96;
    constexpr int kLinesOfInk = 12;
    int light = 0, dark = 0, inkedRows = 0;
    for (int y = 0; y < view.height(); ++y) {
        int rowInk = 0;
        for (int x = 0; x < view.width(); ++x) {
            const int b = brightness(view.At(x, y));
            light += b > kLight;
            rowInk += b < kDark;
        }
        dark += rowInk;
        inkedRows += rowInk > 0;
    }
    const int all = view.width() * view.height();
    return light >= all / 2 && dark >= all / 50 && inkedRows >= kLinesOfInk;
}

Image PixelsOf(int width, int height, const PatternWindow::PixelFn& pixel) {
    Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.Set(x, y, pixel(x, y));
    return image;
}

KnownPixels::KnownPixels(Display* dpy, const Rect& where, const PatternWindow::PixelFn& pixel)
    : dpy_(dpy), where_(where) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    window_ =
        XCreateWindow(dpy_, DefaultRootWindow(dpy_), where.x, where.y, unsigned(where.width), unsigned(where.height), 0,
                      CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
    SetPattern(pixel);
    XMapRaised(dpy_, window_);
    XSync(dpy_, False);
}

KnownPixels::~KnownPixels() {
    XDestroyWindow(dpy_, window_);
    XSync(dpy_, False);
}

void KnownPixels::SetPattern(const PatternWindow::PixelFn& pixel) {
    const int screen = DefaultScreen(dpy_);
    const Pixmap pixmap = XCreatePixmap(dpy_, window_, unsigned(where_.width), unsigned(where_.height),
                                        unsigned(DefaultDepth(dpy_, screen)));
    const GC gc = XCreateGC(dpy_, pixmap, 0, nullptr);
    for (int y = 0; y < where_.height; ++y) {
        for (int x = 0; x < where_.width; ++x) {
            const Rgb c = pixel(x, y);
            XSetForeground(dpy_, gc,
                           (static_cast<unsigned long>(c.r) << 16) | (static_cast<unsigned long>(c.g) << 8) | c.b);
            XDrawPoint(dpy_, pixmap, gc, x, y);
        }
    }
    XFreeGC(dpy_, gc);
    XSetWindowBackgroundPixmap(dpy_, window_, pixmap);
    XFreePixmap(dpy_, pixmap);
    XClearWindow(dpy_, window_);
    XSync(dpy_, False);
}

}  // namespace e2e
