/*
 * Checks the picture that MainIcon returns by its pixels, without a reference image. Size, palette
 * and white border are tested exactly, while the parts of the drawing are tested by colour counts
 * and by one run of pixels. Those are lower bounds, so small changes to the drawing pass and a
 * lost part does not.
 */
#include "art/icon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kGreen = 0x008000;
constexpr uint32_t kTeal = 0x008080;
constexpr uint32_t kSilver = 0xC0C0C0;
constexpr uint32_t kGrey = 0x808080;

// Pixels are compared as whole 0xRRGGBB values, so a set bit above the red byte also fails.
constexpr std::array<uint32_t, 16> kStandardPalette = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                                       0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                                       0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

int CountOf(const ui::Bitmap& icon, uint32_t rgb) {
    return int(std::count(icon.Data(), icon.Data() + std::ptrdiff_t(icon.Width()) * icon.Height(), rgb));
}

TEST(MainIcon, Is32By32InTheStandardPaletteOnWhite) {
    const ui::Bitmap icon = vemto::MainIcon();
    // Asserted, not expected: the loops below read At up to 31, 31.
    ASSERT_EQ(icon.Width(), 32);
    ASSERT_EQ(icon.Height(), 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const uint32_t pixel = icon.At(x, y);
            EXPECT_NE(std::find(kStandardPalette.begin(), kStandardPalette.end(), pixel), kStandardPalette.end())
                << "pixel " << x << "," << y << " is " << std::hex << pixel;
            if (x == 0 || y == 0 || x == 31 || y == 31) {
                EXPECT_EQ(pixel, kWhite) << "border pixel " << x << "," << y;
            }
        }
    }
}

// The sheet's right edge: a black outline column with a long teal run just inside it.
TEST(MainIcon, SheetHasATealStripAlongItsRightEdge) {
    const ui::Bitmap icon = vemto::MainIcon();
    int longestRun = 0;
    for (int x = 1; x + 1 < 32; ++x) {
        int run = 0;
        for (int y = 0; y < 32; ++y) {
            // A row extends the run only if teal has black directly to its right; any other row
            // sets it back to 0. The column loop stops at 30 because x + 1 is read.
            run = icon.At(x, y) == kTeal && icon.At(x + 1, y) == kBlack ? run + 1 : 0;
            longestRun = std::max(longestRun, run);
        }
    }
    EXPECT_GE(longestRun, 12);
}

TEST(MainIcon, ShowsTheGreenHeadTheSetSquareAndShadows) {
    const ui::Bitmap icon = vemto::MainIcon();
    EXPECT_GE(CountOf(icon, kGreen), 20) << "T-square head";
    EXPECT_GE(CountOf(icon, kSilver), 40) << "set square";
    EXPECT_GE(CountOf(icon, kGrey), 40) << "shadows";
    EXPECT_GE(CountOf(icon, kBlack), 100) << "outlines";
}

}  // namespace
