#include "region.h"

#include <algorithm>

namespace ui {

namespace {

// Everything below works in doubled coordinates, where the centre of pixel x is the odd integer
// 2x + 1 and a vertex at x is 2x: pixel centres and vertices then never need a fraction.

int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
    int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

int64_t CeilDiv(int64_t a, int64_t b) {  // b > 0
    int64_t q = a / b;
    return (a % b != 0 && a > 0) ? q + 1 : q;
}

// Where an edge crosses the line through a row's pixel centres: the doubled x as the exact fraction
// whole + rest / den, with den > 0 and 0 <= rest < den, so that two crossings compare without
// multiplying whole numerators.
struct Crossing {
    int64_t whole;
    int64_t rest;
    int64_t den;

    int64_t Numerator() const { return whole * den + rest; }

    friend bool operator<(const Crossing& a, const Crossing& b) {
        if (a.whole != b.whole) return a.whole < b.whole;
        return a.rest * b.den < b.rest * a.den;
    }
};

// The crossing of edge (a, b) with the centre line of row y, if the edge spans it. Vertices have
// integer y and centres half-integer y, so a centre line never passes through a vertex and
// horizontal edges never cross one.
bool CrossRow(Point a, Point b, int32_t y, Crossing& out) {
    if (a.y == b.y) return false;
    if (a.y > b.y) std::swap(a, b);
    if (y < a.y || y >= b.y) return false;
    const int64_t dy = int64_t(b.y) - a.y;
    const int64_t dx = int64_t(b.x) - a.x;
    const int64_t num = 2 * int64_t(a.x) * dy + (2 * int64_t(y) + 1 - 2 * int64_t(a.y)) * dx;
    const int64_t whole = FloorDiv(num, dy);
    out = Crossing{whole, num - whole * dy, dy};
    return true;
}

// First pixel whose centre lies at or right of crossing c.
int64_t FirstPixelFrom(const Crossing& c) { return CeilDiv(c.Numerator() - c.den, 2 * c.den); }

// Last pixel whose centre lies at or left of crossing c.
int64_t LastPixelUpTo(const Crossing& c) { return FloorDiv(c.Numerator() - c.den, 2 * c.den); }

struct Run {
    int32_t first;
    int32_t last;
};

// The runs of one row, left to right, touching runs joined.
void RowRuns(const Point* points, std::size_t count, int32_t y, std::vector<Crossing>& crossings,
             std::vector<Run>& runs) {
    crossings.clear();
    runs.clear();
    for (std::size_t i = 0; i < count; ++i) {
        Crossing c;
        if (CrossRow(points[i], points[(i + 1) % count], y, c)) crossings.push_back(c);
    }
    std::sort(crossings.begin(), crossings.end());
    // A closed polygon crosses every line an even number of times; inside lies between the
    // crossings 0 and 1, 2 and 3, and so on, the crossings themselves included.
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
        const int64_t first = FirstPixelFrom(crossings[i]);
        const int64_t last = LastPixelUpTo(crossings[i + 1]);
        if (first > last) continue;
        if (!runs.empty() && first <= int64_t(runs.back().last) + 1) {
            runs.back().last = std::max(runs.back().last, int32_t(last));
        } else {
            runs.push_back(Run{int32_t(first), int32_t(last)});
        }
    }
}

}  // namespace

bool PixelMask::Contains(int32_t x, int32_t y) const {
    for (const MaskRect& r : rects_) {
        if (r.y > y) break;  // ordered by top: no later rectangle reaches up to y
        if (y < r.y + r.height && x >= r.x && x < r.x + r.width) return true;
    }
    return false;
}

PixelMask PixelMask::Translated(int32_t dx, int32_t dy) const {
    std::vector<MaskRect> moved = rects_;
    for (MaskRect& r : moved) {
        r.x += dx;
        r.y += dy;
    }
    return PixelMask(std::move(moved));
}

Rect PixelMask::Bounds() const {
    if (rects_.empty()) return Rect{};
    int32_t left = rects_.front().x, top = rects_.front().y;
    int32_t right = left, bottom = top;
    for (const MaskRect& r : rects_) {
        left = std::min(left, r.x);
        top = std::min(top, r.y);
        right = std::max(right, r.x + r.width);
        bottom = std::max(bottom, r.y + r.height);
    }
    return Rect{left, top, right - left, bottom - top};
}

PixelMask RasterizePolygon(const Point* points, std::size_t count) {
    if (count < 3) return PixelMask();
    int32_t top = points[0].y, bottom = points[0].y;
    for (std::size_t i = 1; i < count; ++i) {
        top = std::min(top, points[i].y);
        bottom = std::max(bottom, points[i].y);
    }

    std::vector<MaskRect> rects;
    std::vector<std::size_t> open;  // rectangles that reach the previous row, left to right
    std::vector<std::size_t> stillOpen;
    std::vector<Crossing> crossings;
    std::vector<Run> runs;
    for (int32_t y = top; y < bottom; ++y) {
        RowRuns(points, count, y, crossings, runs);
        stillOpen.clear();
        std::size_t o = 0;
        for (const Run& run : runs) {
            const int32_t width = run.last - run.first + 1;
            while (o < open.size() && rects[open[o]].x < run.first) ++o;
            if (o < open.size() && rects[open[o]].x == run.first && rects[open[o]].width == width) {
                ++rects[open[o]].height;
                stillOpen.push_back(open[o]);
                ++o;
            } else {
                stillOpen.push_back(rects.size());
                rects.push_back(MaskRect{run.first, y, width, 1});
            }
        }
        open.swap(stillOpen);
    }
    return PixelMask(std::move(rects));
}

}  // namespace ui
