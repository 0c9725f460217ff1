#include "scale/shapes.h"

#include "platform/system.h"

namespace vemto {

namespace {

// Windows XP: the NT platform, version 5.1.
constexpr uint32_t kPlatformNt = 2;
constexpr uint32_t kXpMajor = 5;
constexpr uint32_t kXpMinor = 1;

// One point of an outline whose y the XP adjustment sets.
struct YChange {
    Orientation orientation;
    std::size_t point;
    int32_t y;
};

constexpr YChange kXpScaleChanges[] = {
    {EdgeUp, 0, 24},     {EdgeUp, 1, 24},      // top of the bar
    {EdgeDown, 7, 24},   {EdgeDown, 8, 24},    // top of the box
    {EdgeDown, 18, 147}, {EdgeDown, 19, 147},  // bottom of the bar
    {EdgeRight, 7, 24},  {EdgeRight, 8, 24},   // top of the box and the bar
    {EdgeLeft, 0, 24},   {EdgeLeft, 1, 24},    // top of the bar and the box
};

constexpr YChange kXpSliderChanges[] = {
    {EdgeUp, 0, 24},    {EdgeUp, 1, 24},      // end of the needle's tip
    {EdgeDown, 7, 24},  {EdgeDown, 8, 24},    // top of the box
    {EdgeRight, 7, 24}, {EdgeRight, 8, 24},   // top of the box and the tip
    {EdgeRight, 9, 25}, {EdgeRight, 10, 25},  // underside of the tip
    {EdgeLeft, 0, 24},  {EdgeLeft, 1, 24},    // top of the tip and the box
    {EdgeLeft, 26, 25}, {EdgeLeft, 27, 25},   // underside of the tip
};

template <std::size_t N, std::size_t M>
void ApplyChanges(std::array<std::array<ui::Point, N>, 5>& shapes, const YChange (&changes)[M]) {
    for (const YChange& c : changes) shapes[c.orientation][c.point].y = c.y;
}

// Each scale outline: the bar that carries the picture, 49 pixels across and running past the far
// edge of the window, and the box beside the zero with the magnifier, its two outer corners rounded.
constexpr std::array<ScaleShape, 5> kScaleTable = {{
    {},
    {{{4, 23},   {1028, 23}, {1028, 72}, {70, 72}, {70, 140}, {69, 141}, {69, 142}, {68, 143}, {67, 144}, {66, 145},
      {65, 145}, {64, 146},  {10, 146},  {9, 145}, {8, 145},  {7, 144},  {6, 143},  {5, 142},  {5, 141},  {4, 140}}},
    {{{4, 29},  {5, 28},  {5, 27},  {6, 26},  {7, 25},  {8, 24},  {9, 24},  {10, 23},   {64, 23},    {65, 24},
      {66, 24}, {67, 25}, {68, 26}, {69, 27}, {69, 28}, {70, 29}, {70, 97}, {1028, 97}, {1028, 146}, {4, 146}}},
    {{{4, 29},   {5, 28},  {5, 27},  {6, 26}, {7, 25}, {8, 24}, {9, 24}, {10, 23}, {127, 23}, {127, 768},
      {78, 768}, {78, 89}, {10, 89}, {9, 88}, {8, 88}, {7, 87}, {6, 86}, {5, 85},  {5, 84},   {4, 83}}},
    {{{34, 23},  {151, 23}, {152, 24}, {153, 24}, {154, 25}, {155, 26}, {157, 27}, {156, 28}, {157, 29}, {157, 83},
      {156, 82}, {156, 85}, {155, 86}, {154, 87}, {153, 88}, {152, 88}, {151, 89}, {83, 89},  {83, 772}, {34, 772}}},
}};

// Each slider outline: a box with three rounded corners and, at the fourth, a needle along the
// measuring edge, a slanted flank and then a tip one pixel thick.
constexpr std::array<SliderShape, 5> kSliderTable = {{
    {},
    {{{4, 23},   {5, 23},  {5, 34},   {24, 63},  {64, 63},  {65, 64},  {66, 64},  {67, 65},  {68, 66},  {69, 67},
      {69, 68},  {70, 69}, {70, 150}, {69, 151}, {69, 152}, {68, 153}, {67, 154}, {66, 155}, {65, 155}, {64, 156},
      {10, 156}, {9, 155}, {8, 155},  {7, 154},  {6, 153},  {5, 152},  {5, 151},  {4, 150}}},
    {{{4, 29},   {5, 28},   {5, 27},   {6, 26},   {7, 25},   {8, 24},  {9, 24},   {10, 23},  {64, 23},  {65, 24},
      {66, 24},  {67, 25},  {68, 26},  {69, 27},  {69, 28},  {70, 29}, {70, 110}, {69, 111}, {69, 112}, {68, 113},
      {67, 114}, {66, 115}, {65, 115}, {64, 116}, {24, 116}, {5, 144}, {5, 156},  {4, 156}}},
    {{{4, 29},   {5, 28},  {5, 27},  {6, 26},  {7, 25},  {8, 24},  {9, 24},  {10, 23}, {137, 23}, {138, 24},
      {125, 24}, {97, 43}, {97, 83}, {96, 84}, {96, 85}, {95, 86}, {94, 87}, {93, 88}, {92, 88},  {91, 89},
      {10, 89},  {9, 88},  {8, 88},  {7, 87},  {6, 86},  {5, 85},  {5, 84},  {4, 83}}},
    {{{4, 23},   {131, 23}, {132, 24}, {133, 24}, {134, 25}, {135, 26}, {136, 27}, {136, 28}, {137, 29}, {137, 83},
      {136, 84}, {136, 85}, {135, 86}, {134, 87}, {133, 88}, {132, 88}, {131, 89}, {50, 89},  {49, 88},  {48, 88},
      {47, 87},  {46, 86},  {45, 85},  {45, 84},  {44, 83},  {44, 43},  {16, 24},  {4, 24}}},
}};

}  // namespace

const std::array<ScaleShape, 5> kDesignedScaleShapes = kScaleTable;
const std::array<SliderShape, 5> kDesignedSliderShapes = kSliderTable;

bool IsWindowsXp(const VersionReport& version) {
    return version.dwPlatformId == kPlatformNt && version.dwMajorVersion == kXpMajor &&
           version.dwMinorVersion == kXpMinor;
}

bool RunningOnWindowsXp() {
    ui::winapi::OSVERSIONINFO info;
    ui::winapi::GetVersionEx(info);
    return IsWindowsXp(VersionReport{info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion});
}

void AdjustScaleShapeTable(std::array<ScaleShape, 5>& shapes) { ApplyChanges(shapes, kXpScaleChanges); }

void AdjustSliderShapeTable(std::array<SliderShape, 5>& shapes) { ApplyChanges(shapes, kXpSliderChanges); }

}  // namespace vemto
