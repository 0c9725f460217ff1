#include "window_moves.h"

#include <xcb/xproto.h>
#include <QByteArray>
#include <QMetaObject>

#include "qt_backend_impl.h"
#include "qt_form.h"

namespace ui::qt {

namespace {
// The top bit of an event's type marks one a client sent (SendEvent), not the server.
constexpr uint8_t kSentEvent = 0x80;
}  // namespace

bool WindowMoveWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const uint8_t type = event->response_type & uint8_t(~kSentEvent);
    uint32_t window = 0;
    Point at{};
    bool report = false;
    bool mapped = false;
    switch (type) {
        case XCB_REPARENT_NOTIFY: {
            const auto* reparent = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
            if (reparent->event != reparent->window) return false;
            // Where the window is comes with the manager's next report: the frame may not stand at
            // its place yet.
            lastServerPlace_.erase(reparent->window);
            if (reparent->parent == backend_.X11().Root()) {
                parents_.erase(reparent->window);
            } else {
                parents_[reparent->window] = reparent->parent;
            }
            return false;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
            if (configure->event != configure->window) return false;
            window = configure->window;
            // A manager's own report (sent) and the server's report of a window straight under the
            // root give root coordinates. Inside a manager's frame the server reports the place in the
            // frame, which says nothing of the place on the screen: the manager reports that itself,
            // after every move it makes or refuses.
            const bool sent = (event->response_type & kSentEvent) != 0;
            if (!sent && parents_.find(window) != parents_.end()) return false;
            // The server also reports a window whose stacking alone changed (a raise), at the place
            // it already had. Such a report says nothing of a move, and taken late, after the program
            // has asked for the next place, it would read as a move held back: only a new place counts.
            if (!sent) {
                const std::pair<int16_t, int16_t> place{configure->x, configure->y};
                const auto last = lastServerPlace_.find(window);
                if (last != lastServerPlace_.end() && last->second == place) return false;
                lastServerPlace_[window] = place;
            }
            at = Point{configure->x, configure->y};
            report = true;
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
        [peer, at, report, mapped] {
            if (report) peer->WindowSystemReported(at);
            if (mapped) peer->WindowMapped();
        },
        Qt::QueuedConnection);
    return false;
}

}  // namespace ui::qt
