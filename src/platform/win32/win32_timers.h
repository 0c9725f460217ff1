// The layer's timers on Win32 timers of the application's window, grouped by period.
#pragma once

#include "win32_internal.h"

namespace ui {
class Timer;
class TimerPeer;
class TickPacer;
}  // namespace ui

namespace ui::win32 {

// Timers of the same period share one Win32 timer and fire one after another, in the order they
// were made: the two windows' all-day ticks wake the program once per period instead of twice. A
// round of ticks that changed nothing stops the Win32 timer (see TickPacer), and whatever can change
// a tick starts it again, one period after the last round or at once if that is already past.
class TimerGroups {
public:
    explicit TimerGroups(HWND owner);
    ~TimerGroups();
    TimerGroups(const TimerGroups&) = delete;
    TimerGroups& operator=(const TimerGroups&) = delete;

    void Join(Timer& timer, UINT period);
    void Leave(Timer& timer);
    // The owner's WM_TIMER.
    void Fire(UINT_PTR id);

private:
    struct Group;
    void Round(Group& g);
    void Resume(Group& g);
    void Start(Group& g, UINT delay);
    void Stop(Group& g);

    HWND owner_;
    std::vector<std::unique_ptr<Group>> groups_;
};

std::unique_ptr<TimerPeer> CreateWin32TimerPeer(Timer& timer, TimerGroups& groups);

}  // namespace ui::win32
