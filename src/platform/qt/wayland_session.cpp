#include "wayland_session.h"

#include <cstdlib>
#include <cstring>

namespace ui::qt {

bool IsWaylandSession() {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    if (display != nullptr && *display != '\0') return true;
    const char* type = std::getenv("XDG_SESSION_TYPE");
    return type != nullptr && std::strcmp(type, "wayland") == 0;
}

}  // namespace ui::qt
