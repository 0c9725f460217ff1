// Where the two magnifiers take their screen patch and where they draw its threefold enlargement.
#pragma once

#include <cstdint>

#include "app/orientation.h"
#include "platform/geometry.h"

namespace vemto {

// The side of the drawn view, whatever the patch's size: the 20-pixel patch enlarged three times.
inline constexpr int32_t kMagnifierViewSize = 60;

struct MagnifierPlacement {
    ui::Point source;  // centre of the patch, relative to the window's outer top-left corner
    ui::Point view;    // top-left corner of the 60 x 60 view, in the window's client coordinates
    friend bool operator==(const MagnifierPlacement&, const MagnifierPlacement&) = default;
};

// The source point lies 3 pixels beyond the scale's graduated edge, beside the zero (scale window) or
// the measuring edge (slider window); the view sits in the window's box. All zero with no orientation.
MagnifierPlacement ScaleMagnifierPlacement(Orientation o);
MagnifierPlacement SliderMagnifierPlacement(Orientation o);

// The patch's centre moved, if need be, so that the whole patch of the given radius lies on the desktop.
ui::Point KeepPatchOnScreen(ui::Point p, int32_t radius, ui::Rect desktop);

}  // namespace vemto
