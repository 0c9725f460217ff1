// A picture in memory: 32-bit pixels 0x00RRGGBB, row by row from the top-left corner.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "color.h"

namespace ui {

class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int32_t width, int32_t height, uint32_t fill = 0)
        : width_(width), height_(height), pixels_(size_t(width) * size_t(height), fill) {}

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    bool Empty() const { return pixels_.empty(); }

    uint32_t At(int32_t x, int32_t y) const { return pixels_[size_t(y) * size_t(width_) + size_t(x)]; }
    void Set(int32_t x, int32_t y, uint32_t rgb) { pixels_[size_t(y) * size_t(width_) + size_t(x)] = rgb; }
    Color ColorAt(int32_t x, int32_t y) const { return Color::FromRgb(At(x, y)); }

    const uint32_t* Data() const { return pixels_.data(); }
    uint32_t* Data() { return pixels_.data(); }

    friend bool operator==(const Bitmap&, const Bitmap&) = default;

private:
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::vector<uint32_t> pixels_;
};

}  // namespace ui
