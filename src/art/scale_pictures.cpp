#include "art/scale_pictures.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "art/digit_glyphs.h"

namespace vemto {

namespace {

// The ramp from the yellow background (level 0) to the darkest shade (level 15): RGB (v, v, 0).
constexpr int kShadeLevels = 16;
constexpr int kDarkestLevel = kShadeLevels - 1;
constexpr std::array<uint8_t, kShadeLevels> kRampValues = {255, 239, 223, 207, 187, 170, 154, 138,
                                                           118, 102, 85,  69,  49,  33,  17,  0};
// The darkest shade of the vertical pictures is a hair off black; it belongs to their exact pixels.
constexpr ui::Color kHorizontalDarkest{0, 0, 0};
constexpr ui::Color kVerticalDarkest{4, 1, 0};

// Across the bar, depth 0 is the graduated edge.
constexpr int kBarDepth = 40;
constexpr int kHorizontalLength = 1024;
constexpr int kVerticalLength = 768;

// Ticks sit at every even position; every tenth pixel a middle tick, every twentieth a long one.
constexpr int kTickSpacing = 2;
constexpr int kLongTickSpacing = 20;
constexpr int kMiddleTickOffset = 10;
constexpr int kLongTickLength = 25;
constexpr int kMiddleTickLength = 15;
constexpr int kShortTickLength = 10;

// The numbers stand five pixels beyond the end of the long ticks.
constexpr int kTextBandDepth = 30;

// Label rule: where each digit's glyph starts relative to its tick.
constexpr int kNoDigit = 0;
struct LabelOffsets {
    int count;
    std::array<int, 3> offsets;
};
constexpr LabelOffsets kZeroLabel{1, {0, kNoDigit, kNoDigit}};
constexpr LabelOffsets kTwoDigitLabel{2, {-4, 1, kNoDigit}};
constexpr LabelOffsets kHundredLabel{3, {-8, -3, 3}};
constexpr LabelOffsets kOneHundredTwentyLabel{3, {-7, -2, 4}};  // 120, 160
constexpr LabelOffsets kOneHundredFortyLabel{3, {-7, -2, 3}};   // 140, 180
constexpr LabelOffsets kThreeDigitLabel{3, {-7, -2, 4}};        // 200 to 980
constexpr LabelOffsets kThreeDigitSnugLabel{3, {-7, -1, 4}};    // the second digit one pixel later
// Three-digit numbers whose middle glyph sits one pixel nearer the last one.
constexpr std::array kSnugMiddleDigitNumbers = {300, 340, 400, 420, 440, 540, 560, 620, 680, 740, 780, 800, 860, 980};

LabelOffsets LabelOffsetsFor(int number) {
    if (number == 0) return kZeroLabel;
    if (number < 100) return kTwoDigitLabel;
    if (number == 100) return kHundredLabel;
    if (number == 120 || number == 160) return kOneHundredTwentyLabel;
    if (number == 140 || number == 180) return kOneHundredFortyLabel;
    const bool snug = std::find(kSnugMiddleDigitNumbers.begin(), kSnugMiddleDigitNumbers.end(), number) !=
                      kSnugMiddleDigitNumbers.end();
    return snug ? kThreeDigitSnugLabel : kThreeDigitLabel;
}

// The number at the far end of each picture is set by hand, not by the label rule.
struct FarEndNumber {
    int number;
    std::array<int, 4> positions;  // glyph starts, one per digit
    int bandDepth;                 // depth of the band's edge-side row
};

struct PictureLayout {
    bool vertical;       // graduation runs down the picture (Image3, Image4)
    bool edgeAtFarSide;  // graduated edge is the last row (Image2) or last column (Image3)
    int lastRuleNumber;  // numbers 0, 20, ... up to this one follow the label rule
    FarEndNumber farEnd;
    int shiftedNumber;  // one number drawn one pixel further along than the rule
};

constexpr int kNoShiftedNumber = -1;
constexpr int kShiftedNumberStep = 1;

constexpr std::array<PictureLayout, 4> kPictureLayouts = {{
    // Image1 (EdgeUp) and Image2 (EdgeDown): the far-end number sits one pixel nearer the edge.
    {false, false, 980, {1024, {1003, 1008, 1014, 1019}, kTextBandDepth - 1}, kNoShiftedNumber},
    {false, true, 980, {1020, {1003, 1008, 1014, 1019}, kTextBandDepth - 1}, kNoShiftedNumber},
    // Image3 (EdgeRight) and Image4 (EdgeLeft); only Image4 has its 420 one pixel further along.
    {true, true, 740, {760, {752, 757, 763, 0}, kTextBandDepth}, kNoShiftedNumber},
    {true, false, 740, {760, {752, 757, 763, 0}, kTextBandDepth}, 420},
}};

class PicturePainter {
public:
    explicit PicturePainter(const PictureLayout& layout)
        : layout_(layout),
          shades_(ShadesFor(layout)),
          bitmap_(layout.vertical ? kBarDepth : kHorizontalLength, layout.vertical ? kVerticalLength : kBarDepth,
                  shades_[0]) {}

    int Length() const { return layout_.vertical ? kVerticalLength : kHorizontalLength; }

    void Put(int position, int depth, int level) {
        const int cross = layout_.edgeAtFarSide ? kBarDepth - 1 - depth : depth;
        if (layout_.vertical) bitmap_.Set(cross, position, ShadeRgb(level));
        else bitmap_.Set(position, cross, ShadeRgb(level));
    }

    // Horizontal pictures show the glyph upright; vertical ones turn it a quarter clockwise, so its
    // top faces the right side of the picture and the number reads from top to bottom.
    void PutGlyph(int digit, int position, int bandDepth) {
        const DigitGlyph& glyph = GlyphOfDigit(digit);
        const bool topTowardEdge = layout_.vertical == layout_.edgeAtFarSide;
        for (int row = 0; row < kGlyphHeight; ++row) {
            const int depth = topTowardEdge ? bandDepth + row : bandDepth + kGlyphHeight - 1 - row;
            for (int column = 0; column < glyph.width; ++column) {
                const int level = GlyphShade(glyph, column, row);
                if (level != 0) Put(position + column, depth, level);
            }
        }
    }

    ui::Bitmap Take() { return std::move(bitmap_); }

private:
    using Shades = std::array<uint32_t, kShadeLevels>;

    static Shades ShadesFor(const PictureLayout& layout) {
        Shades shades{};
        for (size_t level = 0; level < shades.size(); ++level)
            shades[level] = ui::Color{kRampValues[level], kRampValues[level], 0}.Rgb();
        shades[kDarkestLevel] = (layout.vertical ? kVerticalDarkest : kHorizontalDarkest).Rgb();
        return shades;
    }

    uint32_t ShadeRgb(int level) const { return shades_[size_t(level)]; }

    const PictureLayout& layout_;
    Shades shades_;
    ui::Bitmap bitmap_;
};

int TickLength(int position) {
    if (position % kLongTickSpacing == 0) return kLongTickLength;
    if (position % kLongTickSpacing == kMiddleTickOffset) return kMiddleTickLength;
    return kShortTickLength;
}

void DrawTicks(PicturePainter& painter) {
    for (int position = 0; position < painter.Length(); position += kTickSpacing) {
        const int length = TickLength(position);
        for (int depth = 0; depth < length; ++depth) painter.Put(position, depth, kDarkestLevel);
    }
}

void DrawNumbers(PicturePainter& painter, const PictureLayout& layout) {
    for (int number = 0; number <= layout.lastRuleNumber; number += kLongTickSpacing) {
        const std::string digits = std::to_string(number);
        const LabelOffsets label = LabelOffsetsFor(number);
        const int shift = number == layout.shiftedNumber ? kShiftedNumberStep : 0;
        for (int i = 0; i < label.count; ++i)
            painter.PutGlyph(digits[i] - '0', number + label.offsets[i] + shift, kTextBandDepth);
    }
    const std::string farDigits = std::to_string(layout.farEnd.number);
    for (size_t i = 0; i < farDigits.size(); ++i)
        painter.PutGlyph(farDigits[i] - '0', layout.farEnd.positions[i], layout.farEnd.bandDepth);
}

// The marker's five pixels, from the top (Image5, Image6) or from the left (Image7, Image8).
constexpr int kMarkerLength = 5;
constexpr ui::Color kMarkerGreen{0, 255, 0};
constexpr std::array<ui::Color, kMarkerLength> kMarkerColors = {ui::clWhite, ui::clRed, kMarkerGreen, ui::clBlue,
                                                                ui::clWhite};
constexpr int kFirstMarker = 5;
constexpr int kFirstRowMarker = 7;
constexpr int kLastMarker = 8;

}  // namespace

ui::Bitmap MakeScalePicture(int pictureNumber) {
    if (pictureNumber < 1 || std::cmp_greater(pictureNumber, kPictureLayouts.size())) return {};
    const PictureLayout& layout = kPictureLayouts[size_t(pictureNumber - 1)];
    PicturePainter painter(layout);
    DrawTicks(painter);
    DrawNumbers(painter, layout);
    return painter.Take();
}

ui::Bitmap MakeZeroMarker(int markerNumber) {
    if (markerNumber < kFirstMarker || markerNumber > kLastMarker) return {};
    const bool row = markerNumber >= kFirstRowMarker;
    ui::Bitmap marker(row ? kMarkerLength : 1, row ? 1 : kMarkerLength);
    for (int i = 0; i < kMarkerLength; ++i) {
        const uint32_t rgb = kMarkerColors[size_t(i)].Rgb();
        if (row) marker.Set(i, 0, rgb);
        else marker.Set(0, i, rgb);
    }
    return marker;
}

}  // namespace vemto
