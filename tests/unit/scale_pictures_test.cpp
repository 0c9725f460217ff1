/*
 * Checks the drawn scale pictures and the small zero markers pixel by pixel against tables kept
 * here. The pictures are made once and shared by the tests, which reach them through helpers that
 * turn a position along the scale into x and y, so one loop serves horizontal and vertical
 * pictures alike. Separate tests cover the digits, the ticks, the empty background between them
 * and the set of colours allowed.
 */
#include "art/scale_pictures.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kYellow = 0xFFFF00;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kOffBlack = 0x040100;
// Red and green value for each shade level, from full yellow at 0 towards dark at 15. The last
// entry is not read, because ShadeColour answers level 15 itself.
constexpr std::array<uint32_t, 16> kRamp = {255, 239, 223, 207, 187, 170, 154, 138, 118, 102, 85, 69, 49, 33, 17, 0};

bool IsVertical(int picture) { return picture >= 3; }
int Length(int picture) { return IsVertical(picture) ? 768 : 1024; }
uint32_t Darkest(int picture) { return IsVertical(picture) ? kOffBlack : kBlack; }

// Level 11 reads 69 from the ramp and gives 0x454500; blue stays 0. Level 15 depends on the
// picture, since the vertical ones end in 0x040100 and not in pure black.
uint32_t ShadeColour(int picture, int level) {
    if (level == 15) return Darkest(picture);
    return (kRamp[size_t(level)] << 16) | (kRamp[size_t(level)] << 8);
}

// Position i runs along the scale from the zero, depth d across the bar from the graduated edge.
uint32_t PixelAt(const ui::Bitmap& bitmap, int picture, int i, int d) {
    // The bar is 40 pixels thick, so 39 - d counts from the opposite side: depth 0 is the top row
    // of picture 1, the bottom row of picture 2, the right column of picture 3 and the left column
    // of picture 4.
    switch (picture) {
        case 1: return bitmap.At(i, d);
        case 2: return bitmap.At(i, 39 - d);
        case 3: return bitmap.At(39 - d, i);
        default: return bitmap.At(d, i);
    }
}

const std::vector<ui::Bitmap>& Pictures() {
    // The empty bitmap at index 0 lets the picture number serve as the index.
    static const std::vector<ui::Bitmap> pictures = {ui::Bitmap(), vemto::MakeScalePicture(1),
                                                     vemto::MakeScalePicture(2), vemto::MakeScalePicture(3),
                                                     vemto::MakeScalePicture(4)};
    return pictures;
}

// One digit as seven rows of shade levels, one hexadecimal character per pixel: '0' is background
// and 'F' the darkest shade. The width is stored because the digit 1 takes three columns and the
// others five.
struct Glyph {
    int width;
    std::array<const char*, 7> rows;
};

const Glyph kGlyphs[10] = {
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

// Takes only 0-9 and capital A-F, the characters used in the glyph rows; 'B' gives 11.
int Hex(char c) { return c <= '9' ? c - '0' : c - 'A' + 10; }

// Where glyph row 1 lies across the picture (a picture row for Image1/Image2, a column for
// Image3/Image4), and which way glyph rows 2..7 follow.
struct Band {
    int firstRow;
    int step;
};
// Indexed by picture number, with entry 0 unused. Measured from the graduated edge, all four bands
// cover depths 30 to 36: picture 2 has rows 3 to 9, and 39 - 3 is 36.
constexpr Band kUsualBand[5] = {{}, {30, 1}, {3, 1}, {9, -1}, {36, -1}};
// Only the horizontal pictures differ here: their last number stands one pixel nearer the
// graduated edge, at depths 29 to 35.
constexpr Band kFarBand[5] = {{}, {29, 1}, {4, 1}, {9, -1}, {36, -1}};

// Unlike PixelAt, the second coordinate is the raw row or column, not a depth, to match the
// numbers in Band.
uint32_t PictureAt(const ui::Bitmap& bitmap, int picture, int along, int across) {
    return IsVertical(picture) ? bitmap.At(across, along) : bitmap.At(along, across);
}

struct NumberCase {
    int picture;
    int number;
    // First pixel of each digit along the scale, one entry per digit of the number. They are
    // spelled out because the gaps between digits vary.
    std::vector<int> positions;
    bool farEnd;
};

// GoogleTest finds this overload by the parameter's type and uses it to describe a failing case.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << "Image" << c.picture << " number " << c.number; }

class ScaleNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ScaleNumbers, GlyphsStandWhereTheLabelRuleSays) {
    const NumberCase& c = GetParam();
    const ui::Bitmap& bitmap = Pictures()[size_t(c.picture)];
    const Band band = c.farEnd ? kFarBand[c.picture] : kUsualBand[c.picture];
    const std::string digits = std::to_string(c.number);
    // The loop below indexes positions by digit, so a case with too few entries has to stop here.
    ASSERT_EQ(digits.size(), c.positions.size());
    for (size_t k = 0; k < digits.size(); ++k) {
        const Glyph& glyph = kGlyphs[digits[k] - '0'];
        for (int r = 0; r < 7; ++r) {
            for (int col = 0; col < glyph.width; ++col) {
                const int along = c.positions[k] + col;
                const int across = band.firstRow + r * band.step;
                EXPECT_EQ(PictureAt(bitmap, c.picture, along, across),
                          ShadeColour(c.picture, Hex(glyph.rows[size_t(r)][col])))
                    << "digit " << digits[k] << " glyph row " << r + 1 << " column " << col + 1;
            }
        }
    }
    // Nothing else in the band just before the first glyph and just after the last.
    const int before = c.positions.front() - 1;
    // For 60 at {56, 61} the neighbours are 55 and 61 + 5 = 66.
    const int after = c.positions.back() + kGlyphs[digits.back() - '0'].width;
    for (int r = 0; r < 7; ++r) {
        const int across = band.firstRow + r * band.step;
        // The number 0 starts at position 0 and has no pixel before it.
        if (before >= 0) {
            EXPECT_EQ(PictureAt(bitmap, c.picture, before, across), kYellow) << "before, row " << r + 1;
        }
        // A far-end number fills the picture to its last pixel, as 1019 + 5 = 1024, which leaves
        // nothing after it to look at.
        if (after < Length(c.picture)) {
            EXPECT_EQ(PictureAt(bitmap, c.picture, after, across), kYellow) << "after, row " << r + 1;
        }
    }
}

// The expected positions depend on the picture as well as the number: 420 starts at 413 on
// pictures 1 and 3 but at 414 on picture 4.
INSTANTIATE_TEST_SUITE_P(
    LabelRule, ScaleNumbers,
    ::testing::Values(NumberCase{1, 0, {0}, false}, NumberCase{3, 0, {0}, false}, NumberCase{1, 60, {56, 61}, false},
                      NumberCase{4, 40, {36, 41}, false}, NumberCase{2, 20, {16, 21}, false},
                      NumberCase{3, 80, {76, 81}, false}, NumberCase{2, 100, {92, 97, 103}, false},
                      NumberCase{4, 100, {92, 97, 103}, false}, NumberCase{1, 160, {153, 158, 164}, false},
                      NumberCase{3, 120, {113, 118, 124}, false}, NumberCase{2, 140, {133, 138, 143}, false},
                      NumberCase{4, 180, {173, 178, 183}, false}, NumberCase{1, 500, {493, 498, 504}, false},
                      NumberCase{3, 360, {353, 358, 364}, false}, NumberCase{2, 960, {953, 958, 964}, false},
                      NumberCase{4, 720, {713, 718, 724}, false}, NumberCase{1, 300, {293, 299, 304}, false},
                      NumberCase{2, 980, {973, 979, 984}, false}, NumberCase{3, 740, {733, 739, 744}, false},
                      NumberCase{4, 560, {553, 559, 564}, false}, NumberCase{1, 860, {853, 859, 864}, false},
                      NumberCase{4, 400, {393, 399, 404}, false}, NumberCase{1, 420, {413, 419, 424}, false},
                      NumberCase{3, 420, {413, 419, 424}, false}, NumberCase{4, 420, {414, 420, 425}, false}));

// These numbers are not centred on their value but pushed back to end flush with the picture: 763
// + 5 is 768 on the vertical ones.
INSTANTIATE_TEST_SUITE_P(FarEnd, ScaleNumbers,
                         ::testing::Values(NumberCase{1, 1024, {1003, 1008, 1014, 1019}, true},
                                           NumberCase{2, 1020, {1003, 1008, 1014, 1019}, true},
                                           NumberCase{3, 760, {752, 757, 763}, true},
                                           NumberCase{4, 760, {752, 757, 763}, true}));

struct SizeCase {
    int picture;
    int width;
    int height;
};

TEST(ScalePictures, HaveTheirNaturalSizes) {
    for (const SizeCase c :
         {SizeCase{1, 1024, 40}, SizeCase{2, 1024, 40}, SizeCase{3, 40, 768}, SizeCase{4, 40, 768}}) {
        const ui::Bitmap& bitmap = Pictures()[size_t(c.picture)];
        EXPECT_EQ(bitmap.Width(), c.width) << "Image" << c.picture;
        EXPECT_EQ(bitmap.Height(), c.height) << "Image" << c.picture;
    }
    // Numbers just outside 1 to 4 give an empty bitmap.
    EXPECT_TRUE(vemto::MakeScalePicture(0).Empty());
    EXPECT_TRUE(vemto::MakeScalePicture(5).Empty());
}

struct TickCase {
    int position;
    int length;  // 0: no tick
};

TEST(ScalePictures, TicksHaveTheirLengthsInTheDarkestShade) {
    // Among these cases, ticks on multiples of 20 are 25 deep, on other multiples of 10 they are
    // 15, on other even positions 10, and odd positions have none.
    const TickCase cases[] = {{0, 25},  {1, 0},     {2, 10},    {8, 10},    {10, 15},   {12, 10},  {20, 25},  {30, 15},
                              {40, 25}, {250, 15},  {500, 25},  {511, 0},   {740, 25},  {750, 15}, {760, 25}, {766, 10},
                              {767, 0}, {1000, 25}, {1010, 15}, {1020, 25}, {1022, 10}, {1023, 0}};
    for (int picture = 1; picture <= 4; ++picture) {
        const ui::Bitmap& bitmap = Pictures()[size_t(picture)];
        for (const TickCase& c : cases) {
            // The vertical pictures end at 768, so the table's later positions apply to the
            // horizontal ones only.
            if (c.position >= Length(picture)) continue;
            SCOPED_TRACE("Image" + std::to_string(picture) + " position " + std::to_string(c.position));
            for (int d = 0; d < c.length; ++d)
                EXPECT_EQ(PixelAt(bitmap, picture, c.position, d), Darkest(picture)) << "depth " << d;
            // The pixel just past the tick must be background, which makes the length exact. With
            // length 0 this is the only check, made right at the edge.
            EXPECT_EQ(PixelAt(bitmap, picture, c.position, c.length), kYellow) << "depth " << c.length;
        }
    }
}

TEST(ScalePictures, LastPositionHasNoTick) {
    for (int picture = 1; picture <= 4; ++picture) {
        const ui::Bitmap& bitmap = Pictures()[size_t(picture)];
        const int last = Length(picture) - 1;
        // Stops before depth 29 because the last digit of the far-end number reaches this
        // position.
        for (int d = 0; d < 29; ++d)
            EXPECT_EQ(PixelAt(bitmap, picture, last, d), kYellow) << "Image" << picture << " depth " << d;
    }
}

TEST(ScalePictures, GapsAroundTheTextBandStayBackground) {
    for (int picture = 1; picture <= 4; ++picture) {
        const ui::Bitmap& bitmap = Pictures()[size_t(picture)];
        for (int i = 0; i < Length(picture); ++i) {
            // The horizontal far-end number sits one pixel nearer the edge, at depth 29.
            const bool farEndNumber = !IsVertical(picture) && i >= 1003;
            // Depth 25 is the first past the longest tick. Depths 30 to 36 are left out, since the
            // numbers stand there.
            for (int d : {25, 26, 27, 28, 29, 37, 38, 39}) {
                if (farEndNumber && d == 29) continue;
                ASSERT_EQ(PixelAt(bitmap, picture, i, d), kYellow)
                    << "Image" << picture << " position " << i << " depth " << d;
            }
        }
    }
}

TEST(ScalePictures, NoNumbersAt1000Or1020BesideTheFarEnd) {
    for (int picture = 1; picture <= 2; ++picture) {
        const ui::Bitmap& bitmap = Pictures()[size_t(picture)];
        // The range starts right after the number 980, whose last digit covers 984 to 988, and
        // ends before the far-end number at 1003. Depths 29 to 36 take in both the usual and the
        // far-end band.
        for (int i = 989; i < 1003; ++i)
            for (int d = 29; d <= 36; ++d)
                ASSERT_EQ(PixelAt(bitmap, picture, i, d), kYellow)
                    << "Image" << picture << " position " << i << " depth " << d;
    }
}

TEST(ScalePictures, DarkestColourDiffersBetweenHorizontalAndVertical) {
    for (int picture = 1; picture <= 4; ++picture) {
        const ui::Bitmap& bitmap = Pictures()[size_t(picture)];
        const uint32_t other = IsVertical(picture) ? kBlack : kOffBlack;
        // Counts the picture's own darkest pixels; without it, a picture holding neither dark
        // colour would pass.
        int darkest = 0;
        for (int y = 0; y < bitmap.Height(); ++y) {
            for (int x = 0; x < bitmap.Width(); ++x) {
                ASSERT_NE(bitmap.At(x, y), other) << "Image" << picture << " at " << x << "," << y;
                darkest += bitmap.At(x, y) == Darkest(picture);
            }
        }
        EXPECT_GT(darkest, 0) << "Image" << picture;
    }
}

TEST(ScalePictures, EveryPixelIsAShadeOfTheRamp) {
    for (int picture = 1; picture <= 4; ++picture) {
        const ui::Bitmap& bitmap = Pictures()[size_t(picture)];
        for (int y = 0; y < bitmap.Height(); ++y) {
            for (int x = 0; x < bitmap.Width(); ++x) {
                // Level 15 is the picture's own darkest colour, so the other orientation's dark
                // shade does not count as part of the ramp.
                bool inRamp = false;
                for (int level = 0; level < 16; ++level) inRamp |= bitmap.At(x, y) == ShadeColour(picture, level);
                ASSERT_TRUE(inRamp) << "Image" << picture << " at " << x << "," << y;
            }
        }
    }
}

struct MarkerCase {
    int marker;
    int width;
    int height;
};

TEST(ZeroMarkers, AreWhiteRedGreenBlueWhite) {
    // The three pure colours in the middle also show the channel order: red in the high byte, blue
    // in the low one.
    const uint32_t expected[5] = {0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    for (const MarkerCase c : {MarkerCase{5, 1, 5}, MarkerCase{6, 1, 5}, MarkerCase{7, 5, 1}, MarkerCase{8, 5, 1}}) {
        const ui::Bitmap marker = vemto::MakeZeroMarker(c.marker);
        ASSERT_EQ(marker.Width(), c.width) << "Image" << c.marker;
        ASSERT_EQ(marker.Height(), c.height) << "Image" << c.marker;
        for (int k = 0; k < 5; ++k) {
            // The strip is one pixel thick, so k runs down a marker of width 1 and across the
            // others.
            const uint32_t pixel = c.width == 1 ? marker.At(0, k) : marker.At(k, 0);
            EXPECT_EQ(pixel, expected[k]) << "Image" << c.marker << " pixel " << k;
        }
    }
    // Covers the numbers on either side of 5 to 8; 4 is a valid scale picture but not a marker.
    for (int number : {0, 4, 9}) EXPECT_TRUE(vemto::MakeZeroMarker(number).Empty()) << number;
}

}  // namespace
