// Enlarging (or shrinking) a block of 32-bit pixels by repeating the nearest source pixel, as the
// magnifiers need on every tick: no smoothing, no allocation.
#pragma once

#include <cstdint>

namespace ui {

// Fills the dw x dh pixels at dst (rows packed, top row first) from the sw x sh pixels at src: the
// destination pixel (x, y) takes the source pixel (x * sw / dw, y * sh / dh). Enlarging 20 x 20 to
// 60 x 60 thus repeats each source pixel into a 3 x 3 block. Does nothing when a size is not positive.
void StretchPixels(const uint32_t* src, int32_t sw, int32_t sh, uint32_t* dst, int32_t dw, int32_t dh);

}  // namespace ui
