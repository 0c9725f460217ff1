// The graduated pictures of the scale window and the tiny zero-line markers, drawn once at start-up.
#pragma once

#include <cstddef>  // bitmap.h uses size_t without including it

#include "platform/bitmap.h"

namespace vemto {

// Image1..Image4 for pictureNumber 1..4: the EdgeUp and EdgeDown pictures are 1024 x 40, the EdgeRight
// and EdgeLeft ones 40 x 768. Any other number gives an empty bitmap.
ui::Bitmap MakeScalePicture(int pictureNumber);

// Image5..Image8 for markerNumber 5..8: a 1 x 5 column (5, 6) or a 5 x 1 row (7, 8) of white, red,
// green, blue, white. Any other number gives an empty bitmap.
ui::Bitmap MakeZeroMarker(int markerNumber);

}  // namespace vemto
