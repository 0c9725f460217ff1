// Keeping the program's stay-on-top windows above its ordinary one, with or without a window
// manager (the focused one on top). Run whenever the program shows or activates a window, becomes
// active, or has its ordinary window clicked (which a manager raises); while another program is
// active nothing lifts them over that program's windows.
#pragma once

#include <vector>

#include "window_id.h"

namespace ui {

class StackingPolicy {
public:
    // What the rules need to know of the window system, each asked only where a rule needs it.
    class Server {
    public:
        virtual bool ManagerRunning() = 0;
        virtual bool HoldsFocus(WindowId window) = 0;
        // Whether `window` lies below `other` on the screen (a manager's frames compared).
        virtual bool LiesBelow(WindowId window, WindowId other) = 0;
        // Whether the manager takes the EWMH restack request (_NET_RESTACK_WINDOW).
        virtual bool ManagerRestacks() = 0;
        // Whether the manager keeps windows in layers on request (_NET_WM_STATE_ABOVE).
        virtual bool ManagerHasLayers() = 0;

    protected:
        ~Server() = default;
    };

    // One of the program's visible windows, in the order the program made them.
    struct Shown {
        WindowId window = kNoWindow;
        bool stayOnTop = false;
    };

    enum class How {
        Nothing,
        // No manager: raise `windows` (bottom first), but only if the server says the focus is in
        // one of the program's windows, checked under one server grab with the raise; otherwise put
        // those lying below `ordinary` (if there is one) just above it, which covers no other
        // program's window (the focus may be nowhere: a manager that ended took it along).
        RaiseIfFocusIsOurs,
        // Ask the manager to put each of `windows` just above the one before it (the first just
        // above `ordinary`), by the EWMH restack request ...
        RestackRequest,
        // ... or, where the manager takes none, by the ICCCM configure request with a sibling ...
        ConfigureRequest,
        // ... or, where it has neither that request nor layers, by a restack of the manager's frames
        // around the windows: such a manager (i3) stacks by focus alone and takes a client's stacking
        // request as one for the focus, and carries out requests for its frames, which it does not
        // manage, as they are.
        FrameRequest,
    };
    struct Plan {
        How how = How::Nothing;
        std::vector<WindowId> windows;
        WindowId ordinary = kNoWindow;
    };

    static Plan Restack(const std::vector<Shown>& shown, Server& server);
};

}  // namespace ui
