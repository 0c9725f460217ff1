// The four ways the scale can lie, and which axis each one measures along.
#pragma once

#include <cstdint>
#include <string_view>

namespace vemto {

// Held as a plain 32-bit integer: 0 means that no orientation has been chosen yet.
enum Orientation : int32_t {
    OrientationNone = 0,
    EdgeUp = 1,     // horizontal, graduated edge at the top
    EdgeDown = 2,   // horizontal, graduated edge at the bottom
    EdgeRight = 3,  // vertical, graduated edge on the right
    EdgeLeft = 4,   // vertical, graduated edge on the left
};

constexpr bool IsHorizontal(int32_t o) { return o == EdgeUp || o == EdgeDown; }
constexpr bool IsVertical(int32_t o) { return o == EdgeRight || o == EdgeLeft; }
constexpr bool IsOrientation(int32_t o) { return o >= EdgeUp && o <= EdgeLeft; }

// The orientation a start takes from the RestoreOrientation setting: the digits "1" to "4" name it,
// "0" (nothing restored) starts in EdgeUp, and any other text names none.
constexpr Orientation StartOrientation(std::string_view restore) {
    if (restore == "0" || restore == "1") return EdgeUp;
    if (restore == "2") return EdgeDown;
    if (restore == "3") return EdgeRight;
    if (restore == "4") return EdgeLeft;
    return OrientationNone;
}

}  // namespace vemto
