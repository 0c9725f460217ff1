// The name under which the running copy of the program answers later starts: one per user and display.
#pragma once

#include <string>
#include <string_view>

namespace ui {

// "vemto-<user>-<display>", the display named one way whatever way it was given (":0", ":0.0" and
// "unix:0" are one display: the screen number and the local socket's host name are dropped), and
// every character that does not belong in a file name replaced by "_".
std::string SingleInstanceName(std::string_view user, std::string_view display);

}  // namespace ui
