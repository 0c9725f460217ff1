// Plain geometry of the window layer: points and sizes in screen or window pixels, signed 32-bit.
#pragma once

#include <cstdint>

namespace ui {

struct Point {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int32_t width = 0;
    int32_t height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool Contains(int32_t x, int32_t y) const { return x >= left && y >= top && x < left + width && y < top + height; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The frame every form is laid out on: the client area starts 4 pixels right of and 23 pixels
// below the outer corner (a 4-pixel sizing border plus the caption bar), with 4 pixels of border
// at the right and the bottom. Window shapes are given in outer-window coordinates on this frame.
inline constexpr int32_t kFrameLeft = 4;
inline constexpr int32_t kFrameTop = 23;
inline constexpr int32_t kFrameRight = 4;
inline constexpr int32_t kFrameBottom = 4;

}  // namespace ui
