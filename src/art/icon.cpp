#include "art/icon.h"

#include <array>
#include <string_view>

namespace vemto {

namespace {

// One letter per colour of the standard 16-colour palette; the picture below is drawn with them.
struct PaletteEntry {
    char letter;
    ui::Color color;
};

constexpr std::array<PaletteEntry, 16> kPalette = {{
    {'k', {0, 0, 0}},        // black
    {'m', {128, 0, 0}},      // maroon
    {'g', {0, 128, 0}},      // green
    {'o', {128, 128, 0}},    // olive
    {'n', {0, 0, 128}},      // navy
    {'p', {128, 0, 128}},    // purple
    {'t', {0, 128, 128}},    // teal
    {'s', {192, 192, 192}},  // silver
    {'d', {128, 128, 128}},  // grey, the shadows
    {'r', {255, 0, 0}},      // red
    {'l', {0, 255, 0}},      // lime
    {'y', {255, 255, 0}},    // yellow
    {'b', {0, 0, 255}},      // blue
    {'f', {255, 0, 255}},    // fuchsia
    {'a', {0, 255, 255}},    // aqua
    {'.', {255, 255, 255}},  // white
}};

// A drawing sheet with a teal strip on its right edge; in front of it a T-square with a green head and
// a yellow blade, and a set square with a triangular opening, all casting grey shadows down-right.
constexpr std::array<std::string_view, kMainIconSize> kIconRows = {
    "................................",
    "..........kkkkkkkkkkkkkkkkkkk...",
    "..kkkkkk..k.............ttttkd..",
    "..kggggkd.k.............ttttkd..",
    "..kggggkd.k.............ttttkd..",
    "..kggggkkkkkkkkkkkkkkkkkkkktkd..",
    "..kggggkyykykykykykykykykykdkd..",
    "..kggggkyykyyyyyyyyykyyyyykdkd..",
    "..kggggkyyyyyyyyyyyyyyyyyykdkd..",
    "..kggggkkkkkkkkkkkkkkkkkkkkdkd..",
    ".kkggggkddddddddddddddddddddkd..",
    ".kkggggkd.k.............ttttkd..",
    ".kskkkkkd.k.............ttttkd..",
    ".ksskdddd.k.............ttttkd..",
    ".ksssk....k.............ttttkd..",
    ".kssssk...k.............ttttkd..",
    ".ksssssk..k.............ttttkd..",
    ".kssskssk.k.............ttttkd..",
    ".ksskdksskk.............ttttkd..",
    ".ksskd.kssk.............ttttkd..",
    ".ksskd..kssk............ttttkd..",
    ".ksskd...kssk...........ttttkd..",
    ".ksskd....kssk..........ttttkd..",
    ".ksskd....kkssk.........ttttkd..",
    ".ksskd....kkksskkkkkkkkkkkkkkd..",
    ".ksskd.....ddksskddddddddddddd..",
    ".kssskkkkkkkkssssk..............",
    ".kssssssssssssssssk.............",
    ".ksssssssssssssssssk............",
    ".kkkkkkkkkkkkkkkkkkkk...........",
    "..dddddddddddddddddddd..........",
    "................................",
};

constexpr const PaletteEntry* FindEntry(char letter) {
    for (const PaletteEntry& entry : kPalette)
        if (entry.letter == letter) return &entry;
    return nullptr;
}

constexpr bool IconRowsAreWellFormed() {
    for (std::string_view row : kIconRows) {
        if (row.size() != size_t(kMainIconSize)) return false;
        for (char letter : row)
            if (FindEntry(letter) == nullptr) return false;
    }
    return true;
}
static_assert(IconRowsAreWellFormed(), "every icon row has 32 palette letters");

}  // namespace

ui::Bitmap MainIcon() {
    ui::Bitmap icon(kMainIconSize, kMainIconSize);
    for (int y = 0; y < kMainIconSize; ++y)
        for (int x = 0; x < kMainIconSize; ++x)
            icon.Set(x, y, FindEntry(kIconRows[size_t(y)][size_t(x)])->color.Rgb());
    return icon;
}

}  // namespace vemto
