// A compositing desktop (mutter) draws a shadow around every opaque window that does not draw its
// own. Around the ruler's shaped windows it falls on the screen just beside the graduated edge:
// exactly where the magnifiers look, which would then show the screen darker than it is. A window
// that declares frame extents of its own is taken to draw its own shadow; extents of zero change
// nothing else about it.
#include <X11/Xatom.h>

#include "wayland_session.h"
#include "x11_state.h"

namespace ui::qt {

void X11Connection::KeepShadowOff(unsigned long window) {
    if (!Valid() || !IsWaylandSession()) return;
    const Atom extents = XInternAtom(state_->display, "_GTK_FRAME_EXTENTS", False);
    const long none[4] = {0, 0, 0, 0};  // left, right, top, bottom
    XChangeProperty(state_->display, window, extents, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(none), 4);
    XFlush(state_->display);
}

}  // namespace ui::qt
