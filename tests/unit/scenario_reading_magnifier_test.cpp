// What the slider window reads and what both magnifiers show, tick by tick, with the windows placed
// as a user would leave them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_fixture.h"

namespace vemto::testing {
namespace {

std::string Digit(Orientation o) { return std::to_string(int(o)); }

// ---- reading --------------------------------------------------------------------------------------

struct ReadingCase {
    std::string units;
    std::string calibration;
    Orientation o;
    int32_t distance;  // of the measuring edge from the zero, along the scale
    std::string label1, label2;
    bool minusShown;
};

TEST(ScenarioReading, ReadingsByUnitsCalibrationAndOrientation) {
    // Across the axis the slider stands where the layout puts it: 10 above the scale's top in EdgeUp,
    // level in EdgeDown, at the scale's left in EdgeRight and 20 right of it in EdgeLeft; the hidden
    // label shows that distance.
    const std::vector<ReadingCase> cases = {
        {"0", "28", EdgeUp, 120, "120", "-10", false},
        {"0", "28", EdgeDown, -7, "-7", "0", false},
        {"0", "28", EdgeRight, -15, "0", "-15", false},
        {"0", "28", EdgeLeft, 300, "20", "300", false},
        {"1", "28", EdgeRight, -100, "0.0", "2.8", true},
        {"1", "28", EdgeRight, 100, "0.0", "2.8", false},
        {"1", "28", EdgeLeft, -100, "0.6", "2.8", true},
        {"1", "28", EdgeUp, -100, "-2.8", "0.3", false},
        {"1", "28", EdgeUp, -1, "-0.0", "0.3", false},
        {"1", "28", EdgeUp, 0, "0.0", "0.3", false},
        {"1", "25", EdgeDown, 50, "1.3", "0.0", false},
        {"1", "25", EdgeDown, 2, "0.1", "0.0", false},
        {"1", "25", EdgeDown, 1, "0.0", "0.0", false},
        {"1", "25", EdgeUp, -50, "-1.3", "0.3", false},
        {"1", "0", EdgeUp, 500, "0.0", "0.0", false},
        {"1", "0", EdgeLeft, -500, "0.0", "0.0", true},
        {"1", "", EdgeUp, 500, "0.0", "0.0", false},
        {"1", "", EdgeRight, -500, "0.0", "0.0", true},
        {"1", "ab", EdgeUp, 500, "0.0", "0.0", false},
        {"1", "ab", EdgeLeft, 500, "0.0", "0.0", false},
        {"1", "-5", EdgeUp, 100, "-0.5", "-0.1", false},
        {"1", "-5", EdgeRight, 100, "0.0", "-0.5", false},
        {"1", "-5", EdgeRight, -100, "0.0", "-0.5", true},
        // Any other text than "0" reads centimetres; the minus sign needs exactly "1".
        {"2", "28", EdgeLeft, -100, "0.6", "2.8", false},
        {"2", "28", EdgeUp, 100, "2.8", "0.3", false},
        {"2", "28", EdgeUp, -100, "-2.8", "0.3", false},
    };
    for (const ReadingCase& c : cases) {
        SCOPED_TRACE("Units " + c.units + ", Calibration \"" + c.calibration + "\", orientation " + Digit(c.o) +
                     ", distance " + std::to_string(c.distance));
        ProgramFixture program;
        program.WriteSettings(SettingsBytes({.restore = Digit(c.o), .units = c.units}));
        program.Start();
        // The dialog stores the calibration as typed, digits or not.
        Settings.Calibration = c.calibration;
        if (IsHorizontal(c.o)) {
            Form2->SetLeft(Form1->Left() + c.distance);
        } else {
            Form2->SetTop(Form1->Top() + c.distance);
        }
        program.Backend().Tick();

        EXPECT_EQ(Form2->Label1.Caption(), c.label1);
        EXPECT_EQ(Form2->Label2.Caption(), c.label2);
        EXPECT_EQ(Form2->Label3.Visible(), c.minusShown);
        EXPECT_EQ(Form2->Label3.Caption(), "-");
        EXPECT_EQ(Form2->Label1.Visible(), IsHorizontal(c.o));
        EXPECT_EQ(Form2->Label2.Visible(), IsVertical(c.o));
    }
}

TEST(ScenarioReading, AfterATurnTheNextTickShowsTheVerticalReadingAndTheHiddenOneKeepsUpdating) {
    ProgramFixture program;
    program.WriteSettings(SettingsBytes({.restore = "1", .units = "1"}));
    program.Start();
    auto& backend = program.Backend();
    Form2->SetLeft(Form1->Left() + 100);
    backend.Tick();
    ASSERT_EQ(Form2->Label1.Caption(), "2.8");
    ASSERT_TRUE(Form2->Label1.Visible());

    backend.KeyDown(*Form1, ui::winapi::VK_NUMPAD6);  // EdgeUp -> EdgeRight: 75 pixels below the zero
    EXPECT_TRUE(Form2->Label2.Visible());
    EXPECT_FALSE(Form2->Label1.Visible());
    backend.Tick();
    EXPECT_EQ(Form2->Label2.Caption(), "2.1");
    EXPECT_EQ(Form2->Label1.Caption(), "0.0");
    EXPECT_FALSE(Form2->Label3.Visible());

    // Dragged above the zero: the minus sign shows; the hidden horizontal reading follows too.
    const ui::Point grab{60, 50};
    backend.MouseDown(*Form2, ui::MouseButton::mbLeft, grab.x, grab.y);
    backend.SetCursorPos(0, Form1->Top() - 50 + grab.y + 23);
    backend.Tick();
    EXPECT_EQ(Form2->Top() - Form1->Top(), -50);
    EXPECT_EQ(Form2->Label2.Caption(), "1.4");
    EXPECT_TRUE(Form2->Label3.Visible());
    Form2->SetLeft(Form1->Left() - 10);
    backend.Tick();
    EXPECT_EQ(Form2->Label1.Caption(), "-0.3");
}

// ---- magnifiers -----------------------------------------------------------------------------------

// Releases the left button where the cursor is, over the scale window.
void ReleaseAt(ui::headless::HeadlessBackend& backend) {
    const ui::Point origin = Form1->ClientOrigin();
    backend.MouseUp(*Form1, ui::MouseButton::mbLeft, ui::winapi::GetCursorPos().x - origin.x,
                    ui::winapi::GetCursorPos().y - origin.y);
}

// A screen whose every pixel has a colour of its own.
uint32_t PatternAt(int32_t x, int32_t y) { return (uint32_t(x) << 12) | uint32_t(y); }

void PaintPattern(ui::Bitmap& screen) {
    for (int32_t y = 0; y < screen.Height(); ++y)
        for (int32_t x = 0; x < screen.Width(); ++x) screen.Set(x, y, PatternAt(x, y));
}

// The 20 x 20 patch centred on (cx, cy), each pixel a 3 x 3 block.
ui::Bitmap Enlarged(int32_t cx, int32_t cy) {
    ui::Bitmap view(60, 60);
    for (int32_t y = 0; y < 60; ++y)
        for (int32_t x = 0; x < 60; ++x) view.Set(x, y, PatternAt(cx - 10 + x / 3, cy - 10 + y / 3));
    return view;
}

struct MagnifierCase {
    std::string name;
    Orientation o;
    ui::Point scaleAt, sliderAt;          // window positions
    ui::Point scaleSource, sliderSource;  // expected patch centres on the screen
    ui::Point scaleView, sliderView;      // expected view corners in client coordinates
};

TEST(ScenarioMagnifier, EachViewIsTheThreefoldPatchAtItsSourcePointKeptOnTheScreen) {
    const std::vector<MagnifierCase> cases = {
        {"EdgeUp", EdgeUp, {100, 200}, {175, 190}, {106, 220}, {181, 220}, {3, 40}, {3, 50}},
        {"EdgeDown", EdgeDown, {100, 200}, {175, 200}, {106, 349}, {181, 349}, {3, 23}, {3, 23}},
        {"EdgeRight", EdgeRight, {100, 200}, {100, 275}, {230, 223}, {230, 298}, {23, 3}, {23, 3}},
        {"EdgeLeft", EdgeLeft, {100, 200}, {120, 275}, {131, 223}, {131, 298}, {70, 3}, {50, 3}},
        {"EdgeUp at the screen's top-left corner", EdgeUp, {-4, -23}, {71, -33}, {10, 10}, {77, 10}, {3, 40}, {3, 50}},
        {"EdgeDown off the bottom right",
         EdgeDown,
         {2000, 900},
         {2075, 900},
         {1014, 758},
         {1014, 758},
         {3, 23},
         {3, 23}},
        {"EdgeLeft off the top left", EdgeLeft, {-200, -300}, {-180, -100}, {10, 10}, {10, 10}, {70, 3}, {50, 3}},
        {"EdgeRight at the right edge", EdgeRight, {897, 400}, {897, 500}, {1014, 423}, {1014, 523}, {23, 3}, {23, 3}},
        {"EdgeUp, the slider at the zero: both views the same patch",
         EdgeUp,
         {300, 300},
         {300, 290},
         {306, 320},
         {306, 320},
         {3, 40},
         {3, 50}},
    };
    for (const MagnifierCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFixture program;
        program.WriteSettings(SettingsBytes({.restore = Digit(c.o)}));
        auto& backend = program.Backend();
        PaintPattern(backend.ScreenPixels());
        program.Start();
        Form1->SetLeft(c.scaleAt.x);
        Form1->SetTop(c.scaleAt.y);
        Form2->SetLeft(c.sliderAt.x);
        Form2->SetTop(c.sliderAt.y);
        backend.Tick();

        const ui::headless::DrawnPixels* scale = backend.Drawn(*Form1, c.scaleView.x, c.scaleView.y);
        const ui::headless::DrawnPixels* slider = backend.Drawn(*Form2, c.sliderView.x, c.sliderView.y);
        ASSERT_NE(scale, nullptr);
        ASSERT_NE(slider, nullptr);
        EXPECT_TRUE(scale->pixels == Enlarged(c.scaleSource.x, c.scaleSource.y));
        EXPECT_TRUE(slider->pixels == Enlarged(c.sliderSource.x, c.sliderSource.y));
        if (c.scaleSource == c.sliderSource) {
            EXPECT_TRUE(scale->pixels == slider->pixels);
        }
    }
}

TEST(ScenarioMagnifier, ViewsShowTheLiveScreenAndThePositionsBeforeTheTicksMove) {
    ProgramFixture program;
    auto& backend = program.Backend();
    PaintPattern(backend.ScreenPixels());
    program.Start();
    Form1->SetLeft(100);
    Form1->SetTop(200);
    Form2->SetLeft(175);
    Form2->SetTop(190);
    backend.Tick();

    // The screen changes under the patch: the next tick shows it.
    backend.ScreenPixels().Set(106, 220, 0xABCDEF);
    backend.Tick();
    ui::Bitmap expected = Enlarged(106, 220);
    for (int32_t y = 30; y < 33; ++y)
        for (int32_t x = 30; x < 33; ++x) expected.Set(x, y, 0xABCDEF);
    ASSERT_NE(backend.Drawn(*Form1, 3, 40), nullptr);
    EXPECT_TRUE(backend.Drawn(*Form1, 3, 40)->pixels == expected);
    backend.ScreenPixels().Set(106, 220, PatternAt(106, 220));

    // A drag: the tick draws from where the scale was, then moves it.
    backend.MouseDown(*Form1, ui::MouseButton::mbLeft, 200, 20);
    backend.SetCursorPos(600, 400);
    backend.Tick();
    EXPECT_TRUE(backend.Drawn(*Form1, 3, 40)->pixels == Enlarged(106, 220));
    EXPECT_EQ(Form1->Left(), 600 - 200 - 4);
    backend.Tick();
    EXPECT_TRUE(backend.Drawn(*Form1, 3, 40)->pixels == Enlarged(600 - 200 - 4 + 6, 400 - 20 - 23 + 20));

    ReleaseAt(backend);

    // The slider's tick too: its view first, then the drag, then the reading.
    backend.MouseDown(*Form2, ui::MouseButton::mbLeft, 40, 60);
    const int32_t sliderLeft = Form2->Left();
    backend.SetCursorPos(ui::winapi::GetCursorPos().x + 50, ui::winapi::GetCursorPos().y);
    backend.Tick();
    EXPECT_TRUE(backend.Drawn(*Form2, 3, 50)->pixels == Enlarged(sliderLeft + 6, Form2->Top() + 30));
    EXPECT_EQ(Form2->Left(), sliderLeft + 50);
    EXPECT_EQ(Form2->Label1.Caption(), std::to_string(Form2->Left() - Form1->Left()));
    backend.Tick();
    EXPECT_TRUE(backend.Drawn(*Form2, 3, 50)->pixels == Enlarged(sliderLeft + 50 + 6, Form2->Top() + 30));

    // Hidden windows read nothing of the screen: nobody sees their views.
    backend.KeyDown(*Form1, ui::winapi::VK_ESCAPE);
    const int drawn = backend.DrawCount(*Form2);
    const int reads = backend.ScreenReads();
    backend.Tick();
    EXPECT_EQ(backend.DrawCount(*Form2), drawn);
    EXPECT_EQ(backend.ScreenReads(), reads);
}

TEST(ScenarioMagnifier, NothingIsDrawnWhileNoOrientationIsChosen) {
    ProgramFixture program;
    program.WriteSettings(SettingsBytes({.restore = "7"}));
    program.Start();
    auto& backend = program.Backend();
    backend.Tick(3);
    EXPECT_EQ(backend.DrawCount(*Form1), 0);
    EXPECT_EQ(backend.DrawCount(*Form2), 0);

    backend.KeyDown(*Form1, ui::winapi::VK_NUMPAD2);
    backend.Tick();
    EXPECT_EQ(backend.DrawCount(*Form1), 1);
    EXPECT_EQ(backend.DrawCount(*Form2), 1);
    EXPECT_NE(backend.Drawn(*Form1, 3, 23), nullptr);
}

}  // namespace
}  // namespace vemto::testing
