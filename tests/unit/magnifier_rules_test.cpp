/*
 * Checks the steps behind the magnifier: where each window takes its patch of screen and puts the
 * view, how the patch is kept on the screen, and how its pixels are enlarged. The source points
 * are relative to the window, and KeepPatchOnScreen works on them once they are screen points.
 */
#include "scale/magnifier_rules.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/stretch.h"

namespace {

using ui::Point;
using vemto::MagnifierPlacement;
using vemto::Orientation;

TEST(MagnifierPlacement, PerOrientationAndWindow) {
    struct Row {
        Orientation o;
        MagnifierPlacement scale, slider;  // source point, view corner
    };
    // The slider's points differ from the scale's by the distance between the windows: 10 more in
    // y for EdgeUp, 20 less in x for EdgeLeft. Both windows so magnify the same spot.
    const Row rows[] = {
        {vemto::EdgeUp, {{6, 20}, {3, 40}}, {{6, 30}, {3, 50}}},
        {vemto::EdgeDown, {{6, 149}, {3, 23}}, {{6, 149}, {3, 23}}},
        {vemto::EdgeRight, {{130, 23}, {23, 3}}, {{130, 23}, {23, 3}}},
        {vemto::EdgeLeft, {{31, 23}, {70, 3}}, {{11, 23}, {50, 3}}},
    };
    for (const Row& r : rows) {
        const MagnifierPlacement scale = vemto::ScaleMagnifierPlacement(r.o);
        const MagnifierPlacement slider = vemto::SliderMagnifierPlacement(r.o);
        EXPECT_EQ(scale.source, r.scale.source) << r.o;
        EXPECT_EQ(scale.view, r.scale.view) << r.o;
        EXPECT_EQ(slider.source, r.slider.source) << r.o;
        EXPECT_EQ(slider.view, r.slider.view) << r.o;
    }
}

constexpr int32_t kRadius = 10;
constexpr int32_t W = 1280, H = 1024;

TEST(KeepPatchOnScreen, PullsThePatchBackOntoTheScreen) {
    struct Row {
        Point in, expected;
    };
    // The point is the patch's centre and stays 10 from each edge: x from 10 to 1270, y from 10 to
    // 1014.
    const Row rows[] = {
        {{2, -3}, {10, 10}},  // EdgeUp scale window at (-4, -23): source (6, 20) from there
        {{10, 10}, {10, 10}},         {{9, 500}, {10, 500}},        {{640, 9}, {640, 10}},
        {{1270, 1014}, {1270, 1014}}, {{1271, 1015}, {1270, 1014}}, {{5000, -5000}, {1270, 10}},
        {{-5000, 5000}, {10, 1014}},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(vemto::KeepPatchOnScreen(r.in, kRadius, ui::Rect{0, 0, W, H}), r.expected)
            << r.in.x << ", " << r.in.y;
    }
}

TEST(KeepPatchOnScreen, OnAScreenNarrowerThanThePatchTheLowEdgeIsTestedFirst) {
    // At 16 wide the limits cross, 10 below and 6 above. 3 is under 10 and becomes 10, with no
    // second test; 12 passes the first test and is cut to 6.
    EXPECT_EQ(vemto::KeepPatchOnScreen({3, 3}, kRadius, ui::Rect{0, 0, 16, 16}), (Point{10, 10}));
    EXPECT_EQ(vemto::KeepPatchOnScreen({12, 12}, kRadius, ui::Rect{0, 0, 16, 16}), (Point{6, 6}));
}

TEST(StretchPixels, TwentyToSixtyRepeatsEachPixelIntoAThreeByThreeBlock) {
    std::array<uint32_t, size_t{20} * 20> patch{};
    for (int32_t y = 0; y < 20; ++y) {
        // Gives each pixel its own value, so a swapped row or column shows. View pixel 4, 7 must
        // hold patch pixel 1, 2, which is 0x020002.
        for (int32_t x = 0; x < 20; ++x) patch[size_t(y) * 20 + size_t(x)] = 0x010000u * uint32_t(y) + uint32_t(x) + 1;
    }
    constexpr uint32_t kGuard = 0xDEADBEEF;
    // One element more than the view needs: it must keep the guard value, or the stretch wrote
    // past the end.
    std::array<uint32_t, size_t{60} * 60 + 1> view;
    view.fill(kGuard);
    ui::StretchPixels(patch.data(), 20, 20, view.data(), 60, 60);
    for (int32_t y = 0; y < 60; ++y) {
        for (int32_t x = 0; x < 60; ++x) {
            ASSERT_EQ(view[size_t(y) * 60 + size_t(x)], 0x010000u * uint32_t(y / 3) + uint32_t(x / 3) + 1)
                << "view pixel " << x << ", " << y;
        }
    }
    EXPECT_EQ(view[size_t{60} * 60], kGuard);
}

}  // namespace
