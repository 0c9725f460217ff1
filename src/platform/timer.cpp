#include "timer.h"

#include "backend.h"

namespace ui {

Timer::Timer(Form* owner) : owner_(owner), peer_(CurrentBackend().CreateTimerPeer(*this)) {}

Timer::~Timer() = default;

void Timer::SetInterval(uint32_t milliseconds) {
    if (milliseconds == interval_) return;
    interval_ = milliseconds;
    if (peer_) peer_->Changed();
}

void Timer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (peer_) peer_->Changed();
}

}  // namespace ui
