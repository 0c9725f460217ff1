// Mouse buttons, modifier sets, key codes and cursors as the program's handlers see them.
#pragma once

#include <cstdint>

namespace ui {

enum class MouseButton { mbLeft, mbRight, mbMiddle };

// Modifier keys and buttons held during an event, as a set of flags.
using ShiftState = uint32_t;
inline constexpr ShiftState ssShift = 1;
inline constexpr ShiftState ssAlt = 2;
inline constexpr ShiftState ssCtrl = 4;
inline constexpr ShiftState ssLeft = 8;
inline constexpr ShiftState ssRight = 16;
inline constexpr ShiftState ssMiddle = 32;
inline constexpr ShiftState ssDouble = 64;
// The three modifier keys alone, without the button flags.
inline constexpr ShiftState kModifierKeys = ssShift | ssAlt | ssCtrl;

// Virtual key codes of the keys the program reacts to (the numbering every backend maps onto).
using Word = uint16_t;
inline constexpr Word VK_TAB = 9;
inline constexpr Word VK_RETURN = 13;
inline constexpr Word VK_ESCAPE = 27;
inline constexpr Word VK_SPACE = 32;
inline constexpr Word VK_LEFT = 37;
inline constexpr Word VK_UP = 38;
inline constexpr Word VK_RIGHT = 39;
inline constexpr Word VK_DOWN = 40;
inline constexpr Word VK_NUMPAD0 = 96;
inline constexpr Word VK_NUMPAD2 = 98;
inline constexpr Word VK_NUMPAD4 = 100;
inline constexpr Word VK_NUMPAD6 = 102;
inline constexpr Word VK_NUMPAD8 = 104;
inline constexpr Word VK_NUMPAD9 = 105;

enum class Cursor { crDefault, crArrow, crHandPoint, crSizeAll };

}  // namespace ui
