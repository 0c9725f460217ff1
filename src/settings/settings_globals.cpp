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
    const SettingsPaths paths = ChooseSettingsPaths(ui::Files(), ui::ExecutablePath(), ui::UserSettingsFolder());
    Program.SettingsFileOfThisRun = paths.write;
    SettingsFile(ui::Files(), paths.read, paths.write, ShowInformation).LoadSettings(Settings);
}

void SaveSettingsByApply() { ProgramSettingsFile().SaveByApply(Settings); }

void SaveSettingsOnClose(int32_t currentOrientation) {
    ProgramSettingsFile().SaveOnClose(Settings, currentOrientation);
}

}  // namespace vemto
