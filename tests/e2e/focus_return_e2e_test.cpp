// The real program under each window manager, and with none: the keys reach the ruler again as soon
// as the About box or the settings dialog closes, with no click on the ruler, and the slider shows the
// colour of its settings from the first frame it is on the screen.
#include "dialog_steps.h"
#include "vemto_expect.h"
#include "vemto_windows.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <string>

namespace e2e::vemto {
namespace {

// The managers each check runs under; another manager is one more line.
constexpr WindowManager kManagers[] = {
    WindowManager::kNone,  WindowManager::kOpenbox,  WindowManager::kIcewm, WindowManager::kFluxbox,
    WindowManager::kXfwm4, WindowManager::kMetacity, WindowManager::kMarco, WindowManager::kMutter,
    WindowManager::kI3,    WindowManager::kKwin,
};

// Where the program puts the two windows at start with default settings: the scale at the window
// system's first default place (40, 40), the slider 75 along and 10 above it (EdgeUp).
constexpr Placement kStartPlaces{40, 40, 115, 30};

// A client point of the slider's box in EdgeUp, away from its reading and its magnifier.
constexpr int kSliderBoxX = 60;
constexpr int kSliderBoxY = 45;
// clSkyBlue, the slider colour "1" of the settings file.
constexpr Rgb kSkyBlue{166, 202, 240};
// clMoneyGreen, the slider's colour until its first activation.
constexpr Rgb kMoneyGreen{192, 220, 192};

class FocusReturnE2e : public E2eTest, public ::testing::WithParamInterface<WindowManager> {
protected:
    XServer::Options ServerOptions() const override { return {.windowManager = GetParam()}; }

    void Start(const Settings& settings = {}) {
        StartVemto(StartWith(settings));
        w.emplace(*x);
        ASSERT_TRUE(w->Find());
        ASSERT_TRUE(w->WaitForLayout(Edge::Up, kStartPlaces));
        ASSERT_NE(x->WaitForTrayIcon(), kNoWindow);
    }

    bool Managed() const { return GetParam() != WindowManager::kNone; }

    ::testing::AssertionResult FocusOn(XWindow window, const char* name) {
        if (WaitUntil([&] { return x->HasInputFocus(window) && (!Managed() || x->ActiveWindow() == window); }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << name << " does not hold the focus; the focus is on 0x" << std::hex
                                             << x->FocusWindow() << ", the active window 0x" << x->ActiveWindow()
                                             << " (scale 0x" << w->scale << ", slider 0x" << w->slider << ")";
    }

    std::optional<Windows> w;
};

// The user works in another program, opens a dialog from the tray menu (which brings the scale to the
// front first) and closes it: the focus is back on the scale, and an arrow key moves the scale.
TEST_P(FocusReturnE2e, AfterTheAboutBoxOrTheSettingsDialogClosesTheKeysReachTheScale) {
    Start();
    // The start ends with the scale activated; a test's own focus changes before that would race it.
    ASSERT_TRUE(FocusOn(w->scale, "the scale at start"));
    ASSERT_TRUE(w->Settle(kStartPlaces, w->scale));
    // A manager that hands the focus of a window it unmaps to another program's would give it this one.
    const Geometry scale = x->GeometryOf(w->scale);
    OtherWindow other(*x, {scale.x + 100, scale.y + 200, 400, 300}, RgbOf(0x4080c0));

    struct DialogCase {
        const char* name;
        int trayRow;
        const char* form;
        void (*close)(XServer& x, XWindow dialog);
    };
    const DialogCase cases[] = {
        {"the About box, Esc", kTrayAbout, "AboutBox", [](XServer& x, XWindow) { x.Key(XK_Escape); }},
        {"the settings dialog, ОК", kTraySettings, "Form3",
         [](XServer& x, XWindow dialog) {
             // The dialog fills its controls when it is first painted; a click before that would be undone.
             const Geometry g = x.GeometryOf(dialog);
             x.SettledScreenshot(Rect{g.x, g.y, g.width, g.height});
             x.Click(g.x + dialog::kOkButton.x, g.y + dialog::kOkButton.y);
         }},
    };
    Placement places = kStartPlaces;
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(other.Activate());
        ASSERT_TRUE(ChooseInTrayMenu(*x, c.trayRow));
        const XWindow dialog = x->WaitForMappedForm(c.form);
        ASSERT_NE(dialog, kNoWindow);
        ASSERT_TRUE(FocusOn(dialog, c.name));
        c.close(*x, dialog);
        ASSERT_TRUE(WaitUntil([&] { return !x->Viewable(dialog); })) << "it did not close";
        EXPECT_TRUE(FocusOn(w->scale, "the scale"));
        // The dialog's ОК lays both windows out again, and a manager answers that with a placing of
        // its own, which the program checks; a key in between would be taken for part of it.
        ASSERT_TRUE(w->Settle(places, w->scale));
        x->Key(XK_Right);
        places.scaleLeft += 1;
        EXPECT_TRUE(w->WaitFor(places)) << "the arrow key did not move the scale";
    }
}

// The slider's colour is applied at its first activation, which its showing at start brings: the
// first still picture of the slider shows it, with no click on it.
TEST_P(FocusReturnE2e, TheSliderShowsItsColourFromTheStart) {
    Start(Settings{.sliderColor = "1"});
    const Geometry slider = x->GeometryOf(w->slider);
    const Rect box{slider.x + kSliderBoxX, slider.y + kSliderBoxY, 1, 1};
    // Once the slider has painted itself in either colour, the picture that holds still is the one
    // the user sees.
    ASSERT_TRUE(WaitUntil([&] {
        const Rgb now = x->Screenshot(box).At(0, 0);
        return now == kSkyBlue || now == kMoneyGreen;
    })) << "the slider never painted its box";
    EXPECT_EQ(x->SettledScreenshot(box).At(0, 0), kSkyBlue);
}

INSTANTIATE_TEST_SUITE_P(, FocusReturnE2e, ::testing::ValuesIn(kManagers),
                         [](const auto& info) { return std::string(NameOf(info.param)); });

}  // namespace
}  // namespace e2e::vemto
