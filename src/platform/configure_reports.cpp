#include "configure_reports.h"

namespace ui {

void ConfigureReports::Reparented(WindowId window, WindowId parent, bool toRoot) {
    // Where the window is comes with the manager's next report: the frame may not stand at its
    // place yet.
    lastServerPlace_.erase(window);
    if (toRoot) {
        frames_.erase(window);
    } else {
        frames_[window] = parent;
    }
}

std::optional<Point> ConfigureReports::Configured(WindowId window, Point at, bool sent) {
    // A manager's own report (sent) gives root coordinates, after every move it makes or refuses.
    if (sent) return at;
    // Inside a manager's frame the server reports the place in the frame, which says nothing of the
    // place on the screen.
    if (frames_.contains(window)) return std::nullopt;
    // The server also reports a window whose stacking alone changed (a raise), at the place it
    // already had. Such a report says nothing of a move, and taken late, after the program has asked
    // for the next place, it would read as a move held back: only a new place counts.
    const auto last = lastServerPlace_.find(window);
    if (last != lastServerPlace_.end() && last->second == at) return std::nullopt;
    lastServerPlace_[window] = at;
    return at;
}

}  // namespace ui
