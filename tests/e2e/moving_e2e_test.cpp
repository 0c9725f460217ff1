// Moving the scale and the slider on the real program: mouse drags read back from the X server,
// the hands-free drag after a double-click, the arrow keys with their modifiers, the keypad keys
// that turn the scale and Esc that hides both windows.
#include "vemto_windows.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <optional>

namespace e2e::vemto {
namespace {

// A client point on the scale's bar in EdgeUp, clear of the zero label and of the slider.
constexpr int kGrabX = 300;
constexpr int kGrabY = 20;
// How long the cursor stays where it was moved while a test looks for windows that must not follow
// it: many of the windows' ticks, which follow a held cursor within one or two.
constexpr auto kCursorStillFor = 300ms;

class MovingE2e : public StartedRulerE2e {
protected:
    // The cursor held still for a while after it moved: the windows must not follow it.
    ::testing::AssertionResult StaysAt(const Placement& p) {
        Placement got;
        if (!HoldsStill([&] { return (got = w->Read()) == p; }, kCursorStillFor))
            return ::testing::AssertionFailure() << "moved from " << p << " to " << got;
        return ::testing::AssertionSuccess();
    }
};

// The scale follows the cursor with the grabbed point under it; across the axis the slider keeps
// 10 pixels above the scale; along the axis it stays put unless it is bound to the scale.
class ScaleDragE2e : public MovingE2e, public ::testing::WithParamInterface<bool> {};

TEST_P(ScaleDragE2e, ScaleFollowsTheCursorWhileTheButtonIsHeld) {
    const bool bound = GetParam();
    Settings s;
    s.sliderBound = bound ? "1" : "0";
    Start(s);
    const int sliderLeft = L + 75;
    const auto [gx, gy] = OnScale(kGrabX, kGrabY);
    x->MoveMouse(gx, gy);
    x->Press(1);
    for (const auto& [dx, dy] : {std::pair{30, 5}, {-60, 40}, {140, 90}}) {
        SCOPED_TRACE(testing::Message() << "cursor moved by " << dx << ", " << dy);
        x->MoveMouse(gx + dx, gy + dy);
        // Scale Left := Cx - grabX - 4, Top := Cy - grabY - 23.
        const int left = gx + dx - kGrabX - 4, top = gy + dy - kGrabY - 23;
        ASSERT_TRUE(w->WaitFor({left, top, bound ? sliderLeft + dx : sliderLeft, top - 10}));
    }
    x->Release(1);
    const Placement dropped = w->Read();
    x->MoveMouse(gx + 200, gy + 150);
    EXPECT_TRUE(StaysAt(dropped)) << "the scale kept following after the release";
}

INSTANTIATE_TEST_SUITE_P(SliderBound, ScaleDragE2e, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Bound" : "Free"); });

TEST_F(MovingE2e, SliderFollowsTheCursorAlongTheAxisOnly) {
    Start({});
    const Geometry g = x->GeometryOf(w->slider);
    // On the slider's box, inside the magnifier's view (which lets the mouse through), off the label.
    const int grabX = 40, grabY = 60;
    x->MoveMouse(g.x + grabX, g.y + grabY);
    x->Press(1);
    for (const auto& [dx, dy] : {std::pair{50, 20}, {-30, -15}, {200, 60}}) {
        SCOPED_TRACE(testing::Message() << "cursor moved by " << dx << ", " << dy);
        const int cx = g.x + grabX + dx;
        x->MoveMouse(cx, g.y + grabY + dy);
        // Slider Left := Cx - grabX - 4; its Top and the scale stay.
        ASSERT_TRUE(w->WaitFor({L, T, cx - grabX - 4, T - 10}));
    }
    x->Release(1);
    const Placement dropped = w->Read();
    x->MoveMouse(g.x + 100, g.y + 100);
    EXPECT_TRUE(StaysAt(dropped)) << "the slider kept following after the release";
}

TEST_F(MovingE2e, DoubleClickMakesTheScaleFollowWithNoButtonUntilAClick) {
    Start({});
    const auto [gx, gy] = OnScale(kGrabX, kGrabY);
    x->DoubleClick(gx, gy);
    for (const auto& [dx, dy] : {std::pair{40, 30}, {-25, 100}, {120, 60}}) {
        SCOPED_TRACE(testing::Message() << "cursor moved by " << dx << ", " << dy);
        x->MoveMouse(gx + dx, gy + dy);
        const int left = gx + dx - kGrabX - 4, top = gy + dy - kGrabY - 23;
        ASSERT_TRUE(w->WaitFor({left, top, L + 75, top - 10})) << "the scale does not follow after the double-click";
    }
    // A click ends it: the scale stays where the click left it.
    const auto [cx, cy] = x->PointerPosition();
    x->Click(cx, cy);
    const Placement clicked = w->Read();
    x->MoveMouse(cx + 80, cy + 50);
    EXPECT_TRUE(StaysAt(clicked)) << "the scale kept following after the click";
}

// The arrow keys on either window: no modifier and Ctrl move the scale (the slider following across
// the axis) by 1 and by the fast step; Alt and Ctrl+Alt move the slider along the axis; Shift moves
// nothing. Then Esc hides both windows.
class ArrowKeysE2e : public MovingE2e, public ::testing::WithParamInterface<bool> {};

TEST_P(ArrowKeysE2e, ArrowsMoveByOneAndByTheFastStepAndEscHides) {
    const bool onSlider = GetParam();
    Settings s;
    s.fastStep = "7";
    Start(s);
    x->Focus(onSlider ? w->slider : w->scale);
    struct Case {
        unsigned long key;
        Modifier mods;
        int scaleDx, scaleDy, sliderDx, sliderDy;
    };
    const Case cases[] = {
        {XK_Right, kNone, 1, 0, 0, 0},   {XK_Left, kControl, -7, 0, 0, 0}, {XK_Down, kNone, 0, 1, 0, 1},
        {XK_Up, kControl, 0, -7, 0, -7}, {XK_Right, kAlt, 0, 0, 1, 0},     {XK_Left, kControl | kAlt, 0, 0, -7, 0},
        {XK_Up, kAlt, 0, 0, 0, 0},       {XK_Right, kShift, 0, 0, 0, 0},   {XK_Left, kShift | kControl, 0, 0, 0, 0},
        {XK_Down, kControl, 0, 7, 0, 7},
    };
    Placement want = w->Read();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "keysym " << std::hex << c.key << " modifiers " << unsigned(c.mods));
        x->Key(c.key, c.mods);
        want.scaleLeft += c.scaleDx;
        want.scaleTop += c.scaleDy;
        want.sliderLeft += c.sliderDx;
        want.sliderTop += c.sliderDy;
        // A key that moves nothing is followed by one that does, whose exact result shows any stray move.
        ASSERT_TRUE(w->WaitFor(want));
    }
    x->Key(XK_Escape);
    EXPECT_TRUE(WaitUntil([&] { return !x->Viewable(w->scale) && !x->Viewable(w->slider); }))
        << "Esc left a window on the screen";
}

INSTANTIATE_TEST_SUITE_P(Window, ArrowKeysE2e, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Slider" : "Scale"); });

TEST_F(MovingE2e, KeypadKeysTurnTheScale) {
    Start({});
    // Keypad 6, 4, 2, 8 from EdgeUp, alternately on the scale and on the slider; the layouts that
    // follow are those of the carry-over from each orientation to the next.
    struct Step {
        int digit;
        bool onSlider;
        Edge edge;
        Placement want;
    };
    const Step steps[] = {
        {6, false, Edge::Right, {L, T, L, T + 75}},
        {4, true, Edge::Left, {L - 30, T, L - 10, T + 75}},
        {2, false, Edge::Down, {L, T, L + 75, T}},
        {8, true, Edge::Up, {L, T, L + 75, T - 10}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "keypad " << s.digit);
        x->Focus(s.onSlider ? w->slider : w->scale);
        x->KeypadDigit(s.digit);
        ASSERT_TRUE(w->WaitForLayout(s.edge, s.want));
    }
}

}  // namespace
}  // namespace e2e::vemto
