#include "x11_root_damage.h"

#include "x_error_trap.h"

namespace ui::qt {

RootDamage::RootDamage(Display* display, Window root) : display_(display) {
    // The library asks the server for the extension's version the first time it is used on a
    // connection, and that request, as the create, may be refused: none of that may end the program.
    ScopedXErrorTrap trap(display_);
    int firstError = 0;
    if (!XDamageQueryExtension(display_, &firstEvent_, &firstError)) return;
    int major = 0;
    int minor = 0;
    if (XDamageQueryVersion(display_, &major, &minor) == 0 || major < 1) return;
    // One report per growth of the changed area's bounding box: the reader needs to know where,
    // not every drawing.
    const Damage damage = XDamageCreate(display_, root, XDamageReportBoundingBox);
    if (!trap.Sync()) damage_ = damage;
}

RootDamage::~RootDamage() {
    if (Valid()) XDamageDestroy(display_, damage_);
}

Rect RootDamage::BoxOf(const XEvent& event) {
    const XRectangle& area = reinterpret_cast<const XDamageNotifyEvent&>(event).area;
    return Rect{area.x, area.y, area.width, area.height};
}

void RootDamage::Subtract() {
    if (Valid()) XDamageSubtract(display_, damage_, None, None);
}

}  // namespace ui::qt
