#include "stretch.h"

#include <algorithm>
#include <cstddef>

namespace ui {

namespace {
// The magnifiers' case, 20 x 20 to 60 x 60: each source pixel becomes a kx x ky block. The same pixels
// as the general rule gives for whole factors (x * sw / (kx * sw) is x / kx), without a division per
// pixel; this runs on every tick of both windows.
void EnlargeByWholeFactor(const uint32_t* src, int32_t sw, int32_t sh, uint32_t* dst, int32_t kx, int32_t ky) {
    const std::size_t rowLength = std::size_t(sw) * std::size_t(kx);
    for (int32_t y = 0; y < sh; ++y) {
        const uint32_t* srcRow = src + std::size_t(y) * std::size_t(sw);
        uint32_t* firstRow = dst + std::size_t(y) * std::size_t(ky) * rowLength;
        uint32_t* out = firstRow;
        for (int32_t x = 0; x < sw; ++x)
            for (int32_t i = 0; i < kx; ++i) *out++ = srcRow[x];
        for (int32_t i = 1; i < ky; ++i)
            std::copy(firstRow, firstRow + rowLength, firstRow + std::size_t(i) * rowLength);
    }
}
}  // namespace

void StretchPixels(const uint32_t* src, int32_t sw, int32_t sh, uint32_t* dst, int32_t dw, int32_t dh) {
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
    if (dw % sw == 0 && dh % sh == 0) {
        EnlargeByWholeFactor(src, sw, sh, dst, dw / sw, dh / sh);
        return;
    }
    for (int32_t y = 0; y < dh; ++y) {
        const int64_t sy = int64_t(y) * sh / dh;
        const uint32_t* srcRow = src + std::size_t(sy) * std::size_t(sw);
        uint32_t* dstRow = dst + std::size_t(y) * std::size_t(dw);
        for (int32_t x = 0; x < dw; ++x) dstRow[x] = srcRow[int64_t(x) * sw / dw];
    }
}

}  // namespace ui
