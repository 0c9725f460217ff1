#include "scale/layout_rules.h"

#include <limits>

namespace vemto {

namespace {

// The slider's offset across the axis, in the order of Orientation 1..4: it sits on the scale's
// graduated edge with its needle crossing it.
constexpr int32_t kCrossOffset[] = {0, -10, 0, 0, 20};

// The shape's inset from the window's corner at the zero end and the part of the window that must
// stay on the screen at the far end, per orientation (1..4), for the scale window: the limits are
// [-inset, screen - keep] on each axis.
struct Limits {
    int32_t leftInset, leftKeep, topInset, topKeep;
};
constexpr Limits kScaleLimits[] = {
    {}, {4, 10, 23, 146}, {4, 10, 23, 146}, {4, 127, 23, 29}, {34, 158, 23, 29},
};

bool SameAxis(Orientation a, Orientation b) {
    return (IsHorizontal(a) && IsHorizontal(b)) || (IsVertical(a) && IsVertical(b));
}

int32_t OutlineInset(Orientation o) { return o == EdgeLeft ? kEdgeLeftOutlineInset : 0; }

}  // namespace

int32_t SliderCrossOffset(Orientation o) { return IsOrientation(o) ? kCrossOffset[o] : 0; }

CarryOverResult CarryOver(Orientation o, Orientation p, int32_t L, int32_t T, int32_t l, int32_t t) {
    // Keep the visible outline's left side on the same screen column: only the EdgeLeft outline
    // starts inset, so moving to or from it shifts the window. The first layout has nothing to keep.
    int32_t scaleLeft = L;
    if (IsOrientation(p)) scaleLeft = L + OutlineInset(p) - OutlineInset(o);

    CarryOverResult r{scaleLeft, l, t};
    // Along the axis: a flip keeps the slider's distance from the zero; a turn to the other axis or
    // the first layout starts it at a fixed distance.
    const bool keepAlong = SameAxis(o, p);
    if (IsHorizontal(o)) {
        if (!keepAlong) r.sliderLeft = scaleLeft + kSliderStartDistance;
        r.sliderTop = T + SliderCrossOffset(o);
    } else {
        if (!keepAlong) r.sliderTop = T + kSliderStartDistance;
        r.sliderLeft = scaleLeft + SliderCrossOffset(o);
    }
    return r;
}

ClampLimits ClampLimitsFor(Orientation o, ui::Rect monitor) {
    if (!IsOrientation(o)) {
        // Before any orientation is chosen there is no shape to keep on the screen.
        constexpr Range kAny{std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
        return ClampLimits{kAny, kAny, kAny, kAny};
    }
    const Limits& s = kScaleLimits[o];
    const int32_t right = monitor.left + monitor.width;
    const int32_t bottom = monitor.top + monitor.height;
    const Range scaleLeft{monitor.left - s.leftInset, right - s.leftKeep};
    const Range scaleTop{monitor.top - s.topInset, bottom - s.topKeep};
    // The slider's limits are the scale's, moved across the axis by its fixed offset.
    const int32_t cross = SliderCrossOffset(o);
    ClampLimits limits{scaleLeft, scaleTop, scaleLeft, scaleTop};
    if (IsHorizontal(o)) {
        limits.sliderTop = Range{scaleTop.min + cross, scaleTop.max + cross};
    } else {
        limits.sliderLeft = Range{scaleLeft.min + cross, scaleLeft.max + cross};
    }
    return limits;
}

int32_t ClampCoordinate(int32_t value, Range r) {
    if (value < r.min) value = r.min;
    if (value > r.max) value = r.max;
    return value;
}

}  // namespace vemto
