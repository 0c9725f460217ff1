// The settings dialog and the About box of the real program, used with the mouse and the keyboard.
#include "dialog_steps.h"
#include "harness.h"
#include "vemto_windows.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

#include <cstddef>

#include <gtest/gtest.h>

#include "art/about_picture.h"

namespace e2e::vemto {
namespace {

using namespace std::chrono_literals;

// Rows of the context menu the keyboard steps through (the disabled flip item is skipped).
constexpr int kContextSettings = 3;
// Rows of the tray menu.
constexpr int kTrayAbout = 3;

// The settings dialog's controls, as the other dialog suites click them.
using dialog::Spot;
constexpr Spot kUnitsPage = dialog::kQtTabs[1];  // the "Единицы" tab
constexpr Spot kLookPage = dialog::kQtTabs[2];   // the "Оформление" tab

// Client points on the About box: its picture, and a point inside each link's text.
constexpr Spot kOnPicture{100, 60};
struct Link {
    const char* name;
    Spot at;
};
constexpr Link kLinks[] = {{"e-mail link", {257 + 3, 208 + 5}}, {"web link", {184 + 3, 224 + 5}}};

// The pointer's cursor as the server shows it now: its size, hot spot and pixels.
struct CursorLook {
    int width = 0, height = 0, xhot = 0, yhot = 0;
    std::vector<unsigned long> pixels;
    friend bool operator==(const CursorLook&, const CursorLook&) = default;
};

CursorLook CurrentCursor(Display* display) {
    int eventBase = 0, errorBase = 0, major = 2, minor = 0;
    if (!XFixesQueryExtension(display, &eventBase, &errorBase)) return {};
    XFixesQueryVersion(display, &major, &minor);
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (image == nullptr) return {};
    CursorLook look{
        image->width, image->height, image->xhot, image->yhot,
        std::vector<unsigned long>(image->pixels, image->pixels + std::ptrdiff_t(image->width) * image->height)};
    XFree(image);
    return look;
}

class DialogAboutE2e : public E2eTest {
protected:
    void Start(const Settings& settings = {}) {
        StartVemto(StartWith(settings));
        w.emplace(*x);
        ASSERT_TRUE(w->Find());
        ASSERT_NE(x->WaitForTrayIcon(), kNoWindow);
    }
    void ClickIn(XWindow window, Spot spot) {
        const Geometry g = x->GeometryOf(window);
        x->Click(g.x + spot.x, g.y + spot.y);
    }
    // "Настройка..." from the scale's context menu; the dialog, given the keyboard focus, or kNoWindow.
    XWindow OpenSettings() {
        const Geometry scale = x->GeometryOf(w->scale);
        const XWindow menu = OpenMenu(*x, [&] { x->Click(scale.x + 300, scale.y + 20, 3); });
        if (menu == kNoWindow || !ChooseItem(*x, menu, kContextSettings)) return kNoWindow;
        const XWindow dialog = x->WaitForMappedForm("Form3");
        if (dialog == kNoWindow) return kNoWindow;
        x->Focus(dialog);
        // The dialog fills its controls (and puts the focus on "ОК") after it is first painted; input
        // sent before that would be undone.
        const Geometry g = x->GeometryOf(dialog);
        Settled(dialog, Rect{0, 0, g.width, g.height});
        return dialog;
    }
    // The dialog's client rectangle r as the screen shows it, once two looks in a row agree.
    Image Settled(XWindow dialog, const Rect& r) {
        const Geometry g = x->GeometryOf(dialog);
        const Rect onScreen{g.x + r.x, g.y + r.y, r.width, r.height};
        return x->SettledScreenshot(onScreen);
    }
    std::optional<Windows> w;
};

TEST_F(DialogAboutE2e, SettingsDialogChangesTheWindowsAndTheFileAtOnce) {
    Start();
    const XWindow dialog = OpenSettings();
    ASSERT_NE(dialog, kNoWindow) << "Настройка... did not open the dialog";
    EXPECT_EQ(x->GeometryOf(dialog).width, dialog::kClientWidth);
    EXPECT_EQ(x->GeometryOf(dialog).height, dialog::kClientHeight);

    // First page: the full-length box and a new fast step.
    ClickIn(dialog, dialog::kFullLengthBox);
    ClickIn(dialog, dialog::kFastStepField);
    x->Key(XK_a, kControl);
    x->Type("7");
    // Second page: centimetres. Third page: the black slider.
    ClickIn(dialog, kUnitsPage);
    ClickIn(dialog, dialog::kCentimetres);
    ClickIn(dialog, kLookPage);
    ClickIn(dialog, dialog::kBlackPanel);
    ClickIn(dialog, dialog::kApplyButton);

    EXPECT_TRUE(WaitUntil([&] { return x->GeometryOf(w->scale).width == 1024; })) << "the scale did not grow to 1024";
    const std::string expected = Settings{.fullLength = "1", .fastStep = "7", .units = "1", .sliderColor = "3"}.Bytes();
    EXPECT_TRUE(WaitUntil([&] { return vemto->ReadSettings() == expected; }))
        << "file: " << vemto->ReadSettings().value_or("(none)");
    // The slider's box turned black: a point of its box away from the reading and the magnifier.
    const Geometry slider = x->GeometryOf(w->slider);
    EXPECT_TRUE(WaitUntil([&] {
        return x->Screenshot().AtRoot(slider.x + 60, slider.y + 45) == Rgb{0, 0, 0};
    })) << "the slider is not black";
    // The dialog stays open after "Применить".
    EXPECT_TRUE(x->Viewable(dialog));
}

// A window of another program passing over the dialog (put over it, then gone) repaints the dialog
// and leaves a change not yet applied as it was: "Применить" then applies it.
TEST_F(DialogAboutE2e, AChangeNotAppliedSurvivesAnotherWindowPassingOver) {
    Start();
    const XWindow dialog = OpenSettings();
    ASSERT_NE(dialog, kNoWindow) << "Настройка... did not open the dialog";
    const Geometry g = x->GeometryOf(dialog);
    const Rect whole{0, 0, g.width, g.height};
    ClickIn(dialog, dialog::kFullLengthBox);
    // The pointer off the dialog, so that no control shows it hovering, before and after.
    x->MoveMouse(g.x + g.width + 20, g.y + g.height + 20);
    const Image ticked = Settled(dialog, whole);
    constexpr Rgb kPassing{255, 0, 255};
    {
        const PatternWindow passing(*x, g.x, g.y, g.width, g.height, [&](int, int) { return kPassing; });
        ASSERT_TRUE(WaitUntil([&] { return x->Screenshot().AtRoot(g.x + g.width / 2, g.y + 10) == kPassing; }))
            << "the other window does not cover the dialog";
    }
    EXPECT_TRUE(WaitUntil([&] { return Settled(dialog, whole) == ticked; }))
        << "the dialog, painted again, no longer shows the change";
    ClickIn(dialog, dialog::kApplyButton);
    const std::string expected = Settings{.fullLength = "1"}.Bytes();
    EXPECT_TRUE(WaitUntil([&] { return vemto->ReadSettings() == expected; }))
        << "file: " << vemto->ReadSettings().value_or("(none)");
}

TEST_F(DialogAboutE2e, AboutBoxFromTheTrayShowsItsPictureAndClosesOnEscAndOnAClick) {
    Start();
    const ui::Bitmap picture = ::vemto::AboutPicture();
    ASSERT_EQ(picture.Width(), 330);
    for (const bool byEsc : {true, false}) {
        SCOPED_TRACE(byEsc ? "Esc" : "click on the picture");
        const XWindow menu = OpenMenu(*x, [&] { x->ClickTrayIcon(3); });
        ASSERT_NE(menu, kNoWindow);
        ASSERT_TRUE(ChooseItem(*x, menu, kTrayAbout));
        const XWindow box = x->WaitForMappedForm("AboutBox");
        ASSERT_NE(box, kNoWindow);
        ASSERT_TRUE(WaitUntil([&] { return x->Viewable(box); }));
        const Geometry place = x->GeometryOf(box);
        EXPECT_EQ(place.x, (1024 - 330) / 2);
        EXPECT_EQ(place.y, (768 - 250) / 2);
        // Above the text lines the box shows its picture exactly; the texts darken the white part.
        int mismatches = 0;
        EXPECT_TRUE(WaitUntil([&] {
            const Image shot = x->Screenshot(place);
            mismatches = 0;
            for (int y = 0; y < 185; ++y)
                for (int px = 0; px < 330; ++px)
                    if (!(shot.At(px, y) == RgbOf(picture.At(px, y)))) ++mismatches;
            return mismatches == 0;
        })) << mismatches
            << " pixels differ from the picture" << (x->Viewable(box) ? "" : "; the box closed again");
        const Image texts = x->Screenshot(Rect{place.x, place.y + 190, 330, 50});
        int dark = 0;
        for (int y = 0; y < texts.height(); ++y)
            for (int px = 0; px < texts.width(); ++px)
                if (texts.At(px, y).r < 80 && texts.At(px, y).g < 80) ++dark;
        EXPECT_GT(dark, 100) << "no text lines on the white part";

        if (byEsc) {
            x->Focus(box);
            x->Key(XK_Escape);
        } else {
            x->Click(place.x + 100, place.y + 60);
        }
        EXPECT_TRUE(WaitUntil([&] { return !x->Viewable(box); })) << "the box stayed open";
    }
}

// Odd field contents once wiped every setting at the next start: the file now keeps what the program
// uses for them, and the next start takes it without a message.
TEST_F(DialogAboutE2e, OddFieldsAppliedComeBackAtTheNextStartWithoutAMessage) {
    Settings before;
    before.fullLength = "1";
    before.units = "1";
    before.sliderColor = "2";
    Start(before);
    const XWindow dialog = OpenSettings();
    ASSERT_NE(dialog, kNoWindow);

    // "a" as the fast step, nothing as the calibration.
    ClickIn(dialog, dialog::kFastStepField);
    x->Key(XK_a, kControl);
    x->Type("a");
    ClickIn(dialog, kUnitsPage);
    ClickIn(dialog, dialog::kCalibrationField);
    x->Key(XK_a, kControl);
    x->Key(XK_BackSpace);
    ClickIn(dialog, dialog::kApplyButton);

    // 0 pixels and a calibration of 0: what the program uses for those texts.
    Settings applied = before;
    applied.fastStep = "0";
    applied.calibration = "0";
    ASSERT_TRUE(WaitUntil([&] { return vemto->ReadSettings() == applied.Bytes(); }))
        << "file: " << vemto->ReadSettings().value_or("(none)");

    // A repair message would hold the start up before the windows appear.
    Start(applied);
    EXPECT_EQ(x->FindByTitle("Information"), kNoWindow);
    EXPECT_TRUE(WaitUntil([&] { return x->GeometryOf(w->scale).width == 1024; })) << "the full length was lost";
    EXPECT_EQ(vemto->ReadSettings(), applied.Bytes());
}

TEST_F(DialogAboutE2e, ReturnAndKeypadEnterOnTheFocusedOkApplyAndHideTheDialog) {
    Start();
    const struct {
        const char* name;
        unsigned long key;
        bool fullLength;
    } presses[] = {{"Return", XK_Return, true}, {"keypad Enter", XK_KP_Enter, false}};
    for (const auto& press : presses) {
        SCOPED_TRACE(press.name);
        const XWindow dialog = OpenSettings();
        ASSERT_NE(dialog, kNoWindow);
        // A change by the mouse takes the focus to the box; three Tabs (the next box, the fast step)
        // bring it back to "ОК".
        ClickIn(dialog, dialog::kFullLengthBox);
        for (int i = 0; i < 3; ++i) x->Key(XK_Tab);
        x->Key(press.key);
        EXPECT_TRUE(WaitUntil([&] { return !x->Viewable(dialog); })) << "the dialog stayed open";
        Settings applied;
        applied.fullLength = press.fullLength ? "1" : "0";
        EXPECT_TRUE(WaitUntil([&] { return vemto->ReadSettings() == applied.Bytes(); }))
            << "file: " << vemto->ReadSettings().value_or("(none)");
        EXPECT_TRUE(WaitUntil([&] { return x->GeometryOf(w->scale).width == (press.fullLength ? 1024 : 500); }));
    }
}

TEST_F(DialogAboutE2e, TabFromOkVisitsTheButtonsThePageTabsAndTheFirstBoxEachShowingFocus) {
    Start();
    const XWindow dialog = OpenSettings();
    ASSERT_NE(dialog, kNoWindow);
    const struct {
        const char* name;
        Rect where;
    } stops[] = {{"Отмена", dialog::kCancelButtonArea},
                 {"Применить", dialog::kApplyButtonArea},
                 {"По умолчанию", dialog::kDefaultsButtonArea},
                 {"the page tabs", dialog::kPageTabsArea},
                 {"the first check box", dialog::kRestoreBoxArea}};
    // Each Tab changes the look of the control that takes the focus.
    for (const auto& stop : stops) {
        SCOPED_TRACE(stop.name);
        const Image before = Settled(dialog, stop.where);
        x->Key(XK_Tab);
        EXPECT_TRUE(WaitUntil([&] { return !(Settled(dialog, stop.where) == before); }))
            << "the Tab did not show the focus here";
    }
}

TEST_F(DialogAboutE2e, TheCursorOverEachAboutLinkIsTheHand) {
    Start();
    // The scale window's own cursor is the hand.
    const Geometry scale = x->GeometryOf(w->scale);
    x->MoveMouse(scale.x + 300, scale.y + 10);
    CursorLook hand;
    ASSERT_TRUE(WaitUntil([&] {
        hand = CurrentCursor(x->display());
        return !hand.pixels.empty() && CurrentCursor(x->display()) == hand;
    }));

    const XWindow menu = OpenMenu(*x, [&] { x->ClickTrayIcon(3); });
    ASSERT_NE(menu, kNoWindow);
    ASSERT_TRUE(ChooseItem(*x, menu, kTrayAbout));
    const XWindow box = x->WaitForMappedForm("AboutBox");
    ASSERT_NE(box, kNoWindow);
    const Geometry place = x->GeometryOf(box);
    for (const Link& link : kLinks) {
        SCOPED_TRACE(link.name);
        x->MoveMouse(place.x + kOnPicture.x, place.y + kOnPicture.y);
        EXPECT_TRUE(WaitUntil([&] { return !(CurrentCursor(x->display()) == hand); })) << "the picture shows the hand";
        x->MoveMouse(place.x + link.at.x, place.y + link.at.y);
        EXPECT_TRUE(WaitUntil([&] { return CurrentCursor(x->display()) == hand; })) << "no hand over the link";
    }
}

}  // namespace
}  // namespace e2e::vemto
