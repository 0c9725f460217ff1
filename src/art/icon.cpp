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
    "................................", "..........kkkkkkkkkkkkkkkkkkk...", "..kkkkkk..k.............ttttkd..",
    "..kggggkd.k.............ttttkd..", "..kggggkd.k.............ttttkd..", "..kggggkkkkkkkkkkkkkkkkkkkktkd..",
    "..kggggkyykykykykykykykykykdkd..", "..kggggkyykyyyyyyyyykyyyyykdkd..", "..kggggkyyyyyyyyyyyyyyyyyykdkd..",
    "..kggggkkkkkkkkkkkkkkkkkkkkdkd..", ".kkggggkddddddddddddddddddddkd..", ".kkggggkd.k.............ttttkd..",
    ".kskkkkkd.k.............ttttkd..", ".ksskdddd.k.............ttttkd..", ".ksssk....k.............ttttkd..",
    ".kssssk...k.............ttttkd..", ".ksssssk..k.............ttttkd..", ".kssskssk.k.............ttttkd..",
    ".ksskdksskk.............ttttkd..", ".ksskd.kssk.............ttttkd..", ".ksskd..kssk............ttttkd..",
    ".ksskd...kssk...........ttttkd..", ".ksskd....kssk..........ttttkd..", ".ksskd....kkssk.........ttttkd..",
    ".ksskd....kkksskkkkkkkkkkkkkkd..", ".ksskd.....ddksskddddddddddddd..", ".kssskkkkkkkkssssk..............",
    ".kssssssssssssssssk.............", ".ksssssssssssssssssk............", ".kkkkkkkkkkkkkkkkkkkk...........",
    "..dddddddddddddddddddd..........", "................................",
};

constexpr const PaletteEntry* FindEntry(char letter) {
    for (const PaletteEntry& entry : kPalette)
        if (entry.letter == letter) return &entry;
    return nullptr;
}

// The same picture drawn again for 16 x 16, where the desktop's menus and panels show it: halving the
// large one by dropping every other pixel loses the outlines, and averaging would blur them.
constexpr std::array<std::string_view, kSmallIconSize> kSmallIconRows = {
    "................", ".kkkk.kkkkkkkkk.", ".kggk.k.....ttkd", ".kggkkkkkkkkkkkd",
    ".kggkykyykyykykd", ".kggkyyyyyyyyykd", ".kggkkkkkkkkkkkd", ".kkkkddddddddtkd",
    "kk....k.....ttkd", "ksk...k.....ttkd", "kssk..k.....ttkd", "ksksk.k.....ttkd",
    "ksk.skkkkkkkkkkd", "ksk..skddddddddd", "kskkkksk........", "kkkkkkkkk.......",
};

template <size_t N>
constexpr bool RowsAreWellFormed(const std::array<std::string_view, N>& rows) {
    for (std::string_view row : rows) {
        if (row.size() != N) return false;
        for (char letter : row)
            if (FindEntry(letter) == nullptr) return false;
    }
    return true;
}
static_assert(RowsAreWellFormed(kIconRows), "every icon row has 32 palette letters");
static_assert(RowsAreWellFormed(kSmallIconRows), "every small icon row has 16 palette letters");

template <size_t N>
ui::Bitmap Draw(const std::array<std::string_view, N>& rows) {
    ui::Bitmap icon{int32_t{N}, int32_t{N}};
    for (size_t y = 0; y < N; ++y)
        for (size_t x = 0; x < N; ++x) icon.Set(int32_t(x), int32_t(y), FindEntry(rows[y][x])->color.Rgb());
    return icon;
}

}  // namespace

ui::Bitmap MainIcon() { return Draw(kIconRows); }

ui::Bitmap SmallIcon() { return Draw(kSmallIconRows); }

}  // namespace vemto
