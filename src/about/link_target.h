// What the shell is asked to open for the About box's e-mail link.
#pragma once

#include <string>
#include <string_view>

namespace vemto {

// "mailto:" and the address in lower case (ASCII letters only; other bytes pass unchanged), so the
// mail program starts a new message to it however the address is written on the label.
std::string MailLinkTarget(std::string_view address);

}  // namespace vemto
