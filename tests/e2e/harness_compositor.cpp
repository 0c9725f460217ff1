// The harness's view of compositing managers: whether one holds the screen. A compositor takes the
// screen's _NET_WM_CM_S<n> selection once it redirects the windows; until then what it shows is not
// yet its own picture.
#include "harness.h"

#include <X11/Xlib.h>

#include <string>

namespace e2e {

bool XServer::CompositorRunning() {
    const std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(dpy_));
    const Atom selection = XInternAtom(dpy_, name.c_str(), True);
    return selection != None && XGetSelectionOwner(dpy_, selection) != None;
}

}  // namespace e2e
