// Where the activation goes when a dialog of the program closes: back to the program's window that
// was active before it, as the desktop the program was made for does, so that the keys reach the
// ruler again without a click.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_fixture.h"

namespace vemto::testing {
namespace {

using ui::headless::HeadlessBackend;

enum class Before { Scale, Slider, Hidden };  // what the user had before opening the dialog
enum class Open { AboutFromTray, AboutFromContextMenu, SettingsFromTray, SettingsFromContextMenu };
enum class Close { Escape, ClickOnPicture, Ok, Cancel };

struct FocusCase {
    std::string name;
    Before before;
    Open open;
    Close close;
    enum { ToScale, ToSlider, ToNone } expected;
};

void Prepare(HeadlessBackend& backend, Before before) {
    switch (before) {
        case Before::Scale: backend.Activate(Form1); break;
        case Before::Slider: backend.Activate(Form2); break;
        case Before::Hidden: backend.KeyDown(*Form1, ui::winapi::VK_ESCAPE); break;
    }
}

ui::Form* OpenDialog(HeadlessBackend& backend, Open open) {
    switch (open) {
        case Open::AboutFromTray:
            backend.TrayMouse(ui::winapi::WM_RBUTTONUP);
            backend.ChooseMenuItem(Form1->N20);
            return AboutBox;
        case Open::AboutFromContextMenu: backend.ChooseMenuItem(Form1->N5); return AboutBox;
        case Open::SettingsFromTray:
            backend.TrayMouse(ui::winapi::WM_RBUTTONUP);
            backend.ChooseMenuItem(Form1->N15);
            return Form3;
        case Open::SettingsFromContextMenu: backend.ChooseMenuItem(Form1->N7); return Form3;
    }
    return nullptr;
}

void CloseDialog(HeadlessBackend& backend, Close close) {
    // A point of the About box's picture that no text line covers.
    constexpr ui::Point kOnPicture{100, 60};
    switch (close) {
        case Close::Escape: backend.KeyDown(*AboutBox, ui::winapi::VK_ESCAPE); break;
        case Close::ClickOnPicture: backend.Click(*AboutBox, kOnPicture.x, kOnPicture.y); break;
        case Close::Ok: Form3->Button1.Click(); break;
        case Close::Cancel: Form3->Button2.Click(); break;
    }
}

TEST(ScenarioFocusReturn, AClosingDialogHandsTheActivationBackToTheWindowActiveBeforeIt) {
    const std::vector<FocusCase> cases = {
        {"About box from the tray menu, Esc", Before::Scale, Open::AboutFromTray, Close::Escape, FocusCase::ToScale},
        {"About box from the tray menu while the slider was active: the menu activated the scale first", Before::Slider,
         Open::AboutFromTray, Close::Escape, FocusCase::ToScale},
        {"About box from the context menu while the slider was active, Esc", Before::Slider, Open::AboutFromContextMenu,
         Close::Escape, FocusCase::ToSlider},
        {"About box closed by a click on its picture", Before::Scale, Open::AboutFromContextMenu, Close::ClickOnPicture,
         FocusCase::ToScale},
        {"settings dialog from the tray menu, ОК", Before::Scale, Open::SettingsFromTray, Close::Ok,
         FocusCase::ToScale},
        {"settings dialog from the context menu while the slider was active, ОК", Before::Slider,
         Open::SettingsFromContextMenu, Close::Ok, FocusCase::ToSlider},
        {"settings dialog, Отмена", Before::Scale, Open::SettingsFromContextMenu, Close::Cancel, FocusCase::ToScale},
        {"both windows hidden: the About box closing leaves none of the program's windows active", Before::Hidden,
         Open::AboutFromTray, Close::Escape, FocusCase::ToNone},
        {"both windows hidden: the settings dialog's ОК leaves none of the program's windows active", Before::Hidden,
         Open::SettingsFromTray, Close::Ok, FocusCase::ToNone},
    };
    for (const FocusCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFixture program;
        program.Start();
        HeadlessBackend& backend = program.Backend();
        Prepare(backend, c.before);
        ui::Form* dialog = OpenDialog(backend, c.open);
        ASSERT_TRUE(dialog->Visible());
        ASSERT_EQ(backend.ActiveWindow(), dialog);
        CloseDialog(backend, c.close);
        ASSERT_FALSE(dialog->Visible());
        ui::Form* expected = c.expected == FocusCase::ToScale    ? static_cast<ui::Form*>(Form1)
                             : c.expected == FocusCase::ToSlider ? static_cast<ui::Form*>(Form2)
                                                                 : nullptr;
        EXPECT_EQ(backend.ActiveWindow(), expected);
        EXPECT_EQ(ui::Application->ActiveForm(), expected);
    }
}

// The window active before the dialog was hidden while the dialog was open (the tray menu's Hide):
// nothing is activated when the dialog closes, and the hidden window stays hidden.
TEST(ScenarioFocusReturn, AWindowHiddenMeanwhileIsNotActivated) {
    ProgramFixture program;
    program.Start();
    HeadlessBackend& backend = program.Backend();
    backend.Activate(Form1);
    backend.ChooseMenuItem(Form1->N5);
    ASSERT_EQ(backend.ActiveWindow(), static_cast<ui::Form*>(AboutBox));
    backend.ChooseMenuItem(Form1->N22);  // the tray menu's Hide, with the box still open
    ASSERT_FALSE(Form1->Visible());
    backend.KeyDown(*AboutBox, ui::winapi::VK_ESCAPE);
    EXPECT_EQ(backend.ActiveWindow(), nullptr);
    EXPECT_FALSE(Form1->Visible());
    EXPECT_FALSE(Form2->Visible());
}

}  // namespace
}  // namespace vemto::testing
