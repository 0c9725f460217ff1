// The name under which the running copy of the program answers later starts: one per user and display.
#pragma once

#include <string>
#include <string_view>

namespace ui {

// "vemto-<user>-<display>", with the display's screen number dropped (":0" and ":0.0" are one display)
// and every character that does not belong in a file name replaced by "_".
std::string SingleInstanceName(std::string_view user, std::string_view display);

}  // namespace ui
