// A Wayland desktop for the end-to-end tests, headless: mutter as the compositor with its rootless
// XWayland, PipeWire and WirePlumber for the screen cast's frames, and xdg-desktop-portal with the
// test suite's own screen-cast backend, all on a private session bus in a private runtime folder.
// The program runs on it as on a desktop: an X client of XWayland that takes the screen from the
// portal.
//
// The backend grants every request at once (nobody is there to answer a picker) with mutter's own
// cast of its monitor: the portal, PipeWire and mutter are the real ones, only the user's click is not.
// A test may have it decline instead, when the test says, as a user who cancels the picker.
#pragma once

// harness.h first: Xlib's macros (None, Bool) would break GoogleTest's headers.
#include "harness.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace e2e {

// How the user answers the desktop's screen-cast picker. kCancel and kEnd hold the picker open until
// the test calls AnswerPicker: the portal then answers the program "cancelled" (the user pressed
// Cancel) or "ended in some other way".
enum class PickerAnswer { kGrant, kCancel, kEnd };
// The answer's name in a failing test's message.
void PrintTo(PickerAnswer answer, std::ostream* out);

class WaylandDesktop {
public:
    // One monitor of width x height. Throws std::runtime_error, with the logs of what did not come
    // up, when a part does not start.
    WaylandDesktop(int width, int height, PickerAnswer answer = PickerAnswer::kGrant);
    ~WaylandDesktop();
    WaylandDesktop(const WaylandDesktop&) = delete;
    WaylandDesktop& operator=(const WaylandDesktop&) = delete;

    // The test's own connection to XWayland.
    Display* display() const { return dpy_; }
    const std::filesystem::path& folder() const { return folder_; }
    // The desktop's runtime folder, where its Wayland socket is: a native client needs it.
    const std::filesystem::path& runtime() const { return runtime_; }
    // What a program on this desktop has in its environment: the X and Wayland displays, the session
    // bus, the session type.
    std::vector<std::string> SessionEnvironment() const;
    // The logs of every part, for a failing test's message.
    std::string Logs() const;
    // Ends the cast the portal granted, as a user who stops sharing the screen does.
    void RevokeScreenCast();
    // Whether the program's request has brought up the picker (and how many times).
    int PickersShown() const;
    // The user declines in the open picker, as the desktop was started to (kCancel or kEnd).
    void AnswerPicker();

private:
    std::unique_ptr<Process> Start(const std::string& name, std::vector<std::string> argv);

    std::filesystem::path folder_;
    std::filesystem::path runtime_;
    std::vector<std::string> env_;
    std::unique_ptr<Process> bus_;
    std::vector<std::unique_ptr<Process>> parts_;  // ended last to first
    Process* backend_ = nullptr;
    std::string displayName_;
    std::string xauthority_;
    Display* dpy_ = nullptr;
};

// weston, headless, with its XWayland: a desktop that places every window itself. No portal, no
// session bus.
class WestonDesktop {
public:
    WestonDesktop(int width, int height);  // throws std::runtime_error with weston's log
    ~WestonDesktop();
    WestonDesktop(const WestonDesktop&) = delete;
    WestonDesktop& operator=(const WestonDesktop&) = delete;

    Display* display() const { return dpy_; }
    const std::filesystem::path& folder() const { return folder_; }
    std::vector<std::string> SessionEnvironment() const;
    std::string Logs() const;

private:
    std::filesystem::path folder_;
    std::unique_ptr<Process> weston_;
    std::string displayName_;
    Display* dpy_ = nullptr;
};

// The program started in `folder`/app from the settings file's bytes, on a desktop whose
// SessionEnvironment is `session`; its output goes to `folder`/stdout.txt and stderr.txt.
std::unique_ptr<Process> StartProgramOnDesktop(const std::filesystem::path& folder,
                                               const std::vector<std::string>& session, const std::string& settings);

// The first viewable top-level window of XWayland whose _NET_WM_NAME is `title`; 0 when none comes in
// time. The program's top-levels may sit inside the desktop's frames: these are searched too.
Window WaitForTitle(Display* dpy, const std::string& title, Duration timeout = kDefaultTimeout);

// --- XWayland's windows, read and made by the test's own connection -----------------------------

// The program's form window (its _VEMTO_FORM property names it) once it is viewable; 0 when it does
// not come in time.
Window WaitForForm(Display* dpy, const std::string& form, Duration timeout = kStartTimeout);
// Where a window's origin stands on the screen.
struct ScreenPoint {
    int x, y;
};
ScreenPoint OriginOf(Display* dpy, Window w);
// What the window itself holds in a rectangle of its own (XWayland reads its own windows, though not
// its root); an empty image when it cannot.
Image WindowImage(Display* dpy, Window w, const Rect& r);
// Whether a view shows a short message on a plain ground rather than a picture of the screen: most of
// it light, a fair share of dark strokes, over several lines of text.
bool ShowsMessage(const Image& view);
// An image of width x height from a function of its pixels.
Image PixelsOf(int width, int height, const PatternWindow::PixelFn& pixel);

// A window of given pixels, placed exactly and above every other (override-redirect), which the
// compositor shows on its monitor like any other.
class KnownPixels {
public:
    KnownPixels(Display* dpy, const Rect& where, const PatternWindow::PixelFn& pixel);
    ~KnownPixels();
    KnownPixels(const KnownPixels&) = delete;
    KnownPixels& operator=(const KnownPixels&) = delete;

    void SetPattern(const PatternWindow::PixelFn& pixel);

private:
    Display* dpy_;
    Rect where_;
    Window window_ = 0;
};

}  // namespace e2e
