// The harness's view of compositing managers: whether one holds the screen, and a compositor of its
// own to start and stop while the program runs. A compositor takes the screen's _NET_WM_CM_S<n>
// selection once it redirects the windows; until then what it shows is not yet its own picture.
#include "harness.h"

#include <X11/Xlib.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace e2e {

bool XServer::CompositorRunning() {
    const std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(dpy_));
    const Atom selection = XInternAtom(dpy_, name.c_str(), True);
    return selection != None && XGetSelectionOwner(dpy_, selection) != None;
}

void XServer::StartCompositor(Duration timeout) {
    compositor_ = std::make_unique<Process>(Process::Command{
        .argv = {"xcompmgr"},
        .env = Environment({"DISPLAY=" + name_}, {"WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"}),
        .cwd = {},
        .stdoutPath = logDir_ / "compositor.log",
        .stderrPath = logDir_ / "compositor.log",
        .passFds = {},
    });
    if (!WaitUntil([&] { return CompositorRunning() || !compositor_->Running(); }, timeout) || !CompositorRunning())
        throw std::runtime_error("xcompmgr did not start (Debian package xcompmgr)");
}

void XServer::StopCompositor(Duration timeout) {
    compositor_.reset();
    if (!WaitUntil([&] { return !CompositorRunning(); }, timeout))
        throw std::runtime_error("the compositor still holds the screen");
}

}  // namespace e2e
