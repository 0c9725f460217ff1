// The outlines of the scale window and the slider window, one per orientation, as polygons in window
// coordinates (origin at the window's outer top-left corner, frame and caption included). Every
// outline leaves out the frame and the caption: the client area starts at ClientOffset.
//
// The designed tables are constants. On Windows XP the top edge of every outline has to sit one pixel
// lower, so the running program keeps its own copies (ScaleShapes and SliderShapes in the program
// state): each window adjusts them once, at its creation, and every later layout reads the adjusted
// points.
#pragma once

#include <array>
#include <cstdint>

#include "app/orientation.h"
#include "platform/geometry.h"

namespace vemto {

inline constexpr ui::Point ClientOffset{ui::kFrameLeft, ui::kFrameTop};

inline constexpr std::size_t kScaleShapePoints = 20;
inline constexpr std::size_t kSliderShapePoints = 28;

using ScaleShape = std::array<ui::Point, kScaleShapePoints>;
using SliderShape = std::array<ui::Point, kSliderShapePoints>;

// The outlines as designed, before any adjustment, indexed by Orientation 1..4; entry 0 (no
// orientation) is unused and empty.
extern const std::array<ScaleShape, 5> kDesignedScaleShapes;
extern const std::array<SliderShape, 5> kDesignedSliderShapes;

// What the operating system reports about itself (the fields of its version query).
struct VersionReport {
    uint32_t dwPlatformId = 0;
    uint32_t dwMajorVersion = 0;
    uint32_t dwMinorVersion = 0;
};

// True only for the NT platform, version 5.1.
bool IsWindowsXp(const VersionReport& version);
// Whether the running system is Windows XP, as its version query reports.
bool RunningOnWindowsXp();

// Move the top edges of the outlines down by one pixel (and, in the EdgeDown scale outline, the bottom
// edge of the bar; in the vertical slider outlines, the one-pixel needle tip with the top edge).
// Sets fixed values, so running it twice changes nothing more.
void AdjustScaleShapeTable(std::array<ScaleShape, 5>& shapes);
void AdjustSliderShapeTable(std::array<SliderShape, 5>& shapes);

}  // namespace vemto
