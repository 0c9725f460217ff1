#include "x11_event_listener.h"

#include <xcb/xproto.h>
#include <QByteArray>
#include <QCoreApplication>
#include <QMetaObject>
#include <optional>

#include "qt_backend_impl.h"
#include "qt_form.h"

namespace ui::qt {

namespace {
// The top bit of an event's type marks one a client sent (SendEvent), not the server.
constexpr uint8_t kSentEvent = 0x80;
}  // namespace

bool X11EventListener::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != QByteArrayLiteral("xcb_generic_event_t")) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const uint8_t type = event->response_type & uint8_t(~kSentEvent);
    uint32_t window = 0;
    std::optional<Point> at;
    bool mapped = false;
    switch (type) {
        case XCB_FOCUS_IN:
        case XCB_FOCUS_OUT: {
            // FocusIn and FocusOut share one layout. Grabs (a menu taking the keyboard while it is
            // open) move no focus that matters here.
            const auto* focus = reinterpret_cast<const xcb_focus_in_event_t*>(event);
            if (focus->mode != XCB_NOTIFY_MODE_NORMAL && focus->mode != XCB_NOTIFY_MODE_WHILE_GRABBED) return false;
            if (type == XCB_FOCUS_IN) {
                backend_.FocusArrived(focus->event);
            } else {
                backend_.FocusLeft();
            }
            return false;
        }
        case XCB_REPARENT_NOTIFY: {
            const auto* reparent = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
            if (reparent->event != reparent->window) return false;
            const bool toRoot = reparent->parent == backend_.X11().Root();
            reports_.Reparented(reparent->window, reparent->parent, toRoot);
            // A manager that ends lets go of the windows in whatever order, and may leave the focus
            // nowhere: the stay-on-top windows are put back over the ordinary one.
            if (toRoot && backend_.PeerOfWindow(reparent->window) != nullptr)
                QMetaObject::invokeMethod(
                    qApp, [this] { backend_.RestackStayOnTop(); }, Qt::QueuedConnection);
            return false;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
            if (configure->event != configure->window) return false;
            window = configure->window;
            at = reports_.Configured(window, Point{configure->x, configure->y},
                                     (event->response_type & kSentEvent) != 0);
            if (!at) return false;
            break;
        }
        case XCB_MAP_NOTIFY: {
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
            if (map->event != map->window) return false;
            window = map->window;
            mapped = true;
            break;
        }
        default: return false;
    }
    QtFormPeer* peer = backend_.PeerOfWindow(window);
    if (peer == nullptr) return false;
    // Handled once Qt has handled the event too, so that the widget already stands where it says.
    QMetaObject::invokeMethod(
        peer->Widget(),
        [peer, at, mapped] {
            if (at) peer->WindowSystemReported(*at);
            if (mapped) peer->WindowMapped();
        },
        Qt::QueuedConnection);
    return false;
}

}  // namespace ui::qt
