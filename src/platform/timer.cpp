#include "timer.h"

#include "backend.h"
#include "tick_pacer.h"

namespace ui {

Timer::Timer(Form* owner) : owner_(owner), peer_(CurrentBackend().CreateTimerPeer(*this)) {}

Timer::~Timer() = default;

void Timer::SetInterval(uint32_t milliseconds) {
    if (milliseconds == interval_) return;
    interval_ = milliseconds;
    NoteStateChange();
    if (peer_) peer_->Changed();
}

void Timer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    NoteStateChange();
    if (peer_) peer_->Changed();
}

}  // namespace ui
