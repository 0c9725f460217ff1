#include "x11_focus_watch.h"

#include <xcb/xcb.h>
#include <QByteArray>

namespace ui::qt {

bool X11FocusWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != QByteArrayLiteral("xcb_generic_event_t")) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const auto type = event->response_type & ~0x80;
    if (type == XCB_FOCUS_IN || type == XCB_FOCUS_OUT) {
        // FocusIn and FocusOut share one layout. Grabs (a menu taking the keyboard while it is
        // open) move no focus that matters here.
        const auto* focus = static_cast<const xcb_focus_in_event_t*>(message);
        if (focus->mode != XCB_NOTIFY_MODE_NORMAL && focus->mode != XCB_NOTIFY_MODE_WHILE_GRABBED) return false;
        if (type == XCB_FOCUS_IN) {
            focusIn_(focus->event);
        } else {
            focusOut_();
        }
    }
    return false;  // Qt handles every event as before
}

}  // namespace ui::qt
