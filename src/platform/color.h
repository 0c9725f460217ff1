// Colours as the program names them. A colour is plain RGB; the layer never uses palettes.
#pragma once

#include <cstdint>

namespace ui {

struct Color {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    constexpr uint32_t Rgb() const { return (uint32_t(r) << 16) | (uint32_t(g) << 8) | b; }
    static constexpr Color FromRgb(uint32_t rgb) { return Color{uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)}; }
    friend constexpr bool operator==(const Color&, const Color&) = default;
};

inline constexpr Color clBlack{0, 0, 0};
inline constexpr Color clWhite{255, 255, 255};
inline constexpr Color clRed{255, 0, 0};
inline constexpr Color clBlue{0, 0, 255};
inline constexpr Color clYellow{255, 255, 0};
inline constexpr Color clMoneyGreen{192, 220, 192};
inline constexpr Color clSkyBlue{166, 202, 240};
// The classic button-face grey of dialogs, and the default text colour.
inline constexpr Color clBtnFace{240, 240, 240};
inline constexpr Color clWindowText{0, 0, 0};

}  // namespace ui
