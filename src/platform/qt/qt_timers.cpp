// The layer's timers on Qt timers, grouped by period.
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <map>
#include <vector>

#include "platform/tick_pacer.h"
#include "platform/window_policy_timing.h"
#include "qt_backend_impl.h"
#include "qt_internal.h"

namespace ui::qt {

namespace {

// Timers of the same period share one Qt timer and fire one after another, in the order they were
// made: the two windows' all-day ticks then wake the program once per period instead of twice.
// A round of ticks that changed nothing stops the Qt timer (see TickPacer); what can change a tick
// starts it again, so that the next round runs one period after the last one, or at once if that
// is already past.
class TimerGroups {
public:
    void Join(Timer& timer, int period) {
        Group& group = groups_[period];
        if (!group.qtimer) {
            group.period = period;
            group.qtimer = std::make_unique<QTimer>();
            group.qtimer->setTimerType(Qt::PreciseTimer);
            group.qtimer->setInterval(period);
            Group* g = &group;
            group.pacer = std::make_unique<TickPacer>([g] { Resume(*g); });
            QObject::connect(g->qtimer.get(), &QTimer::timeout, g->qtimer.get(), [g] { Round(*g); });
        }
        if (std::find(group.members.begin(), group.members.end(), &timer) == group.members.end()) {
            group.members.push_back(&timer);
        }
        if (!group.qtimer->isActive()) group.qtimer->start();
    }
    void Leave(Timer& timer) {
        for (auto& [period, group] : groups_) {
            group.members.erase(std::remove(group.members.begin(), group.members.end(), &timer), group.members.end());
            if (group.members.empty() && group.qtimer) group.qtimer->stop();
        }
    }

    // The Qt timers go before the application object does.
    void Clear() { groups_.clear(); }

private:
    struct Group {
        int period = 0;
        std::unique_ptr<QTimer> qtimer;
        std::vector<Timer*> members;
        std::unique_ptr<TickPacer> pacer;
        QElapsedTimer sinceRound;
        // The members as the round began, in storage kept from round to round: a round runs every
        // period all day and must not allocate. A round started inside a tick (a message box's own
        // loop) walks a copy of its own instead.
        std::vector<Timer*> walked;
        bool walking = false;
    };

    static void FireStillMembers(const Group& g, const std::vector<Timer*>& members) {
        for (Timer* member : members) {
            if (std::find(g.members.begin(), g.members.end(), member) != g.members.end()) member->Fire();
        }
    }

    static void Round(Group& g) {
        // After a wake the first round may come early; the ones after it keep the period.
        if (g.qtimer->interval() != g.period) g.qtimer->setInterval(g.period);
        g.sinceRound.start();
        g.pacer->BeginRound();
        // A tick may stop a timer of the group; walk a copy.
        if (g.walking) {
            const std::vector<Timer*> members = g.members;
            FireStillMembers(g, members);
        } else {
            g.walking = true;
            g.walked.assign(g.members.begin(), g.members.end());
            FireStillMembers(g, g.walked);
            g.walking = false;
        }
        if (g.pacer->EndRound()) g.qtimer->stop();
        WatchPointerFor(g);
    }

    static void Resume(Group& g) {
        if (g.members.empty()) return;
        const qint64 since = g.sinceRound.isValid() ? g.sinceRound.elapsed() : g.period;
        g.qtimer->start(int(std::max<qint64>(g.period - since, 0)));
        WatchPointerFor(g);
    }

    // Pointer motion matters only while a parked round waits for the cursor to move.
    static void WatchPointerFor(const Group& g) {
        const Point seen = g.pacer->CursorSeen();
        TheBackend().X11().WatchPointer(AnyPacerWatchesCursor(), seen.x, seen.y);
    }

    std::map<int, Group> groups_;
};

TimerGroups& Groups() {
    static TimerGroups groups;
    return groups;
}

class QtTimerPeer final : public TimerPeer {
public:
    explicit QtTimerPeer(Timer& timer) : timer_(timer) { Changed(); }
    ~QtTimerPeer() override { Groups().Leave(timer_); }
    void Changed() override {
        Groups().Leave(timer_);
        if (timer_.Enabled()) {
            Groups().Join(timer_, std::max<int>(int(timer_.Interval()), int(timing::kMinimumTimerPeriod.count())));
        }
    }

private:
    Timer& timer_;
};

}  // namespace

std::unique_ptr<TimerPeer> CreateQtTimerPeer(Timer& timer) { return std::make_unique<QtTimerPeer>(timer); }

void ClearTimerGroups() { Groups().Clear(); }

}  // namespace ui::qt
