#include "stretch.h"

#include <cstddef>

namespace ui {

void StretchPixels(const uint32_t* src, int32_t sw, int32_t sh, uint32_t* dst, int32_t dw, int32_t dh) {
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
    for (int32_t y = 0; y < dh; ++y) {
        const int64_t sy = int64_t(y) * sh / dh;
        const uint32_t* srcRow = src + std::size_t(sy) * std::size_t(sw);
        uint32_t* dstRow = dst + std::size_t(y) * std::size_t(dw);
        for (int32_t x = 0; x < dw; ++x) dstRow[x] = srcRow[int64_t(x) * sw / dw];
    }
}

}  // namespace ui
