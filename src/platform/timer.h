// A periodic timer owned by a form. The backend services it no faster than its minimum period.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "peers.h"

namespace ui {

class Form;

class Timer {
public:
    explicit Timer(Form* owner);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    uint32_t Interval() const { return interval_; }
    void SetInterval(uint32_t milliseconds);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    Form* Owner() const { return owner_; }

    std::function<void()> OnTimer;
    // Called by the backend on each period.
    void Fire() {
        if (enabled_ && OnTimer) OnTimer();
    }

private:
    Form* owner_;
    uint32_t interval_ = 1000;
    bool enabled_ = true;
    std::unique_ptr<TimerPeer> peer_;
};

}  // namespace ui
