// The X server going away under the program (it ends, it crashes, a remote display drops) ends the
// program through exit(1): the toolkit exits when it finds its connection broken, and Xlib's I/O
// error handler does the same for the backend's own connection. Neither closes a window, so the
// program's close handlers, and the save they make, would not run. This runs the program's last
// words from exit's own handlers instead: once, and only while the backend lives, since an orderly
// end destroys the backend before it leaves main.
#pragma once

#include <functional>

namespace ui::qt {

class DisplayLossGuard {
public:
    DisplayLossGuard();
    ~DisplayLossGuard();
    DisplayLossGuard(const DisplayLossGuard&) = delete;
    DisplayLossGuard& operator=(const DisplayLossGuard&) = delete;

    void Arm(std::function<void()> last);
};

}  // namespace ui::qt
