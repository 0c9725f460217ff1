// The windows where they really are: moved by a window manager, on a desktop of several monitors, on
// a desktop that shrinks while the program runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_fixture.h"

namespace vemto::testing {
namespace {

std::string File(Orientation o, const std::string& sliderBound = "0") {
    return SettingsBytes({.restore = std::to_string(int(o)), .sliderBound = sliderBound});
}

// Across the axis the slider stands this far from the scale window's corner (its top in the
// horizontal orientations, its left in the vertical ones): on the graduated edge.
int32_t CrossOffset(Orientation o) {
    switch (o) {
        case EdgeUp: return -10;
        case EdgeLeft: return 20;
        default: return 0;
    }
}

int32_t SliderAcross() {
    return IsHorizontal(CurrentOrientation) ? Form2->Top() - Form1->Top() : Form2->Left() - Form1->Left();
}
int32_t SliderAlong() {
    return IsHorizontal(CurrentOrientation) ? Form2->Left() - Form1->Left() : Form2->Top() - Form1->Top();
}

// ---- moves by the window manager -------------------------------------------------------------------

TEST(ScenarioWindowManager, ScaleMovedByTheManagerTakesTheSliderAlongAsADragDoes) {
    for (const Orientation o : {EdgeUp, EdgeDown, EdgeRight, EdgeLeft}) {
        for (const std::string bound : {"0", "1"}) {
            for (const ui::SystemMove how : {ui::SystemMove::Moved, ui::SystemMove::Held}) {
                SCOPED_TRACE("orientation " + std::to_string(int(o)) + ", SliderBound " + bound +
                             (how == ui::SystemMove::Held ? ", held" : ", moved"));
                ProgramFixture program;
                program.WriteSettings(File(o, bound));
                program.Start();
                auto& backend = program.Backend();
                const int32_t sliderLeft = Form2->Left(), sliderTop = Form2->Top();
                const int32_t along = SliderAlong();

                backend.MoveByWindowManager(*Form1, 300, 420, how);

                EXPECT_EQ(Form1->Left(), 300);
                EXPECT_EQ(Form1->Top(), 420);
                EXPECT_EQ(SliderAcross(), CrossOffset(o));
                if (bound == "1") {
                    EXPECT_EQ(SliderAlong(), along);  // it keeps its distance from the zero
                } else if (IsHorizontal(o)) {
                    EXPECT_EQ(Form2->Left(), sliderLeft);  // it stays put on the screen
                } else {
                    EXPECT_EQ(Form2->Top(), sliderTop);
                }
            }
        }
    }
}

TEST(ScenarioWindowManager, AfterAManagerMoveTheKeysAndTheReadingStartFromTheRealPlace) {
    ProgramFixture program;
    program.WriteSettings(File(EdgeUp));
    program.Start();
    auto& backend = program.Backend();
    const int32_t sliderLeft = Form2->Left();

    backend.MoveByWindowManager(*Form1, 500, 300);
    backend.KeyDown(*Form1, ui::winapi::VK_RIGHT);
    EXPECT_EQ(Form1->Left(), 501);
    EXPECT_EQ(Form1->Top(), 300);
    EXPECT_EQ(Form2->Top(), 290);
    backend.Tick();
    EXPECT_EQ(Form2->Label1.Caption(), std::to_string(sliderLeft - 501));
}

TEST(ScenarioWindowManager, SliderMovedAcrossByTheManagerGoesBackOntoTheEdgeOrTakesTheScaleAlongWhenHeld) {
    for (const Orientation o : {EdgeUp, EdgeDown, EdgeRight, EdgeLeft}) {
        SCOPED_TRACE("orientation " + std::to_string(int(o)));
        ProgramFixture program;
        program.WriteSettings(File(o));
        program.Start();
        auto& backend = program.Backend();

        // Moved on its own, 40 along and 25 across: along stays, across it is back on the edge.
        const int32_t along = SliderAlong();
        const int32_t dx = IsHorizontal(o) ? 40 : 25, dy = IsHorizontal(o) ? 25 : 40;
        backend.MoveByWindowManager(*Form2, Form2->Left() + dx, Form2->Top() + dy);
        EXPECT_EQ(SliderAlong(), along + 40);
        EXPECT_EQ(SliderAcross(), CrossOffset(o));

        // Held off the edge when the program asked (a manager that keeps windows below the screen's
        // top or a panel): followed, not argued with, and the scale comes along across the axis so that
        // the needle still crosses the bar. Along the axis the slider's place is the reading.
        const int32_t scaleLeft = Form1->Left(), scaleTop = Form1->Top();
        const int32_t sliderLeft = Form2->Left(), sliderTop = Form2->Top();
        backend.MoveByWindowManager(*Form2, sliderLeft + dx, sliderTop + dy, ui::SystemMove::Held);
        EXPECT_EQ(Form2->Left(), sliderLeft + dx);
        EXPECT_EQ(Form2->Top(), sliderTop + dy);
        EXPECT_EQ(SliderAcross(), CrossOffset(o));
        EXPECT_EQ(Form1->Left(), IsVertical(o) ? scaleLeft + 25 : scaleLeft);
        EXPECT_EQ(Form1->Top(), IsHorizontal(o) ? scaleTop + 25 : scaleTop);
    }
}

// Pushed to the top with Ctrl+Up, the scale's Top is -23 and the slider's -33 (EdgeUp): its needle
// above the screen. A manager that keeps windows on the screen holds the slider level with the top;
// the scale then lies 10 below it, and the next keys start from there.
TEST(ScenarioWindowManager, AtTheTopEdgeAManagerHoldingTheSliderTakesTheScaleDownWithIt) {
    ProgramFixture program;
    program.WriteSettings(File(EdgeUp));
    program.Start();
    auto& backend = program.Backend();
    const int32_t scaleLeft = Form1->Left(), sliderLeft = Form2->Left();
    // Enough fast steps of 5 to reach the limit from where the scale starts, and one more.
    const int32_t steps = (Form1->Top() + 23) / 5 + 2;
    for (int32_t i = 0; i < steps; ++i) backend.KeyDown(*Form1, ui::winapi::VK_UP, ui::ssCtrl);
    ASSERT_EQ(Form1->Top(), -23);
    ASSERT_EQ(Form2->Top(), -33);
    backend.Tick();
    const std::string reading = Form2->Label1.Caption();

    backend.MoveByWindowManager(*Form2, Form2->Left(), -23, ui::SystemMove::Held);
    EXPECT_EQ(Form1->Top(), -13);
    EXPECT_EQ(Form2->Top(), -23);
    EXPECT_EQ(Form1->Left(), scaleLeft);
    EXPECT_EQ(Form2->Left(), sliderLeft);
    backend.Tick();
    EXPECT_EQ(Form2->Label1.Caption(), reading);

    backend.KeyDown(*Form1, ui::winapi::VK_DOWN, ui::ssCtrl);
    EXPECT_EQ(Form1->Top(), -8);
    EXPECT_EQ(Form2->Top(), -18);
}

// ---- the desktop of every monitor ------------------------------------------------------------------

TEST(ScenarioDesktop, KeysClampToTheWholeDesktopWhereverItsCornerLies) {
    struct Case {
        std::string name;
        std::vector<ui::Rect> monitors;
        ui::Rect desktop;
    };
    const std::vector<Case> cases = {
        {"a second monitor right of the first", {{0, 0, 1024, 768}, {1024, 0, 1280, 1024}}, {0, 0, 2304, 1024}},
        {"a second monitor left of and above the first",
         {{0, 0, 1024, 768}, {-1280, -200, 1280, 1024}},
         {-1280, -200, 2304, 1024}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFixture program;
        program.WriteSettings(File(EdgeUp));
        program.Backend().SetMonitors(c.monitors);
        program.Start();
        auto& backend = program.Backend();
        const int32_t right = c.desktop.left + c.desktop.width, bottom = c.desktop.top + c.desktop.height;

        // Far past the bottom right corner: EdgeUp keeps the scale within W - 10, H - 146 and the slider
        // 10 above it, now of the desktop.
        Form1->SetLeft(right + 500);
        Form1->SetTop(bottom + 500);
        Form2->SetTop(bottom + 500);
        backend.KeyDown(*Form1, ui::winapi::VK_DOWN);
        EXPECT_EQ(Form1->Left(), right - 10);
        EXPECT_EQ(Form1->Top(), bottom - 146);
        EXPECT_EQ(Form2->Top(), bottom - 156);

        // Far past the top left corner: -4, -23 from the desktop's corner.
        Form1->SetLeft(c.desktop.left - 500);
        Form1->SetTop(c.desktop.top - 500);
        Form2->SetLeft(c.desktop.left - 400);
        Form2->SetTop(c.desktop.top - 400);
        backend.KeyDown(*Form1, ui::winapi::VK_UP);
        EXPECT_EQ(Form1->Left(), c.desktop.left - 4);
        EXPECT_EQ(Form1->Top(), c.desktop.top - 23);
        EXPECT_EQ(Form2->Left(), c.desktop.left - 4);
        EXPECT_EQ(Form2->Top(), c.desktop.top - 33);
    }
}

TEST(ScenarioDesktop, TheMagnifierLooksAtTheSecondMonitorAndShowsBlackWhereNoMonitorIs) {
    // 1024 x 768 and, right of it, 1024 x 600: below the second monitor lies a strip no monitor shows.
    ProgramFixture program;
    program.WriteSettings(File(EdgeUp));
    auto& backend = program.Backend();
    backend.SetMonitors({{0, 0, 1024, 768}, {1024, 0, 1024, 600}});
    ui::Bitmap& screen = backend.ScreenPixels();
    for (int32_t y = 0; y < screen.Height(); ++y)
        for (int32_t x = 0; x < screen.Width(); ++x) screen.Set(x, y, 0x808080u + uint32_t(x % 7));
    program.Start();

    // EdgeUp takes its patch around (Left + 6, Top + 20).
    Form1->SetLeft(1500 - 6);
    Form1->SetTop(300 - 20);
    backend.Tick();
    const ui::headless::DrawnPixels* view = backend.Drawn(*Form1, 3, 40);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->pixels.At(0, 0), 0x808080u + uint32_t((1500 - 10) % 7));

    // Centred on the second monitor's bottom edge (y 600): the upper half shows it, the lower half black.
    Form1->SetTop(600 - 20);
    backend.Tick();
    view = backend.Drawn(*Form1, 3, 40);
    ASSERT_NE(view, nullptr);
    for (int32_t y = 0; y < 60; ++y) {
        const uint32_t expected = y < 30 ? 0x808080u + uint32_t((1500 - 10) % 7) : 0u;
        EXPECT_EQ(view->pixels.At(0, y), expected) << "view row " << y;
    }
}

TEST(ScenarioDesktop, ASmallerDesktopBringsBothWindowsBackAtTheNextPaint) {
    ProgramFixture program;
    program.WriteSettings(File(EdgeRight));
    auto& backend = program.Backend();
    backend.SetMonitors({{0, 0, 1024, 768}, {1024, 0, 1024, 768}});
    program.Start();
    Form1->SetLeft(1800);
    Form1->SetTop(600);
    Form2->SetLeft(1800);
    Form2->SetTop(900);

    backend.SetScreenSize(1024, 768);
    backend.Expose(*Form1);

    // EdgeRight: left within -4 .. W - 127, top within -23 .. H - 29, for both windows.
    EXPECT_EQ(Form1->Left(), 1024 - 127);
    EXPECT_EQ(Form1->Top(), 600);
    EXPECT_EQ(Form2->Left(), 1024 - 127);
    EXPECT_EQ(Form2->Top(), 768 - 29);
}

}  // namespace
}  // namespace vemto::testing
