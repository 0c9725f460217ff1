#include "win32_timers.h"

#include <algorithm>

#include "platform/tick_pacer.h"
#include "platform/timer.h"
#include "platform/window_policy_timing.h"

namespace ui::win32 {

namespace {

// Timers asked for 1 ms are serviced every 15 ms, as on the Qt backend and as Windows' own system
// tick does anyway: the magnifiers stay above 60 refreshes a second, and Wine, which keeps to the
// 10 ms asked for, does a third less work.
constexpr UINT kMinimumPeriodMs = UINT(timing::kMinimumTimerPeriod.count());

}  // namespace

struct TimerGroups::Group {
    UINT_PTR id = 0;
    UINT period = 0;
    // The delay the Win32 timer runs with now: the period, or less for the first round after a wake.
    UINT delay = 0;
    bool running = false;
    ULONGLONG lastRound = 0;
    std::vector<Timer*> members;
    std::unique_ptr<TickPacer> pacer;
    // The members as the round began, in storage kept from round to round: a round runs every
    // period all day and must not allocate. A round started inside a tick (a message box's own
    // loop) walks a copy of its own instead.
    std::vector<Timer*> walked;
    bool walking = false;
};

TimerGroups::TimerGroups(HWND owner) : owner_(owner) {}

TimerGroups::~TimerGroups() {
    for (auto& g : groups_) Stop(*g);
}

void TimerGroups::Join(Timer& timer, UINT period) {
    auto it = std::find_if(groups_.begin(), groups_.end(), [period](const auto& g) { return g->period == period; });
    if (it == groups_.end()) {
        auto group = std::make_unique<Group>();
        group->id = groups_.size() + 1;
        group->period = period;
        Group* g = group.get();
        group->pacer = std::make_unique<TickPacer>([this, g] { Resume(*g); });
        groups_.push_back(std::move(group));
        it = groups_.end() - 1;
    }
    Group& g = **it;
    if (std::find(g.members.begin(), g.members.end(), &timer) == g.members.end()) g.members.push_back(&timer);
    if (g.pacer->Parked()) {
        g.pacer->Wake();
    } else if (!g.running) {
        Start(g, g.period);
    }
}

void TimerGroups::Leave(Timer& timer) {
    for (auto& g : groups_) {
        g->members.erase(std::remove(g->members.begin(), g->members.end(), &timer), g->members.end());
        if (g->members.empty()) Stop(*g);
    }
}

void TimerGroups::Fire(UINT_PTR id) {
    if (id == 0 || id > groups_.size()) return;
    Round(*groups_[id - 1]);
}

void TimerGroups::Round(Group& g) {
    if (!g.running) return;
    // After a wake the first round may come early; the ones after it keep the period.
    if (g.delay != g.period) Start(g, g.period);
    g.lastRound = GetTickCount64();
    g.pacer->BeginRound();
    const auto fireStillMembers = [&g](const std::vector<Timer*>& members) {
        for (Timer* member : members)
            if (std::find(g.members.begin(), g.members.end(), member) != g.members.end()) member->Fire();
    };
    if (g.walking) {
        const std::vector<Timer*> members = g.members;
        fireStillMembers(members);
    } else {
        g.walking = true;
        g.walked.assign(g.members.begin(), g.members.end());
        fireStillMembers(g.walked);
        g.walking = false;
    }
    if (!g.pacer->EndRound()) return;
    // Windows tells a program of the cursor's motion only over its own windows (or while it holds
    // the mouse): a round that read the cursor keeps ticking.
    if (g.pacer->ReadCursor()) {
        g.pacer->Wake();
        return;
    }
    Stop(g);
}

void TimerGroups::Resume(Group& g) {
    if (g.members.empty() || g.running) return;
    const ULONGLONG since = GetTickCount64() - g.lastRound;
    Start(g, since >= g.period ? USER_TIMER_MINIMUM : std::max<UINT>(UINT(g.period - since), USER_TIMER_MINIMUM));
}

void TimerGroups::Start(Group& g, UINT delay) {
    SetTimer(owner_, g.id, delay, nullptr);
    g.delay = delay;
    g.running = true;
}

void TimerGroups::Stop(Group& g) {
    if (!g.running) return;
    KillTimer(owner_, g.id);
    g.running = false;
}

namespace {

class Win32TimerPeer final : public TimerPeer {
public:
    Win32TimerPeer(Timer& timer, TimerGroups& groups) : timer_(timer), groups_(groups) { Changed(); }
    ~Win32TimerPeer() override { groups_.Leave(timer_); }
    Win32TimerPeer(const Win32TimerPeer&) = delete;
    Win32TimerPeer& operator=(const Win32TimerPeer&) = delete;
    void Changed() override {
        groups_.Leave(timer_);
        if (timer_.Enabled()) groups_.Join(timer_, std::max<UINT>(timer_.Interval(), kMinimumPeriodMs));
    }

private:
    Timer& timer_;
    TimerGroups& groups_;
};

}  // namespace

std::unique_ptr<TimerPeer> CreateWin32TimerPeer(Timer& timer, TimerGroups& groups) {
    return std::make_unique<Win32TimerPeer>(timer, groups);
}

}  // namespace ui::win32
