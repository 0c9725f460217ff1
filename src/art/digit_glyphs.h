// The anti-aliased digits that label the scale: each glyph is a small grid of shade levels.
#pragma once

namespace vemto {

inline constexpr int kGlyphHeight = 7;

struct DigitGlyph {
    int width;                       // 5 for every digit but the 1, which is 3
    const char* rows[kGlyphHeight];  // top to bottom, one hex shade level (0-F) per pixel from the left
};

// The glyph of a decimal digit 0..9.
const DigitGlyph& GlyphOfDigit(int digit);

// Shade level (0 = background, 15 = darkest) of glyph pixel (column, row), both counted from 0.
int GlyphShade(const DigitGlyph& glyph, int column, int row);

}  // namespace vemto
