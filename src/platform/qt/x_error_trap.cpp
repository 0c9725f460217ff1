#include "x_error_trap.h"

#include <X11/Xlib.h>

namespace ui::qt {

namespace {

// The innermost live trap, and the handler that was set before the outermost one began. Xlib calls
// error handlers on the thread that reads the connection: the program's own, as for every trap.
ScopedXErrorTrap* innermost = nullptr;
XErrorHandler before = nullptr;

}  // namespace

struct ScopedXErrorTrap::Route {
    static int Handle(Display* display, XErrorEvent* event) {
        for (ScopedXErrorTrap* trap = innermost; trap != nullptr; trap = trap->outer_) {
            if (trap->display_ == display && event->serial >= trap->firstRequest_) {
                if (trap->error_ == 0) trap->error_ = event->error_code;
                return 0;
            }
        }
        return before != nullptr ? before(display, event) : 0;
    }
};

ScopedXErrorTrap::ScopedXErrorTrap(Display* display)
    : display_(display), firstRequest_(NextRequest(display)), outer_(innermost) {
    if (innermost == nullptr) before = XSetErrorHandler(Route::Handle);
    innermost = this;
}

ScopedXErrorTrap::~ScopedXErrorTrap() {
    innermost = outer_;
    if (innermost == nullptr) XSetErrorHandler(before);
}

bool ScopedXErrorTrap::Sync() {
    XSync(display_, False);
    return Failed();
}

}  // namespace ui::qt
