// Which monitor the keyboard clamp keeps the scale on, and where the two windows go when the monitors
// change under them: integer rules on window positions (outer top-left corners), apart from any window.
#pragma once

#include <vector>

#include "app/orientation.h"
#include "platform/geometry.h"
#include "scale/layout_rules.h"

namespace vemto {

// Both windows' outer top-left corners.
struct PairPlaces {
    ui::Point scale;
    ui::Point slider;
    friend bool operator==(const PairPlaces&, const PairPlaces&) = default;
};

// The monitor whose clamp limits move the windows least: the scale first, then the slider to choose
// between monitors that move the scale equally; the first listed (the primary) on a full tie. With no
// monitor listed, the whole desktop.
ui::Rect MonitorForClamp(Orientation o, PairPlaces at, const std::vector<ui::Rect>& monitors, ui::Rect desktop);

// Each of the four coordinates within its limits on that monitor, as after a key.
PairPlaces ClampPair(Orientation o, PairPlaces at, ui::Rect monitor);

// Where the windows go after the monitors changed. `before` is where they were on the old monitors,
// `now` where they are (a window manager may have moved them meanwhile). The scale starts from where it
// is now; the slider keeps its place across from it as before; along the axis a slider bound to the
// zero keeps its distance from it and an unbound one its place on the screen; then all within the
// limits of the monitor the scale is on, a bound pair moved as one along the axis while it fits.
PairPlaces PlacePairOnMonitors(Orientation o, PairPlaces before, PairPlaces now, bool sliderBound,
                               const std::vector<ui::Rect>& monitors, ui::Rect desktop);

}  // namespace vemto
