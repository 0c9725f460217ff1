/*
 * Checks the arithmetic that places the scale and slider windows for the four orientations.
 * CarryOver works out new positions when the orientation changes, ClampLimitsFor gives the range
 * each coordinate may take on a screen, and ClampCoordinate applies one such range to one value.
 * The offsets between the two windows are the same in both tables: the slider is 10 above the
 * scale for EdgeUp and 20 to its right for EdgeLeft. A change to an offset therefore has to be
 * made in both.
 */
#include "scale/layout_rules.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using vemto::CarryOverResult;
using vemto::ClampLimits;
using vemto::Orientation;
using vemto::Range;

// Scale window at (L, T), slider window at (l, t): four numbers that no rule can mix up unnoticed.
constexpr int32_t L = 1000, T = 300, l = 1234, t = 567;

TEST(CarryOver, EveryNewAndPreviousOrientation) {
    struct Row {
        Orientation o, p;
        CarryOverResult expected;  // scale left; slider left, slider top
    };
    // The scale moves only on entering or leaving EdgeLeft, by 30: 1000 becomes 970 on the way in
    // and 1030 on the way out. The slider keeps its place along the ruler while the ruler stays
    // horizontal (l = 1234) or stays vertical (t = 567); otherwise it starts 75 from the scale's
    // new corner, as in 1030 + 75 = 1105. Across the ruler it is always set from the scale, so 290
    // is T - 10.
    const Row rows[] = {
        {vemto::EdgeUp, vemto::OrientationNone, {1000, 1075, 290}},
        {vemto::EdgeUp, vemto::EdgeUp, {1000, 1234, 290}},
        {vemto::EdgeUp, vemto::EdgeDown, {1000, 1234, 290}},
        {vemto::EdgeUp, vemto::EdgeRight, {1000, 1075, 290}},
        {vemto::EdgeUp, vemto::EdgeLeft, {1030, 1105, 290}},

        {vemto::EdgeDown, vemto::OrientationNone, {1000, 1075, 300}},
        {vemto::EdgeDown, vemto::EdgeUp, {1000, 1234, 300}},
        {vemto::EdgeDown, vemto::EdgeDown, {1000, 1234, 300}},
        {vemto::EdgeDown, vemto::EdgeRight, {1000, 1075, 300}},
        {vemto::EdgeDown, vemto::EdgeLeft, {1030, 1105, 300}},

        {vemto::EdgeRight, vemto::OrientationNone, {1000, 1000, 375}},
        {vemto::EdgeRight, vemto::EdgeUp, {1000, 1000, 375}},
        {vemto::EdgeRight, vemto::EdgeDown, {1000, 1000, 375}},
        {vemto::EdgeRight, vemto::EdgeRight, {1000, 1000, 567}},
        {vemto::EdgeRight, vemto::EdgeLeft, {1030, 1030, 567}},

        {vemto::EdgeLeft, vemto::OrientationNone, {1000, 1020, 375}},
        {vemto::EdgeLeft, vemto::EdgeUp, {970, 990, 375}},
        {vemto::EdgeLeft, vemto::EdgeDown, {970, 990, 375}},
        {vemto::EdgeLeft, vemto::EdgeRight, {970, 990, 567}},
        {vemto::EdgeLeft, vemto::EdgeLeft, {1000, 1020, 567}},
    };
    for (const Row& r : rows) {
        const CarryOverResult got = vemto::CarryOver(r.o, r.p, L, T, l, t);
        EXPECT_EQ(got.scaleLeft, r.expected.scaleLeft) << "o " << r.o << " p " << r.p;
        EXPECT_EQ(got.sliderLeft, r.expected.sliderLeft) << "o " << r.o << " p " << r.p;
        EXPECT_EQ(got.sliderTop, r.expected.sliderTop) << "o " << r.o << " p " << r.p;
    }
}

TEST(CarryOver, TurningThereAndBackRestoresTheScale) {
    // EdgeUp -> EdgeLeft -> EdgeUp: the scale window ends at its first left.
    const CarryOverResult toLeft = vemto::CarryOver(vemto::EdgeLeft, vemto::EdgeUp, L, T, l, t);
    EXPECT_EQ(toLeft.scaleLeft, 970);
    EXPECT_EQ(toLeft.sliderLeft, 990);
    EXPECT_EQ(toLeft.sliderTop, 375);
    // T is passed again because the result has no scale top: a turn leaves it alone. The slider
    // does not return to 1234, since each change between horizontal and vertical puts it at 75
    // along the ruler, here 1000 + 75.
    const CarryOverResult back =
        vemto::CarryOver(vemto::EdgeUp, vemto::EdgeLeft, toLeft.scaleLeft, T, toLeft.sliderLeft, toLeft.sliderTop);
    EXPECT_EQ(back.scaleLeft, 1000);
    EXPECT_EQ(back.sliderLeft, 1075);
    EXPECT_EQ(back.sliderTop, 290);
}

// A 1280 x 1024 screen.
constexpr int32_t W = 1280, H = 1024;

TEST(ClampLimits, PerOrientation) {
    struct Row {
        Orientation o;
        ClampLimits expected;  // scale left, scale top, slider left, slider top
    };
    // The slider's limits are the scale's, shifted by the offset between the windows: -23 to 878
    // becomes -33 to 868 for EdgeUp, and -34 to 1122 becomes -14 to 1142 for EdgeLeft. Across the
    // ruler both windows thus reach their limits together and are not pushed apart.
    const Row rows[] = {
        {vemto::EdgeUp, {{-4, 1270}, {-23, 878}, {-4, 1270}, {-33, 868}}},
        {vemto::EdgeDown, {{-4, 1270}, {-23, 878}, {-4, 1270}, {-23, 878}}},
        {vemto::EdgeRight, {{-4, 1153}, {-23, 995}, {-4, 1153}, {-23, 995}}},
        {vemto::EdgeLeft, {{-34, 1122}, {-23, 995}, {-14, 1142}, {-23, 995}}},
    };
    for (const Row& r : rows) {
        const ClampLimits got = vemto::ClampLimitsFor(r.o, ui::Rect{0, 0, W, H});
        EXPECT_EQ(got.scaleLeft, r.expected.scaleLeft) << r.o;
        EXPECT_EQ(got.scaleTop, r.expected.scaleTop) << r.o;
        EXPECT_EQ(got.sliderLeft, r.expected.sliderLeft) << r.o;
        EXPECT_EQ(got.sliderTop, r.expected.sliderTop) << r.o;
    }
}

TEST(ClampLimits, NoOrientationLimitsNothing) {
    const ClampLimits got = vemto::ClampLimitsFor(vemto::OrientationNone, ui::Rect{0, 0, W, H});
    EXPECT_EQ(vemto::ClampCoordinate(-100000, got.scaleLeft), -100000);
    EXPECT_EQ(vemto::ClampCoordinate(100000, got.sliderTop), 100000);
}

TEST(ClampCoordinate, BelowInsideAndAbove) {
    struct Row {
        int32_t value;
        Range range;
        int32_t expected;
    };
    // Both ends belong to the range. The extreme int32_t values must come out as plain limits, so
    // the comparison may not rest on a difference that could overflow.
    const Row rows[] = {
        {-5, {-4, 1270}, -4},
        {-4, {-4, 1270}, -4},
        {0, {-4, 1270}, 0},
        {1270, {-4, 1270}, 1270},
        {1271, {-4, 1270}, 1270},
        {std::numeric_limits<int32_t>::min(), {-33, 868}, -33},
        {std::numeric_limits<int32_t>::max(), {-33, 868}, 868},
        // A screen too small for both limits (EdgeUp on a screen 0 wide: -4 to -10): the maximum wins.
        {-20, {-4, -10}, -10},
        {-7, {-4, -10}, -10},
        {5, {-4, -10}, -10},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(vemto::ClampCoordinate(r.value, r.range), r.expected)
            << r.value << " in " << r.range.min << ".." << r.range.max;
    }
}

TEST(ClampLimits, TinyScreenPutsEveryWindowAtItsMaximum) {
    // EdgeLeft on a 100 x 0 screen: left -34 to -58 (slider -14 to -38), top -23 to -29.
    const ClampLimits limits = vemto::ClampLimitsFor(vemto::EdgeLeft, ui::Rect{0, 0, 100, 0});
    EXPECT_EQ(vemto::ClampCoordinate(-50, limits.scaleLeft), -58);
    EXPECT_EQ(vemto::ClampCoordinate(0, limits.sliderLeft), -38);
    EXPECT_EQ(vemto::ClampCoordinate(-30, limits.scaleTop), -29);
    EXPECT_EQ(vemto::ClampCoordinate(-26, limits.sliderTop), -29);
}

}  // namespace
