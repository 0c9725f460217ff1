#include "scale/magnifier_rules.h"

namespace vemto {

namespace {

// Indexed by Orientation; entry 0 (none chosen yet) draws nothing and is never used.
constexpr MagnifierPlacement kScalePlacements[] = {
    {},
    {{6, 20}, {3, 40}},
    {{6, 149}, {3, 23}},
    {{130, 23}, {23, 3}},
    {{31, 23}, {70, 3}},
};

constexpr MagnifierPlacement kSliderPlacements[] = {
    {},
    {{6, 30}, {3, 50}},
    {{6, 149}, {3, 23}},
    {{130, 23}, {23, 3}},
    {{11, 23}, {50, 3}},
};

// Keeps c within [radius, extent - radius]; the lower bound is tested first.
int32_t KeepWithin(int32_t c, int32_t radius, int32_t extent) {
    if (c < radius) return radius;
    if (c > extent - radius) return extent - radius;
    return c;
}

}  // namespace

MagnifierPlacement ScaleMagnifierPlacement(Orientation o) {
    return IsOrientation(o) ? kScalePlacements[o] : MagnifierPlacement{};
}

MagnifierPlacement SliderMagnifierPlacement(Orientation o) {
    return IsOrientation(o) ? kSliderPlacements[o] : MagnifierPlacement{};
}

ui::Point KeepPatchOnScreen(ui::Point p, int32_t radius, int32_t screenWidth, int32_t screenHeight) {
    return ui::Point{KeepWithin(p.x, radius, screenWidth), KeepWithin(p.y, radius, screenHeight)};
}

}  // namespace vemto
