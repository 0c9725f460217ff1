#include "stacking_policy.h"

#include <utility>

namespace ui {

StackingPolicy::Plan StackingPolicy::Restack(const std::vector<Shown>& shown, Server& server) {
    // The stay-on-top windows to put back on top, in order: the focused one goes up last, so it ends
    // on top.
    Plan plan;
    WindowId focused = kNoWindow;
    for (const Shown& s : shown) {
        if (!s.stayOnTop) continue;
        if (server.HoldsFocus(s.window)) {
            focused = s.window;
        } else {
            plan.windows.push_back(s.window);
        }
    }
    if (focused != kNoWindow) plan.windows.push_back(focused);
    if (plan.windows.empty()) return {};
    for (const Shown& s : shown)
        if (!s.stayOnTop) plan.ordinary = s.window;

    if (!server.ManagerRunning()) {
        // Without a manager a raise puts the window above every other program's too: only while the
        // program holds the focus. Checked under the grab with the raise, so that a focus change of
        // the program's own handled late, after another program took the focus and came up, cannot
        // put the windows over that program's.
        plan.how = How::RaiseIfFocusIsOurs;
        return plan;
    }

    // Under a manager: a request only where one is needed, a stay-on-top window lying under the
    // program's ordinary window (which the manager raised when it was activated or clicked). Some
    // managers move the focus to a window they raise on request when no window has it for a moment,
    // as while a shown window is being focused; that the stay-on-top windows are transients of the
    // main window makes the others grant the request.
    if (plan.ordinary == kNoWindow) return {};
    std::vector<WindowId> below;
    below.reserve(plan.windows.size());
    for (const WindowId window : plan.windows)
        if (server.LiesBelow(window, plan.ordinary)) below.push_back(window);
    if (below.empty()) return {};
    plan.windows = std::move(below);
    // A restack request moves no focus; a plain raise may (openbox and xfwm4 hand the focus to a
    // window they raise, and a popup menu opening or an About box being shown then closes). The
    // EWMH request where the manager takes it, else the ICCCM one (xfwm4). The manager is asked what
    // it supports only when a window has to go up.
    if (server.ManagerRestacks()) {
        plan.how = How::RestackRequest;
    } else {
        // A manager without layers either (i3) raises a floating window whenever it focuses it, and
        // focuses a window that asks to go up: the ICCCM request would move the focus off the scale,
        // and the scale, refocused, would come up again.
        plan.how = server.ManagerHasLayers() ? How::ConfigureRequest : How::FrameRequest;
    }
    return plan;
}

}  // namespace ui
