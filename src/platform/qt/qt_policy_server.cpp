#include "qt_policy_server.h"

#include "qt_backend_impl.h"
#include "qt_form.h"

namespace ui::qt {

bool PolicyServer::ManagerRunning() { return backend_.ManagerRunning(); }

bool PolicyServer::Exposed(WindowId window) {
    const QtFormPeer* peer = backend_.PeerOfId(window);
    return peer != nullptr && peer->IsExposed();
}

WindowId PolicyServer::FocusedWindow() {
    const QtFormPeer* peer = backend_.PeerOfWindow(backend_.X11().FocusWindow());
    return peer != nullptr ? QtBackend::IdOf(*peer) : kNoWindow;
}

bool PolicyServer::HoldsFocus(WindowId window) {
    const QtFormPeer* peer = backend_.PeerOfId(window);
    return peer != nullptr && peer->HasKeyboardFocus();
}

bool PolicyServer::LiesBelow(WindowId window, WindowId other) {
    QtFormPeer* below = backend_.PeerOfId(window);
    QtFormPeer* above = backend_.PeerOfId(other);
    if (below == nullptr || above == nullptr) return false;
    return backend_.X11().LiesBelow(QtBackend::NativeOf(*below), QtBackend::NativeOf(*above));
}

bool PolicyServer::ManagerRestacks() { return backend_.X11().ManagerSupports("_NET_RESTACK_WINDOW"); }

bool PolicyServer::ManagerHasLayers() { return backend_.X11().ManagerSupports("_NET_WM_STATE_ABOVE"); }

}  // namespace ui::qt
