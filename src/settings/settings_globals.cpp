#include "settings/settings_globals.h"

#include <string>

#include "platform/dialogs.h"
#include "platform/files.h"
#include "settings/settings_file.h"
#include "settings/settings_place.h"

namespace vemto {
namespace {

void ShowInformation(const std::string& text) {
    ui::MessageDlg(text, ui::MsgDlgType::mtInformation, ui::mbOK, 0);
}

// Chosen once per run, at the start-up load; every later save goes to the same file.
std::string& SettingsFileOfThisRun() {
    static std::string path;
    return path;
}

SettingsFile ProgramSettingsFile() { return SettingsFile(ui::Files(), SettingsFileOfThisRun(), ShowInformation); }

}  // namespace

void LoadSettings() {
    SettingsFileOfThisRun() = ChooseSettingsFilePath(ui::Files(), ui::ExecutablePath(), ui::UserSettingsFolder());
    ProgramSettingsFile().LoadSettings(Settings);
}

void SaveSettingsByApply() { ProgramSettingsFile().SaveByApply(Settings); }

void SaveSettingsOnClose(int32_t currentOrientation) {
    ProgramSettingsFile().SaveOnClose(Settings, currentOrientation);
}

}  // namespace vemto
