#include "settings/settings_globals.h"

#include <string>

#include "platform/dialogs.h"
#include "platform/files.h"
#include "settings/settings_file.h"

namespace vemto {
namespace {

void ShowInformation(const std::string& text) {
    ui::MessageDlg(text, ui::MsgDlgType::mtInformation, ui::mbOK, 0);
}

SettingsFile ProgramSettingsFile() {
    return SettingsFile(ui::Files(), SettingsFilePath(ui::ExecutablePath()), ShowInformation);
}

}  // namespace

void LoadSettings() { ProgramSettingsFile().LoadSettings(Settings); }

void SaveSettingsByApply() { ProgramSettingsFile().SaveByApply(Settings); }

void SaveSettingsOnClose(int32_t currentOrientation) {
    ProgramSettingsFile().SaveOnClose(Settings, currentOrientation);
}

}  // namespace vemto
