// The pixel raster of a window shape. A shape is given as a polygon; the backends need it as the set
// of pixels it covers (for instance as the rectangles of an X shape mask). This is worked out once per
// change of shape, never per tick.
//
// A pixel (x, y) belongs to the shape when its centre (x + 0.5, y + 0.5) lies inside the closed
// polygon under the even-odd rule; a centre that lies exactly on an edge counts as inside. The
// arithmetic is exact (integers and rationals), so vertices, horizontal edges and 45-degree staircases
// come out the same on every machine. Polygon coordinates are window-sized: keep them within
// +-(1 << 24), where the 64-bit intermediate products cannot overflow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "geometry.h"

namespace ui {

struct MaskRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    friend bool operator==(const MaskRect&, const MaskRect&) = default;
};

// A set of pixels held as rectangles: each row's runs of pixels, with equal runs on consecutive rows
// merged into one taller rectangle. The rectangles never overlap and are ordered by top, then left.
class PixelMask {
public:
    PixelMask() = default;
    explicit PixelMask(std::vector<MaskRect> rects) : rects_(std::move(rects)) {}

    bool Contains(int32_t x, int32_t y) const;
    const std::vector<MaskRect>& Rects() const { return rects_; }
    PixelMask Translated(int32_t dx, int32_t dy) const;
    bool Empty() const { return rects_.empty(); }
    // The smallest rectangle holding every pixel; all zero for an empty mask.
    Rect Bounds() const;

    friend bool operator==(const PixelMask&, const PixelMask&) = default;

private:
    std::vector<MaskRect> rects_;
};

PixelMask RasterizePolygon(const Point* points, std::size_t count);

}  // namespace ui
