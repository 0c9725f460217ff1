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

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace ui::qt
