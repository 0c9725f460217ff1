// Where the layout and the keyboard clamp put the two windows: integer rules on window positions
// (outer top-left corners, screen pixels), apart from any window.
#pragma once

#include <cstdint>

#include "app/orientation.h"
#include "platform/geometry.h"

namespace vemto {

// The horizontal scale's client width: the short scale, or the full length of its picture.
inline constexpr int32_t kShortScaleLength = 500;
inline constexpr int32_t kFullScaleLength = 1024;
constexpr int32_t HorizontalScaleLength(bool fullLength) { return fullLength ? kFullScaleLength : kShortScaleLength; }
// The horizontal scale window's outer height, frame included.
inline constexpr int32_t kHorizontalScaleWindowHeight = 158;

// How far the slider window stands along the scale from the scale window after a change of axis,
// or at the first layout.
inline constexpr int32_t kSliderStartDistance = 75;
// Only the EdgeLeft scale outline starts this far in from the client's left edge.
inline constexpr int32_t kEdgeLeftOutlineInset = 30;

// The slider window's position across the axis, relative to the scale window's: its top in the
// horizontal orientations, its left in the vertical ones.
int32_t SliderCrossOffset(Orientation o);

struct CarryOverResult {
    int32_t scaleLeft;
    int32_t sliderLeft;
    int32_t sliderTop;
    friend bool operator==(const CarryOverResult&, const CarryOverResult&) = default;
};

// The positions after laying out orientation o when the windows still show p (0 at the first layout),
// from the scale window at (L, T) and the slider window at (l, t). The scale window's top never changes.
CarryOverResult CarryOver(Orientation o, Orientation p, int32_t L, int32_t T, int32_t l, int32_t t);

struct Range {
    int32_t min;
    int32_t max;
    friend bool operator==(const Range&, const Range&) = default;
};

struct ClampLimits {
    Range scaleLeft;
    Range scaleTop;
    Range sliderLeft;
    Range sliderTop;
    friend bool operator==(const ClampLimits&, const ClampLimits&) = default;
};

// The limits the keyboard clamp keeps both windows within on one monitor (monitor_rules.h says which).
// Across the axis the scale's shape stays wholly on the monitor; at the zero end it may reach the
// monitor's edge; at the far end at least a few pixels of it stay on it. With no orientation nothing is
// limited.
ClampLimits ClampLimitsFor(Orientation o, ui::Rect monitor);

// Below the minimum -> the minimum; then above the maximum -> the maximum, so on a screen too small for
// both the maximum wins.
int32_t ClampCoordinate(int32_t value, Range r);

}  // namespace vemto
