// Whether the program runs on a Wayland desktop (through XWayland). There an X client cannot read
// the screen: a rootless XWayland refuses to read its root window, and even where it can, it holds
// only the X windows, not the desktop's own. The screen comes through the desktop's screen cast.
#pragma once

#include <memory>

#include "platform/peers.h"

namespace ui::qt {

// WAYLAND_DISPLAY names a display, or XDG_SESSION_TYPE says "wayland".
bool IsWaylandSession();

// The whole screen through the desktop's screen-cast portal; asks the desktop for it at once.
std::unique_ptr<ScreenContext> OpenScreenCast();

}  // namespace ui::qt
