// The screen-cast portal's restore token: with it the desktop grants the screen again without
// asking the user, as they allowed it the first time. Kept per user in the state folder
// ($XDG_STATE_HOME/vemto/, by default ~/.local/state/vemto/), apart from the settings file.
#pragma once

#include <QString>

namespace ui::qt {

// The token kept from the last grant; empty when there is none.
QString LoadRestoreToken();
// Keeps `token` for the next run; a folder that cannot be written keeps nothing (the desktop then
// asks again next time).
void SaveRestoreToken(const QString& token);

}  // namespace ui::qt
