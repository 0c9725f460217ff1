// The tray icon's mouse, the two popup menus and their commands: hide, show, help pages, close.
#include <string>

#include "about/Unit1.h"
#include "app/shared_state.h"
#include "platform/files.h"
#include "platform/system.h"
#include "scale/Vemto.h"
#include "scale/help_pages.h"
#include "settings/Unit3.h"
#include "settings/settings_file.h"
#include "slider/Unit2.h"

namespace vemto {

namespace {
// Connects two popup menus and the tray icon to a small set of shared actions, so matching items
// in both menus end in the same call. Whether the windows count as hidden is held only in N22's
// caption: HideWindows sets it to kCaptionHidden, both ways of showing set it to kCaptionShown,
// and N22Click reads it to choose. Code that hides or shows the windows must therefore keep that
// caption in step.
void OpenHelpPage(bool troubleshooting) {
    const std::string page =
        FindHelpPage(ui::Files(), ui::WorkingFolder(), ProgramDirectory(ui::ExecutablePath()), troubleshooting);
    ui::winapi::ShellExecute(nullptr, nullptr, page, nullptr, nullptr, ui::winapi::SW_SHOWNORMAL);
}
}  // namespace

void TForm1::BuildMenus() {
    for (ui::MenuItem* item : {&N1, &N4, &N2, &N8, &N7, &N3, &N9, &N5, &N6, &N13, &N14, &N10}) PopupMenu1.Add(*item);
    // N9 and N17 only open submenus, so they get no handler below; their children open the help
    // pages.
    N9.Add(N11);
    N9.Add(N12);
    for (ui::MenuItem* item : {&N15, &N16, &N17, &N20, &N21, &N22, &N23, &N24}) PopupMenu2.Add(*item);
    N17.Add(N18);
    N17.Add(N19);

    // The handlers capture this, so they must not run after the form is gone.
    N1.OnClick = [this] { N1Click(); };
    N4.OnClick = [this] { N4Click(); };
    N2.OnClick = [this] { N2Click(); };
    N7.OnClick = [this] { N7Click(); };
    N11.OnClick = [this] { N11Click(); };
    N12.OnClick = [this] { N12Click(); };
    N5.OnClick = [this] { N5Click(); };
    N13.OnClick = [this] { N13Click(); };
    N10.OnClick = [this] { N10Click(); };
    N15.OnClick = [this] { N15Click(); };
    N18.OnClick = [this] { N18Click(); };
    N19.OnClick = [this] { N19Click(); };
    N20.OnClick = [this] { N20Click(); };
    N22.OnClick = [this] { N22Click(); };
    N24.OnClick = [this] { N24Click(); };
}

void TForm1::WMICON(ui::Message& message) {
    // The icon is registered before the settings load, whose repair message may be showing with its
    // own message loop: until all four windows exist, the icon answers nothing.
    if (Form2 == nullptr || AboutBox == nullptr || Form3 == nullptr) return;
    // Acts on the button's release; other mouse messages from the icon are ignored.
    if (message.LParam == ui::winapi::WM_LBUTTONUP) {
        ShowFromTray();
    } else if (message.LParam == ui::winapi::WM_RBUTTONUP) {
        ShowTrayMenu();
    }
}

void TForm1::ShowTrayMenu() {
    const ui::Point at = ui::winapi::GetCursorPos();
    // Must come before Popup: Windows closes a tray icon's menu on a click elsewhere only if its
    // owner is the foreground window.
    ui::winapi::SetForegroundWindow(*this);
    PopupMenu2.Popup(at.x, at.y);
}

void TForm1::HideWindows() {
    ui::winapi::ShowWindow(*this, ui::winapi::SW_HIDE);
    ui::winapi::ShowWindow(*Form2, ui::winapi::SW_HIDE);
    N22.SetCaption(kCaptionHidden);
}

// Escape also ends here, because HandleMoveKeys clicks N13.
void TForm1::N13Click() { HideWindows(); }

void TForm1::N22Click() {
    if (N22.Caption() == kCaptionHidden) {
        ui::winapi::ShowWindow(*this, ui::winapi::SW_RESTORE);
        ui::winapi::ShowWindow(*Form2, ui::winapi::SW_RESTORE);
        N22.SetCaption(kCaptionShown);
    } else {
        HideWindows();
    }
}

void TForm1::ShowFromTray() {
    // A click while the scale has the keyboard changes nothing; otherwise the windows are restored
    // even if they were merely covered.
    if (HasKeyboardFocus()) return;
    ui::winapi::ShowWindow(*this, ui::winapi::SW_RESTORE);
    ui::winapi::ShowWindow(*Form2, ui::winapi::SW_RESTORE);
    // Without this, hiding with N13 and showing from the icon would leave the hidden caption, and
    // the next N22 click would show the windows again instead of hiding them.
    N22.SetCaption(kCaptionShown);
    ui::winapi::SetForegroundWindow(*this);
}

void TForm1::CloseProgram() {
    // The icon is removed first, while the window that receives its messages still exists.
    DeleteTrayIcon();
    Close();
}

void TForm1::N10Click() { CloseProgram(); }
void TForm1::N24Click() { CloseProgram(); }
void TForm1::N11Click() { OpenHelpPage(false); }
void TForm1::N18Click() { OpenHelpPage(false); }
void TForm1::N12Click() { OpenHelpPage(true); }
void TForm1::N19Click() { OpenHelpPage(true); }

// ShowDialog returns at once if the dialog is already visible, so both menus can call it freely.
void TForm1::N7Click() { Form3->ShowDialog(); }
void TForm1::N15Click() { Form3->ShowDialog(); }
void TForm1::N5Click() { AboutBox->ShowBox(); }
void TForm1::N20Click() { AboutBox->ShowBox(); }

}  // namespace vemto
