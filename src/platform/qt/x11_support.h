// The few things the Qt backend does straight on X11: a connection of its own for reading the
// screen's pixels through shared memory, and properties on its windows. No Qt and no Xlib types
// leak out of this header, so the two never meet in one translation unit.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/peers.h"

namespace ui::qt {

class X11Connection {
public:
    X11Connection();
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    bool Valid() const;
    // Names a window for tools and tests: the STRING property _VEMTO_FORM.
    void SetFormName(unsigned long window, const std::string& name);
    // Keeps the window off the taskbar and the pager.
    void SetSkipTaskbar(unsigned long window);
    // The whole screen as a pixel source, read through shared memory where the server offers it.
    std::unique_ptr<ScreenContext> OpenScreen();
    unsigned long Root() const;
    // Whether a window manager runs (it announces itself on the root, _NET_SUPPORTING_WM_CHECK).
    bool ManagerRunning();

    // This connection's socket: the event loop watches it, and calls Dispatch when it can be read.
    int FileDescriptor() const;
    // Whether events wait in the connection's own queue (read from the socket by an earlier call, so
    // the socket alone no longer tells).
    bool EventsQueued() const;
    // Handles every event that has arrived: screen changes (they reach the timer pacers and keep the
    // screen reader's pictures honest) and pointer motion. Never waits.
    void Dispatch();
    // While on, pointer motion is reported to the pacers: the real devices' raw motion wherever the
    // pointer is, and any motion that reaches the root window. Turning it on
    // also checks the pointer once against where the ticks last saw it, so that a move made just
    // before is not missed.
    void WatchPointer(bool on, int32_t seenX, int32_t seenY);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace ui::qt
