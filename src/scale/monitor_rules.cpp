#include "scale/monitor_rules.h"

#include <algorithm>
#include <cstdlib>

namespace vemto {

namespace {

// How far the clamp would move a window, summed over both axes.
int64_t Correction(ui::Point at, Range left, Range top) {
    return std::llabs(int64_t(ClampCoordinate(at.x, left)) - at.x) +
           std::llabs(int64_t(ClampCoordinate(at.y, top)) - at.y);
}

// The coordinate along the scale's axis and the one across it.
int32_t& Along(ui::Point& p, Orientation o) { return IsHorizontal(o) ? p.x : p.y; }
int32_t& Across(ui::Point& p, Orientation o) { return IsHorizontal(o) ? p.y : p.x; }
int32_t Across(const ui::Point& p, Orientation o) { return IsHorizontal(o) ? p.y : p.x; }

}  // namespace

ui::Rect MonitorForClamp(Orientation o, PairPlaces at, const std::vector<ui::Rect>& monitors, ui::Rect desktop) {
    // "The monitor the scale is on" is the one that needs the smallest correction. A scale within the
    // limits of a monitor (wholly on it, or reaching past its edge as far as the limits allow) is left
    // where it is, so moving it along the axis never makes it jump to another monitor's side; a scale
    // that straddles two monitors, or lies off every one of them, goes to the nearest place a user
    // could have keyed it to. The zero's monitor or the larger overlap would each, at some point of a
    // straddle, throw the scale hundreds of pixels to the other monitor's edge.
    if (monitors.empty()) return desktop;
    const ui::Rect* best = &monitors.front();
    int64_t bestScale = -1, bestSlider = -1;
    for (const ui::Rect& m : monitors) {
        const ClampLimits limits = ClampLimitsFor(o, m);
        const int64_t scale = Correction(at.scale, limits.scaleLeft, limits.scaleTop);
        const int64_t slider = Correction(at.slider, limits.sliderLeft, limits.sliderTop);
        if (bestScale < 0 || scale < bestScale || (scale == bestScale && slider < bestSlider)) {
            best = &m;
            bestScale = scale;
            bestSlider = slider;
        }
    }
    return *best;
}

PairPlaces ClampPair(Orientation o, PairPlaces at, ui::Rect monitor) {
    const ClampLimits limits = ClampLimitsFor(o, monitor);
    return PairPlaces{
        ui::Point{ClampCoordinate(at.scale.x, limits.scaleLeft), ClampCoordinate(at.scale.y, limits.scaleTop)},
        ui::Point{ClampCoordinate(at.slider.x, limits.sliderLeft), ClampCoordinate(at.slider.y, limits.sliderTop)},
    };
}

PairPlaces PlacePairOnMonitors(Orientation o, PairPlaces before, PairPlaces now, bool sliderBound,
                               const std::vector<ui::Rect>& monitors, ui::Rect desktop) {
    if (!IsOrientation(o)) return now;
    PairPlaces p = now;
    // Across the axis the slider keeps its place beside the scale (on the graduated edge, unless
    // something held it off it).
    Across(p.slider, o) = Across(p.scale, o) + (Across(before.slider, o) - Across(before.scale, o));
    // A bound slider measures from the zero, so its distance is what the user set; an unbound one
    // marks a place on the screen, where a window manager may have moved it away from.
    Along(p.slider, o) =
        sliderBound ? Along(p.scale, o) + (Along(before.slider, o) - Along(before.scale, o)) : Along(before.slider, o);

    const ui::Rect monitor = MonitorForClamp(o, p, monitors, desktop);
    if (!sliderBound) return ClampPair(o, p, monitor);

    // The pair moves as one along the axis: enough to bring the one further out within the limits
    // (which along the axis are the same for both windows).
    const ClampLimits limits = ClampLimitsFor(o, monitor);
    const Range along = IsHorizontal(o) ? limits.scaleLeft : limits.scaleTop;
    const int32_t low = std::min(Along(p.scale, o), Along(p.slider, o));
    const int32_t high = std::max(Along(p.scale, o), Along(p.slider, o));
    // A distance longer than the monitor cannot be kept: each window is clamped on its own then.
    if (int64_t(high) - low > int64_t(along.max) - along.min) return ClampPair(o, p, monitor);
    int32_t shift = 0;
    if (low < along.min) shift = along.min - low;
    if (high + shift > along.max) shift = along.max - high;
    Along(p.scale, o) += shift;
    Along(p.slider, o) += shift;
    // Across it each window is clamped as a key would, the slider within the scale's limits shifted
    // by its offset.
    const PairPlaces clamped = ClampPair(o, p, monitor);
    Across(p.scale, o) = Across(clamped.scale, o);
    Across(p.slider, o) = Across(clamped.slider, o);
    return p;
}

}  // namespace vemto
