// Moving the scale and the slider as a user does: mouse drags that follow the cursor on the timer
// ticks, the hands-free drag, the arrow keys with their modifiers, the keypad and the screen clamp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_fixture.h"

namespace vemto::testing {
namespace {

using ui::MouseButton;

// The arguments are positional: restore, sliderBound, fastStep, zeroLine. To set a later one a
// test must spell out those before it, as File("1", "0", "5", "1") does to show the markers.
// Values stay text, because that is how the settings hold them.
std::string File(const std::string& s11, const std::string& s13 = "0", const std::string& s14 = "5",
                 const std::string& s31 = "0") {
    return SettingsBytes({.restore = s11, .sliderBound = s13, .fastStep = s14, .zeroLine = s31});
}

// The settings text for an orientation is the enumerator's own number, so renumbering the enum
// would change what these tests write. EdgeUp is 1 and EdgeLeft is 4, which the literal "1" below
// and the table of across offsets also rely on.
std::string Digit(Orientation o) { return std::to_string(int(o)); }

// A point on the scale's bar, where the picture lets presses through to the window.
ui::Point BarPoint(Orientation o) {
    // Points are in client coordinates of the scale window. The bar lies along a different edge in
    // each orientation, so a point good for one may miss the bar in another.
    switch (o) {
        case EdgeUp: return {200, 20};
        case EdgeDown: return {200, 100};
        case EdgeRight: return {100, 200};
        case EdgeLeft: return {50, 200};
        default: return {};
    }
}

// A point of the slider's box away from its labels.
ui::Point SliderBoxPoint(Orientation o) {
    // Client coordinates again, this time of the slider window. One point serves both orientations
    // of an axis, so the switch groups them in pairs.
    switch (o) {
        case EdgeUp:
        case EdgeDown: return {40, 60};
        case EdgeRight:
        case EdgeLeft: return {60, 50};
        default: return {};
    }
}

// Comparing all four coordinates at once makes a test fail when a window moves that should have
// stayed, not just when the expected one fails to move.
struct Positions {
    int32_t scaleLeft, scaleTop, sliderLeft, sliderTop;
    friend bool operator==(const Positions&, const Positions&) = default;
};

// Reads the live forms, so it may be called once the program has started and not before.
Positions Now() { return {Form1->Left(), Form1->Top(), Form2->Left(), Form2->Top()}; }

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Positions. Without it a failed comparison would print raw bytes instead of coordinates.
void PrintTo(const Positions& p, std::ostream* os) {
    *os << "scale (" << p.scaleLeft << ", " << p.scaleTop << "), slider (" << p.sliderLeft << ", " << p.sliderTop
        << ")";
}

// Assigns the positions directly, with no clamp on the way: the keyboard tests use it to put
// windows well off the screen and then check what a key does about it.
void Place(const Positions& p) {
    Form1->SetLeft(p.scaleLeft);
    Form1->SetTop(p.scaleTop);
    Form2->SetLeft(p.sliderLeft);
    Form2->SetTop(p.sliderTop);
}

// Puts the slider this far from the zero along the scale.
void SetSliderAlong(int32_t distance) {
    // The zero coincides with the scale window's left or top edge, so the distance is a plain
    // difference of window positions. The coordinate across the axis is left as it was.
    if (IsHorizontal(CurrentOrientation)) {
        Form2->SetLeft(Form1->Left() + distance);
    } else {
        Form2->SetTop(Form1->Top() + distance);
    }
}

// Releases the left button where the cursor is now, over the scale window (a click there).
void ReleaseOverScale(ui::headless::HeadlessBackend& backend) {
    // The backend takes client coordinates, while the cursor is in screen coordinates. After a
    // drag tick the subtraction gives back the grab point: with the cursor at x 600 and the window
    // at 396, the client origin is 400 and the result is 200.
    const ui::Point cursor = ui::winapi::GetCursorPos();
    const ui::Point origin = Form1->ClientOrigin();
    backend.MouseUp(*Form1, MouseButton::mbLeft, cursor.x - origin.x, cursor.y - origin.y);
}

// ---- mouse drag of the scale -----------------------------------------------------------------------

TEST(ScenarioMoving, ScaleFollowsTheCursorOnTicksCarryingTheSliderAcrossAndAlongWhenBound) {
    // Each combination gets a fresh program, so no drag, cursor or setting leaks from one round
    // into the next. The value "2" is there to show that binding needs exactly "1"; it is expected
    // to act like "0".
    for (const Orientation o : {EdgeUp, EdgeDown, EdgeRight, EdgeLeft}) {
        for (const std::string bound : {"0", "1", "2"}) {
            SCOPED_TRACE("orientation " + Digit(o) + ", SliderBound " + bound);
            ProgramFixture program;
            program.WriteSettings(File(Digit(o), bound));
            program.Start();
            auto& backend = program.Backend();
            // 120 differs from the 75 the layout gives, so a bound drag that fell back on the
            // layout distance would be caught.
            SetSliderAlong(120);
            const Positions before = Now();

            const ui::Point grab = BarPoint(o);
            backend.MouseDown(*Form1, MouseButton::mbLeft, grab.x, grab.y);
            EXPECT_EQ(Now(), before);  // the press alone moves nothing
            const int32_t cx = 600, cy = 400;
            backend.SetCursorPos(cx, cy);
            EXPECT_EQ(Now(), before);  // nor does the cursor, until the tick
            backend.Tick();

            // Starting from the old positions means that whatever is not overwritten below must
            // not have moved, such as the slider's place along the axis when it is not bound.
            Positions expected = before;
            // 4 and 23 are the distances from the window's corner to its client area. For EdgeUp,
            // 600 - 200 - 4 = 396 and 400 - 20 - 23 = 357, which puts the grabbed point back under
            // the cursor.
            expected.scaleLeft = cx - grab.x - 4;
            expected.scaleTop = cy - grab.y - 23;
            // Across the axis the slider is carried in every case, at its orientation's offset
            // from the scale: 10 above in EdgeUp (33 instead of 23), level in EdgeDown and
            // EdgeRight, 20 to the right in EdgeLeft (+16 instead of -4).
            switch (o) {
                case EdgeUp: expected.sliderTop = cy - grab.y - 33; break;
                case EdgeDown: expected.sliderTop = cy - grab.y - 23; break;
                case EdgeRight: expected.sliderLeft = cx - grab.x - 4; break;
                case EdgeLeft: expected.sliderLeft = cx - grab.x + 16; break;
                default: break;
            }
            // A bound slider also keeps its 120 pixels from the zero along the axis, so both of
            // its coordinates now follow the cursor.
            if (bound == "1") {
                if (IsHorizontal(o)) expected.sliderLeft = cx - grab.x - 4 + 120;
                if (IsVertical(o)) expected.sliderTop = cy - grab.y - 23 + 120;
            }
            EXPECT_EQ(Now(), expected);

            // Off the screen is allowed while dragging.
            backend.SetCursorPos(-300, -200);
            backend.Tick();
            // No clamp applies to a drag: for EdgeUp the left edge ends at -300 - 200 - 4 = -504.
            EXPECT_EQ(Form1->Left(), -300 - grab.x - 4);
            EXPECT_EQ(Form1->Top(), -200 - grab.y - 23);

            ReleaseOverScale(backend);
            // Taken after the release and before the cursor moves on, so the three ticks that
            // follow would reveal a drag that is still running.
            const Positions released = Now();
            backend.SetCursorPos(100, 100);
            backend.Tick(3);
            EXPECT_EQ(Now(), released);
            EXPECT_EQ(Form1->GetCursor(), ui::Cursor::crHandPoint);
        }
    }
}

TEST(ScenarioMoving, DraggingTheScaleThirtyRightFiveDownChangesTheReadingUnlessBound) {
    for (const std::string bound : {"0", "1"}) {
        SCOPED_TRACE("SliderBound " + bound);
        ProgramFixture program;
        program.WriteSettings(File("1", bound));
        program.Start();
        auto& backend = program.Backend();
        // The reading is refreshed on ticks, so one is needed before the caption can be checked
        // against the starting distance of 75.
        backend.Tick();
        ASSERT_EQ(Form2->Label1.Caption(), "75");
        const Positions before = Now();

        backend.MouseDown(*Form1, MouseButton::mbLeft, 200, 20);
        // The press leaves the cursor at the pressed point in screen coordinates. Moving relative
        // to it makes the drag distance exactly (30, 5), wherever the window started.
        const ui::Point at = ui::winapi::GetCursorPos();
        backend.SetCursorPos(at.x + 30, at.y + 5);
        backend.Tick();
        ReleaseOverScale(backend);

        EXPECT_EQ(Form1->Left(), before.scaleLeft + 30);
        EXPECT_EQ(Form1->Top(), before.scaleTop + 5);
        EXPECT_EQ(Form2->Top(), before.sliderTop + 5);
        EXPECT_EQ(Form2->Left(), before.sliderLeft + (bound == "1" ? 30 : 0));
        // The zero moves 30 towards an unbound slider, so the reading falls from 75 to 45. A
        // single tick has to show this, which means the reading is taken after the scale has
        // moved.
        EXPECT_EQ(Form2->Label1.Caption(), bound == "1" ? "75" : "45");
    }
}

TEST(ScenarioMoving, SliderFollowsTheCursorAlongTheAxisOnly) {
    for (const Orientation o : {EdgeUp, EdgeDown, EdgeRight, EdgeLeft}) {
        SCOPED_TRACE("orientation " + Digit(o));
        ProgramFixture program;
        program.WriteSettings(File(Digit(o)));
        program.Start();
        auto& backend = program.Backend();
        const Positions before = Now();
        const ui::Point grab = SliderBoxPoint(o);

        backend.MouseDown(*Form2, MouseButton::mbLeft, grab.x, grab.y);
        backend.SetCursorPos(700, 500);
        backend.Tick();
        Positions expected = before;
        // The other coordinate keeps its old value although the cursor moved both ways. In EdgeUp
        // the left edge becomes 700 - 40 - 4 = 656 and the top stays put.
        if (IsHorizontal(o)) expected.sliderLeft = 700 - grab.x - 4;
        if (IsVertical(o)) expected.sliderTop = 500 - grab.y - 23;
        EXPECT_EQ(Now(), expected);

        backend.MouseUp(*Form2, MouseButton::mbRight, 0, 0);  // any button's release ends it
        backend.SetCursorPos(100, 100);
        backend.Tick();
        EXPECT_EQ(Now(), expected);

        // A right press grabs but does not drag.
        backend.MouseDown(*Form2, MouseButton::mbRight, grab.x, grab.y);
        backend.SetCursorPos(300, 300);
        backend.Tick();
        EXPECT_EQ(Now(), expected);
    }
}

// ---- hands-free drag ------------------------------------------------------------------------------

TEST(ScenarioMoving, DoubleClickStartsTheHandsFreeDragAndTheNextClickEndsIt) {
    for (const Orientation o : {EdgeUp, EdgeDown, EdgeRight, EdgeLeft}) {
        SCOPED_TRACE("orientation " + Digit(o));
        ProgramFixture program;
        program.WriteSettings(File(Digit(o), "1"));
        program.Start();
        auto& backend = program.Backend();
        // 90 is again unlike the layout's 75, so the checks below prove that the distance at the
        // double click is the one kept.
        SetSliderAlong(90);
        const ui::Point grab = BarPoint(o);

        backend.DoubleClick(*Form1, grab.x, grab.y);  // both buttons released again
        EXPECT_EQ(Form1->GetCursor(), ui::Cursor::crSizeAll);
        EXPECT_FALSE(Form1->N1.Enabled());
        EXPECT_FALSE(Form1->N4.Enabled());
        EXPECT_FALSE(Form1->N2.Enabled());
        backend.ChooseMenuItem(Form1->N2);  // cannot be chosen
        EXPECT_EQ(CurrentOrientation, o);

        // Two cursor positions, each with its own tick and no button held, show that the windows
        // go on following and do not merely jump once.
        for (const ui::Point cursor : {ui::Point{500, 300}, ui::Point{520, 260}}) {
            backend.SetCursorPos(cursor.x, cursor.y);
            backend.Tick();
            EXPECT_EQ(Form1->Left(), cursor.x - grab.x - 4);
            EXPECT_EQ(Form1->Top(), cursor.y - grab.y - 23);
            // Bound: the slider keeps its distance from the zero.
            if (IsHorizontal(o)) {
                EXPECT_EQ(Form2->Left() - Form1->Left(), 90);
            }
            if (IsVertical(o)) {
                EXPECT_EQ(Form2->Top() - Form1->Top(), 90);
            }
        }

        // One click ends it, restoring the hand cursor and the items of this orientation.
        backend.Click(*Form1, grab.x, grab.y);
        EXPECT_EQ(Form1->GetCursor(), ui::Cursor::crHandPoint);
        EXPECT_EQ(Form1->N1.Enabled(), IsHorizontal(o));
        EXPECT_EQ(Form1->N4.Enabled(), IsVertical(o));
        EXPECT_TRUE(Form1->N2.Enabled());
        const Positions ended = Now();
        backend.SetCursorPos(100, 600);
        backend.Tick(2);
        EXPECT_EQ(Now(), ended);
    }
}

// Hiding the windows neither stops the ticks from moving them nor ends the drag. No settings are
// written here; the expected slider top, 480 - 20 - 33 = 427, relies on the program starting in
// EdgeUp.
TEST(ScenarioMoving, HandsFreeDragGoesOnMovingTheHiddenWindows) {
    ProgramFixture program;
    program.Start();
    auto& backend = program.Backend();
    backend.DoubleClick(*Form1, 200, 20);
    backend.KeyDown(*Form1, ui::winapi::VK_ESCAPE);
    ASSERT_FALSE(Form1->Visible());
    backend.SetCursorPos(640, 480);
    backend.Tick();
    EXPECT_EQ(Form1->Left(), 640 - 200 - 4);
    EXPECT_EQ(Form2->Top(), 480 - 20 - 33);
}

TEST(ScenarioMoving, PressesOnTheLabelsAndMarkersStartNothingAndEndNothing) {
    ProgramFixture program;
    program.WriteSettings(File("1", "0", "5", "1"));  // markers shown
    program.Start();
    auto& backend = program.Backend();
    // The marker must be showing, or the press at (0, 3) would not test it. An assertion stops the
    // test here instead of letting it pass for the wrong reason.
    ASSERT_TRUE(Form1->Image5.Visible());
    const Positions before = Now();

    struct Press {
        std::string what;
        ui::Form* form;
        ui::Point at;
    };
    // Built after the start because the label positions are read from the live forms.
    const Press presses[] = {
        {"scale's zero label", Form1, {Form1->Label1.Left() + 2, Form1->Label1.Top() + 2}},
        {"zero-line marker", Form1, {0, 3}},
        {"slider's reading", Form2, {Form2->Label1.Left() + 1, Form2->Label1.Top() + 1}},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.what);
        backend.MouseDown(*p.form, MouseButton::mbLeft, p.at.x, p.at.y);
        // The cursor goes far from the press, so a drag begun by mistake would show as a large
        // move on the next tick. The double click further down covers the hands-free drag in the
        // same way.
        backend.SetCursorPos(800, 600);
        backend.Tick();
        EXPECT_EQ(Now(), before);
        backend.MouseUp(*p.form, MouseButton::mbLeft, p.at.x, p.at.y);
        backend.DoubleClick(*p.form, p.at.x, p.at.y);
        EXPECT_EQ(Form1->GetCursor(), ui::Cursor::crHandPoint);
        EXPECT_TRUE(Form1->N2.Enabled());
    }

    // A hands-free drag is not ended by a click on the zero label or a marker.
    backend.DoubleClick(*Form1, 200, 20);
    backend.Tick();
    backend.Click(*Form1, Form1->Label1.Left() + 2, Form1->Label1.Top() + 2);
    backend.Click(*Form1, 0, 3);
    EXPECT_EQ(Form1->GetCursor(), ui::Cursor::crSizeAll);
    // The expected positions still use the grab point (200, 20) of the double click. Had the
    // clicks on the label or marker recorded their own points, the scale would land elsewhere.
    backend.SetCursorPos(500, 500);
    backend.Tick();
    EXPECT_EQ(Form1->Left(), 500 - 200 - 4);
    EXPECT_EQ(Form1->Top(), 500 - 20 - 23);
}

// The right button shares the recording of the grab with the left one but leaves the drag off, so
// the recorded values are checked directly and then shown to have no effect.
TEST(ScenarioMoving, RightPressRecordsTheGrabButDragsNothingAndItsReleaseEndsADrag) {
    ProgramFixture program;
    program.Start();
    auto& backend = program.Backend();
    SetSliderAlong(130);
    const Positions before = Now();

    backend.MouseDown(*Form1, MouseButton::mbRight, 300, 30);
    EXPECT_EQ(ScaleGrabX, 300);
    EXPECT_EQ(ScaleGrabY, 30);
    // Offsets are slider position minus scale position: 130 along the axis as set above, and -10
    // across it because the slider stands 10 higher in EdgeUp.
    EXPECT_EQ(SliderOffsetX, 130);
    EXPECT_EQ(SliderOffsetY, -10);
    backend.SetCursorPos(700, 700);
    backend.Tick();
    EXPECT_EQ(Now(), before);
    backend.MouseUp(*Form1, MouseButton::mbRight, 300, 30);

    // A left drag in progress ends at a right release.
    backend.MouseDown(*Form1, MouseButton::mbLeft, 200, 20);
    backend.SetCursorPos(600, 300);
    backend.Tick();
    EXPECT_EQ(Form1->Left(), 600 - 200 - 4);
    // The origin is read again because the drag moved the window. The right press then falls on
    // client point (200, 20), the same grab as before, so it does not shift the scale by itself.
    const ui::Point origin = Form1->ClientOrigin();
    backend.MouseDown(*Form1, MouseButton::mbRight, 600 - origin.x, 300 - origin.y);
    backend.MouseUp(*Form1, MouseButton::mbRight, 600 - origin.x, 300 - origin.y);
    const Positions stopped = Now();
    backend.SetCursorPos(650, 350);
    backend.Tick();
    EXPECT_EQ(Now(), stopped);
}

// ---- keyboard -------------------------------------------------------------------------------------

// Which window the arrow keys move, and by how much, for each exact set of modifiers.
enum class Mover { Scale, Slider, Nothing };
// The shift value is the full combination of Shift, Ctrl and Alt, not a set of bits that merely
// have to be present.
struct ModifierRow {
    ui::ShiftState shift;
    Mover mover;
    bool fast;
};
// Three modifiers give eight combinations and all eight are listed. Ctrl selects the fast step,
// Alt selects the slider, and Shift in any combination blocks the move.
const ModifierRow kModifiers[] = {
    {0, Mover::Scale, false},
    {ui::ssCtrl, Mover::Scale, true},
    {ui::ssAlt, Mover::Slider, false},
    {ui::ssCtrl | ui::ssAlt, Mover::Slider, true},
    {ui::ssShift, Mover::Nothing, false},
    {ui::ssShift | ui::ssCtrl, Mover::Nothing, false},
    {ui::ssShift | ui::ssAlt, Mover::Nothing, false},
    {ui::ssShift | ui::ssCtrl | ui::ssAlt, Mover::Nothing, false},
};

// What an arrow key does, in multiples of the step: scale left, scale top, slider left, slider top.
struct Moves {
    // Entries are -1, 0 or 1 and are multiplied by the step, so one table serves both the slow and
    // the fast rows.
    int scaleLeft, scaleTop, sliderLeft, sliderTop;
};
// The first word of a column is the window chosen by the modifiers, the second the axis of the
// current orientation.
struct KeyRow {
    ui::Word key;
    Moves scaleHorizontal, scaleVertical, sliderHorizontal, sliderVertical;
};
// Moving the scale across its axis takes the slider along, while moving it along the axis leaves
// the slider and so changes the reading. In a horizontal orientation Up gives {0, -1, 0, -1} but
// Left gives {-1, 0, 0, 0}. With Alt the slider moves along its axis and ignores the other two
// arrows.
const KeyRow kKeys[] = {
    {ui::winapi::VK_LEFT, {-1, 0, 0, 0}, {-1, 0, -1, 0}, {0, 0, -1, 0}, {0, 0, 0, 0}},
    {ui::winapi::VK_RIGHT, {1, 0, 0, 0}, {1, 0, 1, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}},
    {ui::winapi::VK_UP, {0, -1, 0, -1}, {0, -1, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, -1}},
    {ui::winapi::VK_DOWN, {0, 1, 0, 1}, {0, 1, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}},
    // Keys that are not arrows move nothing.
    {ui::winapi::VK_SPACE, {}, {}, {}, {}},
    {ui::winapi::VK_NUMPAD0, {}, {}, {}, {}},
    {ui::winapi::VK_RETURN, {}, {}, {}, {}},
};

TEST(ScenarioKeyboard, ArrowKeysByModifierSetAndOrientationOnEitherWindow) {
    // Different from the step of 5 that File uses by default, so the test proves that the setting
    // is read.
    constexpr int32_t kFast = 7;
    for (const Orientation o : {EdgeUp, EdgeDown, EdgeRight, EdgeLeft}) {
        // The expected result does not depend on this value: binding affects drags, not the arrow
        // keys.
        for (const std::string bound : {"0", "1"}) {
            ProgramFixture program;
            program.WriteSettings(File(Digit(o), bound, std::to_string(kFast)));
            program.Start();
            auto& backend = program.Backend();
            for (const KeyRow& k : kKeys) {
                for (const ModifierRow& m : kModifiers) {
                    for (ui::Form* window : {static_cast<ui::Form*>(Form1), static_cast<ui::Form*>(Form2)}) {
                        SCOPED_TRACE("orientation " + Digit(o) + ", bound " + bound + ", key " + std::to_string(k.key) +
                                     ", shift " + std::to_string(m.shift) + ", on " + window->Name());
                        // Well inside every limit, so the clamp has nothing to do.
                        const Positions start{300, 300, 350, 320};
                        // Positions are reset before every key, so one wrong move cannot spoil the
                        // expectations of the rows after it.
                        Place(start);
                        backend.KeyDown(*window, k.key, m.shift);

                        // Zero-initialised, so the combinations with Shift expect the windows to
                        // stay at the start.
                        Moves moves{};
                        if (m.mover == Mover::Scale) moves = IsHorizontal(o) ? k.scaleHorizontal : k.scaleVertical;
                        if (m.mover == Mover::Slider) moves = IsHorizontal(o) ? k.sliderHorizontal : k.sliderVertical;
                        const int32_t step = m.fast ? kFast : 1;
                        // Ctrl+Up in a horizontal orientation, for example: the step is 7, so the
                        // scale's top goes from 300 to 293 and the slider's from 320 to 313.
                        const Positions expected{
                            start.scaleLeft + moves.scaleLeft * step, start.scaleTop + moves.scaleTop * step,
                            start.sliderLeft + moves.sliderLeft * step, start.sliderTop + moves.sliderTop * step};
                        EXPECT_EQ(Now(), expected);
                        // The table holds a keypad key and others that are not arrows; none of
                        // them may turn the scale or hide the window.
                        EXPECT_EQ(CurrentOrientation, o);
                        EXPECT_TRUE(Form1->Visible());
                    }
                }
            }
        }
    }
}

TEST(ScenarioKeyboard, KeypadKeysTurnTheScaleWhateverTheModifiersAndTheCurrentOneRunsNoLayout) {
    struct KeypadRow {
        ui::Word key;
        Orientation to;
    };
    const KeypadRow keys[] = {{ui::winapi::VK_NUMPAD8, EdgeUp},
                              {ui::winapi::VK_NUMPAD2, EdgeDown},
                              {ui::winapi::VK_NUMPAD6, EdgeRight},
                              {ui::winapi::VK_NUMPAD4, EdgeLeft}};
    // The counter advances with the keys, four per starting orientation, so key and set pair up in
    // order: 8 with none, 2 with Shift, 6 with Ctrl, 4 with Alt and Shift. Its parity likewise
    // sends 8 and 6 to the scale and 2 and 4 to the slider.
    const ui::ShiftState modifierSets[] = {0, ui::ssShift, ui::ssCtrl, ui::ssAlt | ui::ssShift};
    int variant = 0;
    for (const Orientation from : {EdgeUp, EdgeDown, EdgeRight, EdgeLeft}) {
        for (const KeypadRow& k : keys) {
            const ui::ShiftState shift = modifierSets[variant % 4];
            const bool onSlider = variant % 2 == 1;
            ++variant;
            SCOPED_TRACE("from " + Digit(from) + " key " + std::to_string(k.key) + " shift " + std::to_string(shift) +
                         (onSlider ? " on the slider" : " on the scale"));
            ProgramFixture program;
            program.WriteSettings(File(Digit(from)));
            program.Start();
            auto& backend = program.Backend();
            // Together with the 7 pixels below, this leaves the slider where no layout would put
            // it, so a layout that runs, or one that does not, can be told from the positions.
            SetSliderAlong(120);
            // Off its edge across the axis: a layout would put it back.
            if (IsHorizontal(from)) Form2->SetTop(Form2->Top() + 7);
            if (IsVertical(from)) Form2->SetLeft(Form2->Left() + 7);
            const Positions before = Now();
            const int sliderPaints = backend.PaintCount(*Form2);

            backend.KeyDown(onSlider ? static_cast<ui::Form&>(*Form2) : static_cast<ui::Form&>(*Form1), k.key, shift);

            EXPECT_EQ(CurrentOrientation, k.to);
            // Choosing the orientation already in use must be a complete no-op: the 7 pixel
            // displacement survives and the slider is not painted again.
            if (k.to == from) {
                EXPECT_EQ(Now(), before);
                EXPECT_EQ(backend.PaintCount(*Form2), sliderPaints);
                continue;
            }
            EXPECT_EQ(backend.PaintCount(*Form2), sliderPaints + 1);
            const bool sameAxis = IsHorizontal(from) == IsHorizontal(k.to);
            // A turn within the same axis keeps the user's 120 pixels. A turn to the other axis
            // has no distance to carry over and falls back to 75.
            const int32_t along = IsHorizontal(k.to) ? Form2->Left() - Form1->Left() : Form2->Top() - Form1->Top();
            EXPECT_EQ(along, sameAxis ? 120 : 75);
            const int32_t across = IsHorizontal(k.to) ? Form2->Top() - Form1->Top() : Form2->Left() - Form1->Left();
            // Indexed by the orientation's number; entry 0 is a filler, since no key in the table
            // leads there. From EdgeUp to EdgeDown the slider's offset goes from -10 + 7 = -3 to
            // exactly 0.
            const int32_t expectedAcross[] = {0, -10, 0, 0, 20};
            EXPECT_EQ(across, expectedAcross[k.to]);
        }
    }
}

// The window is held as a function because the case table is built before any program starts.
// Calling it after the start yields the form of the program then running.
struct ClampCase {
    std::string name;
    Orientation o;
    std::string fastStep;
    Positions start;
    ui::Form* (*window)();
    ui::Word key;
    ui::ShiftState shift;
    Positions expected;
};

ui::Form* Scale() { return Form1; }
ui::Form* Slider() { return Form2; }

// The order of steps shows in the far corner case: the scale moves and both windows are clamped,
// then the slider moves and is clamped again. The slider is first brought to 612 and then goes up
// one to 611, not ending at the limit itself. Moves that the orientation or Shift rules out leave
// even windows far off the screen alone, while a fast step of 0 still clamps.
TEST(ScenarioKeyboard, EveryKeyboardMoveClampsBothWindowsToTheScreen) {
    // Screen 1024 x 768.
    const std::vector<ClampCase> cases = {
        {"EdgeUp, Up at the top limit",
         EdgeUp,
         "5",
         {300, -22, 350, -32},
         Scale,
         ui::winapi::VK_UP,
         0,
         {300, -23, 350, -33}},
        {"EdgeUp, Up beyond the top limit",
         EdgeUp,
         "5",
         {300, -23, 350, -33},
         Scale,
         ui::winapi::VK_UP,
         0,
         {300, -23, 350, -33}},
        {"EdgeUp, dragged off the top left, Alt+Left on the slider",
         EdgeUp,
         "5",
         {-804, -443, 115, -453},
         Slider,
         ui::winapi::VK_LEFT,
         ui::ssAlt,
         {-4, -23, 114, -33}},
        {"EdgeRight, dragged off, Alt+Left moves and clamps nothing",
         EdgeRight,
         "5",
         {-804, -443, -804, -368},
         Slider,
         ui::winapi::VK_LEFT,
         ui::ssAlt,
         {-804, -443, -804, -368}},
        {"EdgeRight, dragged off, Alt+Up moves the slider and clamps both",
         EdgeRight,
         "5",
         {-804, -443, -804, -368},
         Slider,
         ui::winapi::VK_UP,
         ui::ssAlt,
         {-4, -23, -4, -23}},
        {"EdgeUp, off the far corner, Up clamps between the two moves",
         EdgeUp,
         "5",
         {4000, 5000, 4075, 4990},
         Scale,
         ui::winapi::VK_UP,
         0,
         {1014, 622, 1014, 611}},
        {"EdgeLeft, off the far corner, Left",
         EdgeLeft,
         "5",
         {4000, 5000, 4020, 5075},
         Scale,
         ui::winapi::VK_LEFT,
         0,
         {866, 739, 885, 739}},
        {"EdgeLeft, off the near corner, Right",
         EdgeLeft,
         "5",
         {-100, -100, -80, -25},
         Scale,
         ui::winapi::VK_RIGHT,
         0,
         {-34, -23, -13, -23}},
        {"EdgeDown, fast step 0 moves nothing but clamps",
         EdgeDown,
         "0",
         {-50, -50, -10, -50},
         Scale,
         ui::winapi::VK_LEFT,
         ui::ssCtrl,
         {-4, -23, -4, -23}},
        {"EdgeRight, fast step 0 on the slider",
         EdgeRight,
         "0",
         {-50, 900, -50, 900},
         Slider,
         ui::winapi::VK_DOWN,
         ui::ssCtrl | ui::ssAlt,
         {-4, 739, -4, 739}},
        {"Shift blocks the move and so the clamp",
         EdgeUp,
         "5",
         {-804, -443, 115, -453},
         Scale,
         ui::winapi::VK_DOWN,
         ui::ssShift,
         {-804, -443, 115, -453}},
    };
    for (const ClampCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFixture program;
        program.WriteSettings(File(Digit(c.o), "0", c.fastStep));
        program.Start();
        // Must follow the start, which places the windows itself.
        Place(c.start);
        program.Backend().KeyDown(*c.window(), c.key, c.shift);
        EXPECT_EQ(Now(), c.expected);
    }
}

TEST(ScenarioKeyboard, KeyboardMoveAfterADragOffTheScreenPullsBothWindowsBackInOneStep) {
    ProgramFixture program;
    program.Start();
    auto& backend = program.Backend();
    backend.MouseDown(*Form1, MouseButton::mbLeft, 200, 20);
    backend.SetCursorPos(-600, -400);
    backend.Tick();
    ReleaseOverScale(backend);
    // These two checks fix the starting point: -600 - 200 - 4 = -804 for the scale and -400 - 20 -
    // 33 = -453 for the slider.
    ASSERT_EQ(Form1->Left(), -804);
    ASSERT_EQ(Form2->Top(), -453);
    // The slider is not bound here, so the drag left its position along the axis on the screen.
    // The clamp has nothing to correct there and the key's single pixel is the whole change.
    const int32_t sliderLeft = Form2->Left();

    backend.KeyDown(*Form2, ui::winapi::VK_LEFT, ui::ssAlt);
    EXPECT_EQ(Now(), (Positions{-4, -23, sliderLeft - 1, -33}));
}

TEST(ScenarioKeyboard, KeysDuringADragMoveAtOnceButTheNextTickPutsTheScaleBackUnderTheCursor) {
    ProgramFixture program;
    program.Start();
    auto& backend = program.Backend();
    backend.MouseDown(*Form1, MouseButton::mbLeft, 200, 20);
    backend.SetCursorPos(500, 300);
    backend.Tick();
    const Positions following = Now();

    // The held button is part of the key's shift state; only Shift, Ctrl and Alt count.
    backend.KeyDown(*Form1, ui::winapi::VK_DOWN, ui::ssCtrl | ui::ssLeft);
    // Ctrl picks the fast step, 5 here, and Down is across the axis in EdgeUp, so both windows
    // drop by 5.
    EXPECT_EQ(Now(),
              (Positions{following.scaleLeft, following.scaleTop + 5, following.sliderLeft, following.sliderTop + 5}));
    // The tick computes positions from the cursor and the recorded grab, not from where the
    // windows are, so the 5 pixels are lost while the button is held.
    backend.Tick();
    EXPECT_EQ(Now(), following);

    // A turn during the drag: the next tick uses the new orientation's offsets.
    backend.KeyDown(*Form1, ui::winapi::VK_NUMPAD4);
    ASSERT_EQ(CurrentOrientation, EdgeLeft);
    backend.SetCursorPos(520, 310);
    backend.Tick();
    // The grab point (200, 20) recorded before the turn stays in use, giving a left edge of 520 -
    // 200 - 4 = 316. Only the slider's offset across the axis changes, from 10 above to 20 to the
    // right.
    EXPECT_EQ(Form1->Left(), 520 - 200 - 4);
    EXPECT_EQ(Form1->Top(), 310 - 20 - 23);
    EXPECT_EQ(Form2->Left(), Form1->Left() + 20);
}

}  // namespace
}  // namespace vemto::testing
