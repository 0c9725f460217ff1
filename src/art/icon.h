// The program's own icon, MAINICON: the icon of the windows and of the tray icon.
#pragma once

#include <cstddef>  // bitmap.h uses size_t without including it

#include "platform/bitmap.h"

namespace vemto {

inline constexpr int kMainIconSize = 32;
inline constexpr int kSmallIconSize = 16;

// 32 x 32, opaque, every pixel one of the standard 16 colours.
ui::Bitmap MainIcon();

// The same picture drawn for 16 x 16 (the desktop's menus and panels), in the same colours.
ui::Bitmap SmallIcon();

}  // namespace vemto
