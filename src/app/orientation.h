// The four ways the scale can lie, and which axis each one measures along.
#pragma once

#include <cstdint>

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

}  // namespace vemto
