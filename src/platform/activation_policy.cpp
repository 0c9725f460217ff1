#include "activation_policy.h"

#include "window_policy_timing.h"

namespace ui {

bool ActivationPolicy::Requested(WindowId window) {
    // One command may ask for several windows in turn (show the scale, show the slider, bring the
    // scale to the front): only the last one is asked of the window system, once the command is done.
    pending_ = window;
    if (queued_) return false;
    queued_ = true;
    return true;
}

ActivationPolicy::Activation ActivationPolicy::CommandDone(Time now) {
    queued_ = false;
    // A window not mapped yet is activated when its map arrives: a toolkit would activate windows
    // shown together in the order they map, not in the order asked.
    if (pending_ != kNoWindow && server_.Exposed(pending_)) return Perform(pending_, now);
    return {};
}

ActivationPolicy::Activation ActivationPolicy::Exposed(WindowId window, Time now) {
    if (window != kNoWindow && window == pending_) return Perform(window, now);
    return {};
}

void ActivationPolicy::Cancel(WindowId window) {
    if (pending_ == window) pending_ = kNoWindow;
    if (activated_ == window) activated_ = kNoWindow;
}

ActivationPolicy::Activation ActivationPolicy::Perform(WindowId window, Time now) {
    pending_ = kNoWindow;
    repeats_ = 0;
    activated_ = window;
    activatedAt_ = now;
    return Activation{window, !server_.ManagerRunning()};
}

ActivationPolicy::Repeat ActivationPolicy::AskAgain() {
    ++repeats_;
    return Repeat{activated_, server_.ManagerRunning()};
}

void ActivationPolicy::FocusLeft() {
    // Asked at once: the server already knows where the focus went. Another program's window took
    // it, so whatever the program activated last is settled.
    if (server_.FocusedWindow() == kNoWindow) activated_ = kNoWindow;
}

ActivationPolicy::FocusAnswer ActivationPolicy::FocusArrived(WindowId window, Time mappedAt, Time now) {
    FocusAnswer answer;
    if (window == activated_ && menuWaiting_) {
        menuWaiting_ = false;
        answer.openWaitingMenu = true;
    }
    // A manager that focuses each window as it maps may have handed the focus to another of ours,
    // mapped together with it, after the program asked for this one: ask again, a few times at most.
    if (activated_ != kNoWindow && window != activated_ && repeats_ < timing::kMaximumReactivations &&
        now - activatedAt_ < timing::kActivationSettles && now - mappedAt < timing::kActivationSettles) {
        answer.repeat = AskAgain();
    }
    return answer;
}

ActivationPolicy::Repeat ActivationPolicy::SettleCheck(Time now) {
    // Under fluxbox the focus now and then ended on another of the program's windows, mapped with
    // the chosen one, without the program hearing of that last change: the server is asked.
    if (activated_ == kNoWindow || !server_.ManagerRunning() || repeats_ >= timing::kMaximumReactivations) return {};
    if (now - activatedAt_ < timing::kActivationSettles) return {};  // a newer activation checks itself
    const WindowId focused = server_.FocusedWindow();
    if (focused == kNoWindow || focused == activated_) return {};
    return AskAgain();
}

bool ActivationPolicy::MenuWaitsForFocus(Time now) {
    // An activation asked of a manager moves the focus a little later, and a popup closes when the
    // focus moves. The request may still be queued, to go out once the command is done, or just sent.
    if (!server_.ManagerRunning()) return false;
    const bool queued = pending_ != kNoWindow;
    const WindowId coming = queued ? pending_ : activated_;
    if (coming == kNoWindow || server_.HoldsFocus(coming)) return false;
    if (!queued && now - activatedAt_ >= timing::kMenuFocusWait) return false;
    menuWaiting_ = true;
    return true;
}

}  // namespace ui
