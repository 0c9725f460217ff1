// What the parts of X11Connection share: the connection itself and what it has learned of the
// server. Only the backend's X11 sources include this; it brings in Xlib.
#pragma once

// The program's own headers first: Xlib's macros (None, Bool, Status) would break them.
#include "x11_support.h"

#include <X11/Xlib.h>

namespace ui::qt {

class X11Screen;

struct X11Connection::State {
    Display* display = nullptr;
    Window root = 0;
    // The screen reader of this connection, which owns the damage reports.
    X11Screen* screen = nullptr;
    // The input extension, for pointer motion anywhere on the screen; -1 when the server lacks it.
    int inputOpcode = -1;
    bool inputAsked = false;  // whether the server has been asked for the input extension yet
    bool watchingPointer = false;
};

}  // namespace ui::qt
