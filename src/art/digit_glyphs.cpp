/*
 * Stores the digit shapes as rows of hex text and converts a character to a shade only when that
 * pixel is asked for.
 */
#include "art/digit_glyphs.h"

namespace vemto {

namespace {

constexpr DigitGlyph kDigitGlyphs[10] = {
    {5, {"1BBB1", "97079", "E101E", "F000F", "E101E", "97079", "1BBB1"}},
    {3, {"077", "CF7", "077", "077", "077", "077", "077"}},
    {5, {"1BBB2", "87069", "62059", "004D3", "08A20", "76000", "DBBB8"}},
    {5, {"1BBB3", "96059", "31078", "00BE5", "4001E", "D302D", "3CBB3"}},
    {5, {"003F0", "01AF0", "093F0", "670F0", "E77F7", "444F4", "000F0"}},
    {5, {"6CBB3", "74000", "A5730", "974C5", "0004A", "A1077", "6CBA1"}},
    {5, {"19BC3", "77047", "C3760", "F9498", "E200F", "9503B", "1BBB3"}},
    {5, {"BBBCA", "000A2", "00670", "00C10", "05800", "0A500", "0E100"}},
    {5, {"2ABA3", "9505A", "87078", "3DBE3", "E202D", "E301D", "3BBB3"}},
    {5, {"3BBA0", "A3077", "F004A", "A509B", "19A78", "91076", "4BB80"}},
};

// Takes 0-9 and upper-case A-F only: 'B' gives 66 - 65 + 10 = 11.
int HexValue(char c) { return c <= '9' ? c - '0' : c - 'A' + 10; }

}  // namespace

const DigitGlyph& GlyphOfDigit(int digit) { return kDigitGlyphs[digit]; }

// The column must stay below the glyph's width: for the 1, column 3 would read the string's
// terminator.
int GlyphShade(const DigitGlyph& glyph, int column, int row) { return HexValue(glyph.rows[row][column]); }

}  // namespace vemto
