#include "settings/settings_globals.h"

#include <string>

#include "app/shared_state.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "settings/settings_file.h"
#include "settings/settings_place.h"

namespace vemto {
namespace {

void ShowInformation(const std::string& text) { ui::MessageDlg(text, ui::MsgDlgType::mtInformation, ui::mbOK, 0); }

SettingsFile ProgramSettingsFile() { return SettingsFile(ui::Files(), Program.SettingsFileOfThisRun, ShowInformation); }

}  // namespace

void LoadSettings() {
    Program.SettingsFileOfThisRun = ChooseSettingsFilePath(ui::Files(), ui::ExecutablePath(), ui::UserSettingsFolder());
    ProgramSettingsFile().LoadSettings(Settings);
}

void SaveSettingsByApply() { ProgramSettingsFile().SaveByApply(Settings); }

void SaveSettingsOnClose(int32_t currentOrientation) {
    ProgramSettingsFile().SaveOnClose(Settings, currentOrientation);
}

}  // namespace vemto
