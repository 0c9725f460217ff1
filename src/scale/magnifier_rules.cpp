#include "scale/magnifier_rules.h"

namespace vemto {

namespace {

// Indexed by Orientation; entry 0 (none chosen yet) draws nothing and is never used.
constexpr MagnifierPlacement kScalePlacements[] = {
    {}, {{6, 20}, {3, 40}}, {{6, 149}, {3, 23}}, {{130, 23}, {23, 3}}, {{31, 23}, {70, 3}},
};

constexpr MagnifierPlacement kSliderPlacements[] = {
    {}, {{6, 30}, {3, 50}}, {{6, 149}, {3, 23}}, {{130, 23}, {23, 3}}, {{11, 23}, {50, 3}},
};

// Keeps c within [start + radius, start + extent - radius]; the lower bound is tested first.
int32_t KeepWithin(int32_t c, int32_t radius, int32_t start, int32_t extent) {
    if (c < start + radius) return start + radius;
    if (c > start + extent - radius) return start + extent - radius;
    return c;
}

}  // namespace

MagnifierPlacement ScaleMagnifierPlacement(Orientation o) {
    return IsOrientation(o) ? kScalePlacements[o] : MagnifierPlacement{};
}

MagnifierPlacement SliderMagnifierPlacement(Orientation o) {
    return IsOrientation(o) ? kSliderPlacements[o] : MagnifierPlacement{};
}

ui::Point KeepPatchOnScreen(ui::Point p, int32_t radius, ui::Rect desktop) {
    return ui::Point{KeepWithin(p.x, radius, desktop.left, desktop.width),
                     KeepWithin(p.y, radius, desktop.top, desktop.height)};
}

}  // namespace vemto
