// Mouse buttons, modifier sets, key codes and cursors, as the backends report them to the forms.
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

// Codes of the keys the program reacts to, as every backend reports them: the numbering the
// handlers' VK_ names (system.h) stand for. Letters and digits are their capitals' ASCII codes.
using Word = uint16_t;
inline constexpr Word kKeyTab = 9;
inline constexpr Word kKeyReturn = 13;
inline constexpr Word kKeyEscape = 27;
inline constexpr Word kKeySpace = 32;
inline constexpr Word kKeyLeft = 37;
inline constexpr Word kKeyUp = 38;
inline constexpr Word kKeyRight = 39;
inline constexpr Word kKeyDown = 40;
// The keypad's digits, 0 to 9 in a row (with Num Lock on).
inline constexpr Word kKeyNumpad0 = 96;

enum class Cursor { crDefault, crArrow, crHandPoint, crSizeAll };

}  // namespace ui
