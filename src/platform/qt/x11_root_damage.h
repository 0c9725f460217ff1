// Where the screen has changed, as the server's DAMAGE extension reports it, so that the screen
// reader learns of changes without asking. Every drawing on the screen, in any window, adds to the
// damage of the root window; the server sends an event when the bounding box of what has changed
// since the last Subtract grows.
//
// A server without the extension, or one that refuses it to this client, leaves it not Valid: the
// screen reader then cannot learn of changes and reads the screen afresh on every tick.
#pragma once

// The program's own headers first: Xlib's macros (None, Bool, Status) would break them.
#include "platform/geometry.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

namespace ui::qt {

class RootDamage {
public:
    RootDamage(Display* display, Window root);
    ~RootDamage();
    RootDamage(const RootDamage&) = delete;
    RootDamage& operator=(const RootDamage&) = delete;

    bool Valid() const { return damage_ != None; }
    // Whether `event` is one of this connection's damage reports.
    bool IsNotify(const XEvent& event) const { return Valid() && event.type == firstEvent_ + XDamageNotify; }
    // The area that a damage report says has changed: the bounding box of the changes so far.
    static Rect BoxOf(const XEvent& event);

    // Calls changed(box) for each box the server reported since the last call, and starts the next
    // round of reports. Never waits for the server.
    template <class F>
    void Collect(F changed) {
        bool any = false;
        XEvent event;
        while (XCheckTypedEvent(display_, firstEvent_ + XDamageNotify, &event)) {
            changed(BoxOf(event));
            any = true;
        }
        // What has changed is known now; the next change of the screen, wherever, reports again. The
        // reads that follow this request see everything drawn before it.
        if (any) Subtract();
    }

    // Empties the damage: the next change of the screen, wherever it is, reports again.
    void Subtract();

private:
    Display* display_;
    int firstEvent_ = 0;
    Damage damage_ = None;
};

}  // namespace ui::qt
