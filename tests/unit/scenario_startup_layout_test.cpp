// The program started and turned as a user would: the start orientation and its layout, the menu
// commands that turn the scale, a new screen width, the Windows XP outlines and the slider's colour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/region.h"
#include "program_fixture.h"
#include "scale/shapes.h"

namespace vemto::testing {
namespace {

// Where the window system puts the first two windows of the program (the headless cascade).
constexpr int32_t kScaleStartLeft = 40;
constexpr int32_t kScaleStartTop = 40;
constexpr int32_t kSliderStartLeft = 70;
constexpr int32_t kSliderStartTop = 70;

std::string File(const std::string& s11, const std::string& s12 = "0", const std::string& s31 = "0",
                 const std::string& s32 = "0") {
    return SettingsBytes({.restore = s11, .fullLength = s12, .zeroLine = s31, .sliderColor = s32});
}

ui::PixelMask Outline(const SliderShape& shape) { return ui::RasterizePolygon(shape.data(), shape.size()); }
ui::PixelMask Outline(const ScaleShape& shape) { return ui::RasterizePolygon(shape.data(), shape.size()); }

bool Shows(const ui::Image& picture) { return picture.Visible(); }

// ---- start-up in each orientation --------------------------------------------------------------

struct StartCase {
    std::string s11;
    Orientation orientation;
    // The first layout, from the scale window's own place (L, T).
    int32_t sliderLeftFromL, sliderTopFromT;
    bool horizontal;
    int picture;          // 1..4: Image1..Image4
    int marker;           // 5..8: Image5..Image8
    ui::Point zeroLabel;  // the scale's "0"
    bool n1Enabled, n4Enabled;
};

const std::vector<StartCase> kStartCases = {
    {"0", EdgeUp, 75, -10, true, 1, 5, {23, 98}, true, false},
    {"1", EdgeUp, 75, -10, true, 1, 5, {23, 98}, true, false},
    {"2", EdgeDown, 75, 0, true, 2, 6, {23, 4}, true, false},
    {"3", EdgeRight, 0, 75, false, 3, 8, {8, 22}, false, true},
    {"4", EdgeLeft, 20, 75, false, 4, 7, {133, 22}, false, true},
};

TEST(ScenarioStartup, EachRestoredOrientationShapesTheSliderAtCreationAndLaysOutBothWindows) {
    for (const StartCase& c : kStartCases) {
        for (const std::string s31 : {"0", "1"}) {
            // The long scale resizes the window during its own first layout.
            const std::string s12 = s31 == "0" ? "0" : "1";
            SCOPED_TRACE(::testing::Message() << "S11 " << c.s11 << ", S12 " << s12 << ", S31 " << s31);
            ProgramFixture program;
            program.WriteSettings(File(c.s11, s12, s31));
            program.CreateWindows();

            // The slider window shows its start shape from its creation, before any layout.
            EXPECT_EQ(CurrentOrientation, OrientationNone);
            ASSERT_NE(Form2->Shape(), nullptr);
            EXPECT_EQ(*Form2->Shape(), Outline(kDesignedSliderShapes[c.orientation]));
            EXPECT_TRUE(Form2->Visible());
            EXPECT_EQ(Form1->Shape(), nullptr);
            const int32_t L = Form1->Left();
            const int32_t T = Form1->Top();

            program.RunMessageLoop();
            EXPECT_EQ(CurrentOrientation, c.orientation);
            EXPECT_EQ(PreviousOrientation, c.orientation);
            ASSERT_NE(Form1->Shape(), nullptr);
            EXPECT_EQ(*Form1->Shape(), Outline(kDesignedScaleShapes[c.orientation]));
            EXPECT_EQ(*Form2->Shape(), Outline(kDesignedSliderShapes[c.orientation]));

            // The scale window keeps its place, EdgeLeft included; the slider stands 75 along.
            EXPECT_EQ(Form1->Left(), L);
            EXPECT_EQ(Form1->Top(), T);
            EXPECT_EQ(Form2->Left(), L + c.sliderLeftFromL);
            EXPECT_EQ(Form2->Top(), T + c.sliderTopFromT);

            if (c.horizontal) {
                EXPECT_EQ(Form1->Height(), 158);
                EXPECT_EQ(Form1->ClientWidth(), s12 == "0" ? 500 : 1024);
            } else {
                EXPECT_EQ(Form1->ClientHeight(), 400);
                EXPECT_EQ(Form1->Width(), 165);
            }
            const ui::Image* pictures[] = {&Form1->Image1, &Form1->Image2, &Form1->Image3, &Form1->Image4};
            for (int k = 1; k <= 4; ++k) EXPECT_EQ(Shows(*pictures[k - 1]), k == c.picture) << "Image" << k;
            const ui::Image* markers[] = {&Form1->Image5, &Form1->Image6, &Form1->Image7, &Form1->Image8};
            for (int k = 5; k <= 8; ++k) EXPECT_EQ(Shows(*markers[k - 5]), s31 != "0" && k == c.marker) << "Image" << k;

            EXPECT_EQ(Form1->Label1.Left(), c.zeroLabel.x);
            EXPECT_EQ(Form1->Label1.Top(), c.zeroLabel.y);
            EXPECT_EQ(Form1->N1.Enabled(), c.n1Enabled);
            EXPECT_EQ(Form1->N4.Enabled(), c.n4Enabled);
            EXPECT_TRUE(Form1->N2.Enabled());

            EXPECT_EQ(Form2->Label1.Visible(), c.horizontal);
            EXPECT_EQ(Form2->Label2.Visible(), !c.horizontal);
            if (c.orientation == EdgeUp) {
                EXPECT_EQ(Form2->Label1.Top(), 112);
            }
            if (c.orientation == EdgeDown) {
                EXPECT_EQ(Form2->Label1.Top(), 8);
            }
            if (c.orientation == EdgeRight) {
                EXPECT_EQ(Form2->Label2.Left(), 0);
                EXPECT_EQ(Form2->Label3.Left(), 5);
            }
            if (c.orientation == EdgeLeft) {
                EXPECT_EQ(Form2->Label2.Left(), 112);
                EXPECT_EQ(Form2->Label3.Left(), 117);
            }
        }
    }
}

TEST(ScenarioStartup, UnknownRestoredOrientationChoosesNoneAndTheLayoutOnlyRepaints) {
    ProgramFixture program;
    program.WriteSettings(File("7"));
    program.Start();

    EXPECT_EQ(CurrentOrientation, OrientationNone);
    EXPECT_EQ(PreviousOrientation, OrientationNone);
    EXPECT_EQ(Form1->Shape(), nullptr);
    EXPECT_EQ(Form2->Shape(), nullptr);
    EXPECT_EQ(Form1->Left(), kScaleStartLeft);
    EXPECT_EQ(Form1->Top(), kScaleStartTop);
    EXPECT_EQ(Form1->Width(), 508);
    EXPECT_EQ(Form1->Height(), 158);
    EXPECT_EQ(Form2->Left(), kSliderStartLeft);
    EXPECT_EQ(Form2->Top(), kSliderStartTop);
    // As designed until the first layout: EdgeUp picture and the label show.
    EXPECT_TRUE(Form1->Image1.Visible());
    EXPECT_TRUE(Form1->Label1.Visible());

    // The orientation menu commands do nothing from here but repaint.
    const int paints = program.Backend().PaintCount(*Form2);
    for (ui::MenuItem* item : {&Form1->N1, &Form1->N2}) {
        program.Backend().ChooseMenuItem(*item);
        EXPECT_EQ(CurrentOrientation, OrientationNone);
        EXPECT_EQ(Form1->Shape(), nullptr);
        EXPECT_EQ(Form2->Left(), kSliderStartLeft);
    }
    Form1->N4Click();  // disabled in the menu; its handler changes nothing either
    EXPECT_EQ(CurrentOrientation, OrientationNone);
    EXPECT_EQ(program.Backend().PaintCount(*Form2), paints + 3);

    // The rectangular window can still be dragged; with no orientation the slider is not carried.
    auto& backend = program.Backend();
    backend.MouseDown(*Form1, ui::MouseButton::mbLeft, 100, 50);
    backend.SetCursorPos(400, 300);
    backend.Tick();
    backend.MouseUp(*Form1, ui::MouseButton::mbLeft, 100, 50);
    EXPECT_EQ(Form1->Left(), 400 - 100 - 4);
    EXPECT_EQ(Form1->Top(), 300 - 50 - 23);
    EXPECT_EQ(Form2->Left(), kSliderStartLeft);
    EXPECT_EQ(Form2->Top(), kSliderStartTop);
    Form1->SetLeft(kScaleStartLeft);
    Form1->SetTop(kScaleStartTop);

    // A keypad key is the way out: the first real layout, from no orientation.
    program.Backend().KeyDown(*Form1, ui::winapi::VK_NUMPAD4);
    EXPECT_EQ(CurrentOrientation, EdgeLeft);
    EXPECT_EQ(Form1->Left(), kScaleStartLeft);
    EXPECT_EQ(Form2->Left(), kScaleStartLeft + 20);
    EXPECT_EQ(Form2->Top(), kScaleStartTop + 75);
}

TEST(ScenarioStartup, FullLengthGivesTheLongScaleAndAChangeTakesEffectAtTheNextHorizontalLayout) {
    ProgramFixture program;
    program.WriteSettings(File("2", "1"));
    program.Start();
    EXPECT_EQ(Form1->ClientWidth(), 1024);
    EXPECT_EQ(Form1->Height(), 158);

    Settings.FullLength = "0";
    EXPECT_EQ(Form1->ClientWidth(), 1024);
    program.Backend().ChooseMenuItem(Form1->N2);  // to EdgeLeft: the vertical size
    EXPECT_EQ(Form1->ClientHeight(), 400);
    EXPECT_EQ(Form1->Width(), 165);
    program.Backend().ChooseMenuItem(Form1->N2);  // back to EdgeUp
    EXPECT_EQ(Form1->ClientWidth(), 500);

    Settings.FullLength = "7";
    program.Backend().ChooseMenuItem(Form1->N1);
    EXPECT_EQ(Form1->ClientWidth(), 1024);
}

// ---- the orientation commands ------------------------------------------------------------------

struct TurnCase {
    std::string s11;
    enum Command { N1, N4, N2 } command;
    // A disabled item cannot be chosen; its handler is then called directly.
    bool enabledInMenu;
    Orientation after;
    // Expected with the scale window at (L, T) = (40, 40) and the slider 120 along the scale.
    int32_t scaleLeft, sliderLeft, sliderTop;
};

// The slider stands 120 pixels from the zero before each command, and 7 pixels off its edge across
// the axis, so a layout that runs can be told from one that does not.
const std::vector<TurnCase> kTurnCases = {
    {"1", TurnCase::N1, true, EdgeDown, 40, 160, 40},
    {"2", TurnCase::N1, true, EdgeUp, 40, 160, 30},
    {"3", TurnCase::N4, true, EdgeLeft, 10, 30, 160},
    {"4", TurnCase::N4, true, EdgeRight, 70, 70, 160},
    {"1", TurnCase::N2, true, EdgeLeft, 10, 30, 115},
    {"2", TurnCase::N2, true, EdgeLeft, 10, 30, 115},
    {"3", TurnCase::N2, true, EdgeUp, 40, 115, 30},
    {"4", TurnCase::N2, true, EdgeUp, 70, 145, 30},
    // The other axis's flip: disabled in the menu; its handler keeps the orientation but lays out.
    {"3", TurnCase::N1, false, EdgeRight, 40, 40, 160},
    {"4", TurnCase::N1, false, EdgeLeft, 40, 60, 160},
    {"1", TurnCase::N4, false, EdgeUp, 40, 160, 30},
    {"2", TurnCase::N4, false, EdgeDown, 40, 160, 40},
};

TEST(ScenarioLayout, OrientationCommandsCarryBothWindowsOver) {
    for (const TurnCase& c : kTurnCases) {
        SCOPED_TRACE("S11 " + c.s11 + ", command " + std::to_string(int(c.command)));
        ProgramFixture program;
        program.WriteSettings(File(c.s11));
        program.Start();
        ASSERT_EQ(Form1->Left(), 40);
        ASSERT_EQ(Form1->Top(), 40);
        if (IsHorizontal(CurrentOrientation)) {
            Form2->SetLeft(Form1->Left() + 120);
            Form2->SetTop(Form2->Top() + 7);
        } else {
            Form2->SetTop(Form1->Top() + 120);
            Form2->SetLeft(Form2->Left() + 7);
        }

        ui::MenuItem& item = c.command == TurnCase::N1 ? Form1->N1 : c.command == TurnCase::N4 ? Form1->N4 : Form1->N2;
        EXPECT_EQ(item.Enabled(), c.enabledInMenu);
        if (c.enabledInMenu) {
            program.Backend().ChooseMenuItem(item);
        } else {
            if (c.command == TurnCase::N1) Form1->N1Click();
            if (c.command == TurnCase::N4) Form1->N4Click();
        }

        EXPECT_EQ(CurrentOrientation, c.after);
        EXPECT_EQ(PreviousOrientation, c.after);
        EXPECT_EQ(Form1->Left(), c.scaleLeft);
        EXPECT_EQ(Form1->Top(), 40);
        EXPECT_EQ(Form2->Left(), c.sliderLeft);
        EXPECT_EQ(Form2->Top(), c.sliderTop);
        EXPECT_EQ(Form1->N1.Enabled(), IsHorizontal(c.after));
        EXPECT_EQ(Form1->N4.Enabled(), IsVertical(c.after));
        EXPECT_EQ(*Form1->Shape(), Outline(kDesignedScaleShapes[c.after]));
        EXPECT_EQ(*Form2->Shape(), Outline(kDesignedSliderShapes[c.after]));
    }
}

TEST(ScenarioLayout, TurningToEdgeLeftAndBackThroughTheContextMenuReturnsToTheFirstLeft) {
    ProgramFixture program;
    program.Start();
    const int32_t L = Form1->Left();
    const int32_t T = Form1->Top();
    auto& backend = program.Backend();

    auto chooseFromContextMenu = [&](ui::MenuItem& item) {
        backend.MouseDown(*Form1, ui::MouseButton::mbRight, 200, 20);
        backend.MouseUp(*Form1, ui::MouseButton::mbRight, 200, 20);
        ASSERT_TRUE(backend.OpenMenu().has_value());
        ASSERT_EQ(backend.OpenMenu()->menu, &Form1->PopupMenu1);
        backend.ChooseMenuItem(item);
    };

    chooseFromContextMenu(Form1->N2);
    EXPECT_EQ(CurrentOrientation, EdgeLeft);
    EXPECT_EQ(Form1->Left(), L - 30);
    EXPECT_EQ(Form2->Left(), L - 10);
    EXPECT_EQ(Form2->Top(), T + 75);

    chooseFromContextMenu(Form1->N2);
    EXPECT_EQ(CurrentOrientation, EdgeUp);
    EXPECT_EQ(Form1->Left(), L);
    EXPECT_EQ(Form1->Top(), T);
    EXPECT_EQ(Form2->Left(), L + 75);
    EXPECT_EQ(Form2->Top(), T - 10);
}

// ---- a new screen --------------------------------------------------------------------------------

TEST(ScenarioLayout, NewScreenWidthLaysOutOnceAtTheNextPaintAndHeightAloneDoesNot) {
    struct ScreenCase {
        int32_t width, height;
        bool laysOut;
    };
    for (const ScreenCase c : {ScreenCase{1280, 768, true}, ScreenCase{800, 600, true}, ScreenCase{1024, 600, false},
                               ScreenCase{1024, 1024, false}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        ProgramFixture program;
        program.WriteSettings(File("4"));
        program.Start();
        auto& backend = program.Backend();
        const int32_t L = Form1->Left();
        // The slider off its edge and 50 along: a layout puts it back across, keeps it along.
        Form2->SetLeft(L + 3);
        Form2->SetTop(Form1->Top() + 50);

        backend.SetScreenSize(c.width, c.height);
        EXPECT_EQ(Form2->Left(), L + 3);  // nothing before the paint
        const int sliderPaints = backend.PaintCount(*Form2);
        backend.Expose(*Form1);

        EXPECT_EQ(backend.PaintCount(*Form2), sliderPaints + (c.laysOut ? 1 : 0));
        EXPECT_EQ(Form1->Left(), L);  // re-applying the orientation never shifts the scale
        EXPECT_EQ(Form2->Left(), c.laysOut ? L + 20 : L + 3);
        EXPECT_EQ(Form2->Top(), Form1->Top() + 50);
        EXPECT_EQ(LastScreenWidth, c.width);

        // Painted again on the same screen: nothing more.
        backend.Expose(*Form1);
        EXPECT_EQ(backend.PaintCount(*Form2), sliderPaints + (c.laysOut ? 1 : 0));
    }
}

// ---- the Windows XP outlines ---------------------------------------------------------------------

TEST(ScenarioLayout, WindowsXpMovesTheTopEdgesOfTheOutlinesDown) {
    struct PixelCase {
        std::string s11;
        bool scaleWindow;
        ui::Point pixel;  // window coordinates
        bool inOutlineElsewhere, inOutlineOnXp;
    };
    const std::vector<PixelCase> cases = {
        {"1", true, {10, 23}, true, false},  // EdgeUp scale: top edge 23 -> 24
        {"1", true, {10, 24}, true, true},
        {"2", true, {30, 23}, true, false},    // EdgeDown scale: box top 23 -> 24
        {"2", true, {100, 146}, false, true},  // EdgeDown scale: bar bottom 146 -> 147
        {"3", true, {50, 23}, true, false},    // EdgeRight scale: top 23 -> 24
        {"4", true, {100, 23}, true, false},   // EdgeLeft scale: top 23 -> 24
        {"1", false, {4, 23}, true, false},    // EdgeUp slider: needle tip top 23 -> 24
        {"2", false, {30, 23}, true, false},   // EdgeDown slider: top 23 -> 24
        {"3", false, {130, 23}, true, false},  // EdgeRight slider: tip 23..24 -> 24..25
        {"3", false, {130, 24}, false, true},
        {"4", false, {8, 23}, true, false},  // EdgeLeft slider: tip 23..24 -> 24..25
        {"4", false, {8, 24}, false, true},
    };
    struct VersionCase {
        ui::OsVersion version;
        bool xp;
    };
    constexpr auto kNt = ui::OsFamily::WindowsNt;
    const VersionCase versions[] = {{{kNt, 5, 1}, true},
                                    {{kNt, 5, 0}, false},
                                    {{kNt, 6, 1}, false},
                                    {{ui::OsFamily::Windows9x, 5, 1}, false},
                                    {{kNt, 10, 0}, false}};
    for (const VersionCase& v : versions) {
        for (const PixelCase& c : cases) {
            SCOPED_TRACE("version " + std::to_string(int(v.version.family)) + "." + std::to_string(v.version.major) +
                         "." + std::to_string(v.version.minor) + ", S11 " + c.s11 +
                         (c.scaleWindow ? " scale" : " slider") + " pixel " + std::to_string(c.pixel.x) + "," +
                         std::to_string(c.pixel.y));
            ProgramFixture program;
            program.Backend().SetVersion(v.version);
            program.WriteSettings(File(c.s11));
            program.Start();
            const ui::PixelMask* shape = c.scaleWindow ? Form1->Shape() : Form2->Shape();
            ASSERT_NE(shape, nullptr);
            EXPECT_EQ(shape->Contains(c.pixel.x, c.pixel.y), v.xp ? c.inOutlineOnXp : c.inOutlineElsewhere);
        }
    }
}

// ---- the slider's colour and the taskbar -----------------------------------------------------------

TEST(ScenarioStartup, SliderColourIsAppliedAtTheFirstActivationOnly) {
    struct ColourCase {
        std::string s32;
        ui::Color window;
        ui::Color text;
    };
    const ui::Color moneyGreen{192, 220, 192};
    const ui::Color black{0, 0, 0};
    const std::vector<ColourCase> cases = {
        {"0", moneyGreen, black},      {"1", {166, 202, 240}, black}, {"2", {255, 255, 255}, black},
        {"3", black, {255, 255, 255}}, {"9", moneyGreen, black},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE("S32 " + c.s32);
        ProgramFixture program;
        program.WriteSettings(File("1", "0", "0", c.s32));
        auto& backend = program.Backend();
        program.CreateWindows();
        // The slider window is shown, and so activated, as soon as it is created.
        EXPECT_EQ(backend.ActiveWindow(), static_cast<ui::Form*>(Form2));
        EXPECT_EQ(Form2->GetColor(), c.window);
        for (const ui::Label* label : {&Form2->Label1, &Form2->Label2, &Form2->Label3}) {
            EXPECT_EQ(label->GetFont().FontColor, c.text) << label->Name();
        }
        program.RunMessageLoop();

        // Activated again later, with another colour in the record: nothing is re-read.
        for (const std::string other : {"0", "1", "2", "3"}) {
            Settings.SliderColor = other;
            backend.Activate(Form1);
            backend.Activate(Form2);
            EXPECT_EQ(Form2->GetColor(), c.window);
            EXPECT_EQ(Form2->Label1.GetFont().FontColor, c.text);
            EXPECT_EQ(Form2->Label3.GetFont().FontColor, c.text);
        }
    }
}

TEST(ScenarioStartup, EveryActivationOfTheScaleWindowHidesTheTaskbarWindow) {
    struct Path {
        std::string name;
        void (*activate)(ui::headless::HeadlessBackend&);
        int scaleActivations;
    };
    const Path paths[] = {
        {"user activates it", [](ui::headless::HeadlessBackend& b) { b.Activate(Form1); }, 1},
        // Restoring the scale window activates it, restoring the slider window takes that over, and
        // the scale window is then brought to the front: activated twice.
        {"tray left click", [](ui::headless::HeadlessBackend& b) { b.TrayMouse(514); }, 2},
        {"tray right click", [](ui::headless::HeadlessBackend& b) { b.TrayMouse(517); }, 1},
        {"shown from the tray menu",
         [](ui::headless::HeadlessBackend& b) {
             b.KeyDown(*Form2, ui::winapi::VK_ESCAPE);
             b.ChooseMenuItem(Form1->N22);
         },
         1},
    };
    ProgramFixture program;
    program.Start();
    auto& backend = program.Backend();
    // Shown by the message loop, the main window became active: the first hide.
    EXPECT_EQ(backend.ActiveWindow(), static_cast<ui::Form*>(Form1));
    EXPECT_TRUE(backend.TaskbarHidden());
    int hides = backend.TaskbarHideCount();
    EXPECT_GE(hides, 1);
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        backend.Activate(nullptr);  // another program
        backend.Activate(Form2);    // the slider window's activation leaves the taskbar alone
        EXPECT_EQ(backend.TaskbarHideCount(), hides);
        path.activate(backend);
        EXPECT_EQ(backend.TaskbarHideCount(), hides + path.scaleActivations);
        hides = backend.TaskbarHideCount();
    }
}

}  // namespace
}  // namespace vemto::testing
