// Which of the window system's reports on a window's place tell where it is on the screen. The X
// server reports every change of a window's geometry or stacking (ConfigureNotify); a window
// manager that puts a window into a frame of its own reports the window's place on the screen
// itself (a sent ConfigureNotify), while the server then reports only its place in the frame.
#pragma once

#include <map>
#include <optional>

#include "geometry.h"
#include "window_id.h"

namespace ui {

class ConfigureReports {
public:
    // `window` was put into `parent`; `toRoot` when that is the root window (out of any frame).
    void Reparented(WindowId window, WindowId parent, bool toRoot);
    // A report of `window` at `at`; `sent` when a client (the manager) sent it. The place on the
    // screen it tells, if it tells one.
    std::optional<Point> Configured(WindowId window, Point at, bool sent);

private:
    // Windows a manager has put into a frame of its own, with that frame.
    std::map<WindowId, WindowId> frames_;
    // The place the server last reported for each window straight under the root.
    std::map<WindowId, Point> lastServerPlace_;
};

}  // namespace ui
