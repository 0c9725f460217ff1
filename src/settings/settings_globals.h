// The settings operations as the windows call them: on the program-wide record, the settings file
// chosen at the start-up load (beside the executable, or in the user's settings folder), the
// backend's file system and its information message box.
#pragma once

#include <cstdint>

namespace vemto {

// The start-up load of Settings (defaults, then the file; the file repaired or created where needed).
void LoadSettings();

// Saves Settings after the dialog's apply; a failure is reported to the user.
void SaveSettingsByApply();

// Saves Settings when the scale window closes, if the orientation is to be restored.
void SaveSettingsOnClose(int32_t currentOrientation);

}  // namespace vemto
