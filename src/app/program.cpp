#include "app/program.h"

#include "about/Unit1.h"
#include "app/shared_state.h"
#include "art/icon.h"
#include "platform/application.h"
#include "platform/system.h"
#include "scale/Vemto.h"
#include "settings/Unit3.h"
#include "settings/settings_globals.h"
#include "slider/Unit2.h"

namespace vemto {

void CreateProgramWindows() {
    // Every run starts from the state as designed, also a later run in the same process (each test).
    Program = ProgramState{};
    ui::Application->Initialize();
    ui::Application->SetTitle(kProductName);
    ui::Application->SetIcon(MainIcon());
    ui::Application->CreateForm(Form1);
    ui::Application->CreateForm(Form2);
    ui::Application->CreateForm(AboutBox);
    ui::Application->CreateForm(Form3);
    // The display gone, the program ends without closing its windows: the close's save is made all
    // the same, so that the orientation to restore is not lost with the session.
    ui::WhenDisplayLost([] { SaveSettingsOnClose(CurrentOrientation); });
}

void RunProgram() {
    // One ruler per user and display: a second start brings the running one's windows back, as a
    // left click on its tray icon does (the only way back on a desktop without a tray), and ends
    // before it reads or writes anything.
    if (!ui::ClaimSingleInstance([] {
            if (Form1 != nullptr) Form1->ShowFromTray();
        }))
        return;
    CreateProgramWindows();
    ui::Application->Run();
}

}  // namespace vemto
