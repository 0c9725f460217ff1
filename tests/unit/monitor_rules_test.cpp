// The clamp on a desktop of several monitors, and the pair's place after the monitors change. Every
// expected place below is worked out by hand from the clamp's limits on one monitor:
//   EdgeUp    scale left -4 .. W-10,  top -23 .. H-146; slider top -33 .. H-156
//   EdgeDown  scale left -4 .. W-10,  top -23 .. H-146; slider the same
//   EdgeRight scale left -4 .. W-127, top -23 .. H-29;  slider the same
//   EdgeLeft  scale left -34 .. W-158, top -23 .. H-29; slider left -14 .. W-138
// each moved by the monitor's own corner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scale/monitor_rules.h"

namespace {

using vemto::Orientation;
using vemto::PairPlaces;

// Two monitors of unequal height, tops aligned: below the right one lies a strip no monitor shows.
const std::vector<ui::Rect> kTallLeftShortRight = {{0, 0, 1280, 1024}, {1280, 0, 1024, 768}};
// The primary monitor at 0, 0 and a second one left of it and higher up.
const std::vector<ui::Rect> kSecondLeftAndAbove = {{0, 0, 1024, 768}, {-1280, -200, 1280, 1024}};
const std::vector<ui::Rect> kOneMonitor = {{0, 0, 1280, 1024}};

std::string Describe(const PairPlaces& p) {
    return "scale " + std::to_string(p.scale.x) + "," + std::to_string(p.scale.y) + " slider " +
           std::to_string(p.slider.x) + "," + std::to_string(p.slider.y);
}

ui::Rect BoundingRect(const std::vector<ui::Rect>& monitors) {
    int32_t left = monitors.front().left, top = monitors.front().top;
    int32_t right = left + monitors.front().width, bottom = top + monitors.front().height;
    for (const ui::Rect& m : monitors) {
        left = std::min(left, m.left);
        top = std::min(top, m.top);
        right = std::max(right, m.left + m.width);
        bottom = std::max(bottom, m.top + m.height);
    }
    return ui::Rect{left, top, right - left, bottom - top};
}

TEST(MonitorClamp, KeepsTheScaleOnTheMonitorItIsOn) {
    struct Row {
        std::string name;
        const std::vector<ui::Rect>* monitors;
        Orientation o;
        PairPlaces at;
        PairPlaces expected;
    };
    const Row rows[] = {
        // The right monitor is 768 high: EdgeUp's scale top stops at 622, the slider's at 612, where the
        // desktop's 1024 would have let them sink into the unseen strip (878, 868).
        {"EdgeUp pushed down on the short monitor",
         &kTallLeftShortRight,
         vemto::EdgeUp,
         {{1500, 701}, {1600, 691}},
         {{1500, 622}, {1600, 612}}},
        // EdgeRight's far end keeps 29 pixels on the short monitor: top 739, not 995.
        {"EdgeRight pushed down on the short monitor",
         &kTallLeftShortRight,
         vemto::EdgeRight,
         {{1500, 740}, {1500, 800}},
         {{1500, 739}, {1500, 739}}},
        // The same place on the tall monitor is within its limits: nothing moves.
        {"EdgeUp low on the tall monitor",
         &kTallLeftShortRight,
         vemto::EdgeUp,
         {{200, 701}, {300, 691}},
         {{200, 701}, {300, 691}}},
        // Straddling: 1275 is 5 past the left monitor's 1270 and 1 short of the right one's 1276.
        {"EdgeDown straddling, nearer the right monitor",
         &kTallLeftShortRight,
         vemto::EdgeDown,
         {{1275, 100}, {1400, 100}},
         {{1276, 100}, {1400, 100}}},
        {"EdgeDown straddling, nearer the left monitor",
         &kTallLeftShortRight,
         vemto::EdgeDown,
         {{1272, 100}, {1200, 100}},
         {{1270, 100}, {1200, 100}}},
        // Off both, right of and below the short monitor: 106 + 277 from its limits (2294, 622), 1130 +
        // 21 from the tall one's (1270, 878).
        {"EdgeDown off every monitor",
         &kTallLeftShortRight,
         vemto::EdgeDown,
         {{2400, 899}, {2450, 899}},
         {{2294, 622}, {2294, 622}}},
        // The second monitor spans -1280 .. 0 and -200 .. 824: EdgeLeft's scale left -1314 .. -158, top
        // -223 .. 795, slider left -1294 .. -138.
        {"EdgeLeft above and left of the second monitor",
         &kSecondLeftAndAbove,
         vemto::EdgeLeft,
         {{-1401, -300}, {-1381, -250}},
         {{-1314, -223}, {-1294, -223}}},
        // Past the primary monitor's bottom right: its own 1014, 622, not the desktop's 678 (the desktop
        // reaches 824 only on the left, where the second monitor is).
        {"EdgeUp past the primary monitor's corner",
         &kSecondLeftAndAbove,
         vemto::EdgeUp,
         {{1524, 1324}, {1600, 1314}},
         {{1014, 622}, {1014, 612}}},
        // One monitor at 0, 0: the limits themselves.
        {"EdgeLeft on one monitor, past the bottom right",
         &kOneMonitor,
         vemto::EdgeLeft,
         {{5000, 5000}, {5000, 5000}},
         {{1122, 995}, {1142, 995}}},
        {"EdgeUp on one monitor, past the top left",
         &kOneMonitor,
         vemto::EdgeUp,
         {{-50, -50}, {-50, -50}},
         {{-4, -23}, {-4, -33}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const ui::Rect monitor = vemto::MonitorForClamp(r.o, r.at, *r.monitors, BoundingRect(*r.monitors));
        const PairPlaces got = vemto::ClampPair(r.o, r.at, monitor);
        EXPECT_EQ(got, r.expected) << Describe(got);
    }
}

TEST(MonitorClamp, EqualCorrectionsGoToTheMonitorTheSliderNeedsLessOfAndThenToTheFirstListed) {
    // EdgeDown at 1273: 3 past the left monitor's 1270 and 3 short of the right one's 1276.
    const PairPlaces sliderOnTheRight{{1273, 100}, {1400, 100}};
    EXPECT_EQ(vemto::MonitorForClamp(vemto::EdgeDown, sliderOnTheRight, kTallLeftShortRight, ui::Rect{}),
              kTallLeftShortRight[1]);
    const PairPlaces sliderOnTheLeft{{1273, 100}, {1100, 100}};
    EXPECT_EQ(vemto::MonitorForClamp(vemto::EdgeDown, sliderOnTheLeft, kTallLeftShortRight, ui::Rect{}),
              kTallLeftShortRight[0]);
    // Both windows within the limits of two monitors that overlap (a mirrored pair): the first one.
    const std::vector<ui::Rect> mirrored = {{0, 0, 1024, 768}, {0, 0, 800, 600}};
    const PairPlaces inside{{100, 100}, {200, 100}};
    EXPECT_EQ(vemto::MonitorForClamp(vemto::EdgeDown, inside, mirrored, ui::Rect{}), mirrored[0]);
}

TEST(MonitorClamp, WithNoMonitorListedTheDesktopIsUsed) {
    const ui::Rect desktop{10, 20, 800, 600};
    EXPECT_EQ(vemto::MonitorForClamp(vemto::EdgeUp, PairPlaces{}, {}, desktop), desktop);
}

TEST(MonitorChange, ThePairComesBackOntoTheRemainingMonitors) {
    // The right (short) monitor went; the left one is 1280 x 1024. EdgeUp's along limits there are
    // -4 .. 1270, EdgeRight's top limits -23 .. 995.
    const std::vector<ui::Rect> left = {kTallLeftShortRight[0]};
    struct Row {
        std::string name;
        Orientation o;
        bool bound;
        PairPlaces before;
        PairPlaces now;
        PairPlaces expected;
    };
    const Row rows[] = {
        // Bound, 100 apart: the slider (the one further out) comes to 1270 and the scale 100 before it.
        {"EdgeUp bound, both on the gone monitor",
         vemto::EdgeUp,
         true,
         {{1500, 300}, {1600, 290}},
         {{1500, 300}, {1600, 290}},
         {{1170, 300}, {1270, 290}}},
        // Unbound: each on its own to the limit, as a key would.
        {"EdgeUp unbound, both on the gone monitor",
         vemto::EdgeUp,
         false,
         {{1500, 300}, {1600, 290}},
         {{1500, 300}, {1600, 290}},
         {{1270, 300}, {1270, 290}}},
        // A manager already moved the slider to 1000: bound, it goes back to 100 from the zero.
        {"EdgeUp bound, the slider moved by a manager",
         vemto::EdgeUp,
         true,
         {{1500, 300}, {1600, 290}},
         {{1500, 300}, {1000, 290}},
         {{1170, 300}, {1270, 290}}},
        // A manager already moved the scale onto the left monitor: it stays there, the slider 100 on.
        {"EdgeUp bound, the scale moved by a manager",
         vemto::EdgeUp,
         true,
         {{1500, 300}, {1600, 290}},
         {{900, 300}, {1600, 290}},
         {{900, 300}, {1000, 290}}},
        // Unbound and moved by a manager: back to its place on the screen, then the limit.
        {"EdgeUp unbound, the slider moved by a manager",
         vemto::EdgeUp,
         false,
         {{1500, 300}, {1600, 290}},
         {{1500, 300}, {1000, 280}},
         {{1270, 300}, {1270, 290}}},
        // Vertical and bound, 200 apart: the slider's top comes to 995 and the scale's 200 above it;
        // across, the scale's left 1500 -> 1153 and the slider with it.
        {"EdgeRight bound, below the short monitor's bottom",
         vemto::EdgeRight,
         true,
         {{1500, 900}, {1500, 1100}},
         {{1500, 900}, {1500, 1100}},
         {{1153, 795}, {1153, 995}}},
        // EdgeLeft's slider stands 20 right of the scale window: it is put back there.
        {"EdgeLeft bound, the slider knocked off the edge",
         vemto::EdgeLeft,
         true,
         {{1500, 100}, {1520, 300}},
         {{1500, 100}, {1700, 300}},
         {{1122, 100}, {1142, 300}}},
        // A distance longer than the monitor allows (EdgeDown: -4 .. 1270) cannot be kept.
        {"EdgeDown bound, a distance longer than the monitor",
         vemto::EdgeDown,
         true,
         {{-2000, 300}, {1500, 300}},
         {{-2000, 300}, {1500, 300}},
         {{-4, 300}, {1270, 300}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const PairPlaces got = vemto::PlacePairOnMonitors(r.o, r.before, r.now, r.bound, left, left.front());
        EXPECT_EQ(got, r.expected) << Describe(got);
    }
}

}  // namespace
