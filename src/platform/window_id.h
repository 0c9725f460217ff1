// A window as the window rules see it: a plain number the backend gives each of its windows.
#pragma once

#include <cstdint>

namespace ui {

using WindowId = std::uintptr_t;
inline constexpr WindowId kNoWindow = 0;

}  // namespace ui
