// Message boxes, as the handlers call them.
#pragma once

#include <cstdint>
#include <string>

namespace ui {

enum class MsgDlgType { mtInformation };
enum MsgDlgButton : uint32_t { mbOK = 1 };

// A modal information box: caption "Information", the text, one "OK" button. Returns when the user
// has dismissed it.
void MessageDlg(const std::string& text, MsgDlgType type, uint32_t buttons, int helpContext);

}  // namespace ui
