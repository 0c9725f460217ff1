#include "art/about_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

extern const unsigned char kAboutPictureJpeg[];
extern const std::size_t kAboutPictureJpegSize;

namespace vemto {
namespace {

constexpr int32_t kBoxWidth = 330;
constexpr int32_t kBoxHeight = 250;

// The four text lines stand at y 192 to 235 (11-pixel font from the tops 192, 208 and 224).
constexpr int32_t kTextRowsTop = 190;
constexpr int32_t kTextRowsBottom = 240;
constexpr int kNearlyWhite = 245;  // every channel at least this on the white part

// The name and version fill the top-right corner; letters are white, their shadow lies below right.
constexpr int32_t kTitleLeft = kBoxWidth / 2;
constexpr int32_t kTitleBottom = 100;
constexpr int kLetterWhite = 235;
constexpr int kShadowDark = 80;
constexpr int kShadowReach = 4;
// Our picture has about a thousand such pixel pairs; without the shadow it has fewer than fifty.
constexpr int kEdgePixelsAtLeast = 300;

constexpr uint8_t kMarkerStart = 0xFF;
constexpr uint8_t kStartOfImage = 0xD8;
constexpr uint8_t kStartOfScan = 0xDA;
constexpr uint8_t kBaselineFrame = 0xC0;     // SOF0
constexpr uint8_t kProgressiveFrame = 0xC2;  // SOF2

std::vector<unsigned char> EmbeddedJpeg() { return {kAboutPictureJpeg, kAboutPictureJpeg + kAboutPictureJpegSize}; }

int MinChannel(uint32_t rgb) { return std::min({int(rgb >> 16 & 0xFF), int(rgb >> 8 & 0xFF), int(rgb & 0xFF)}); }

int MaxChannel(uint32_t rgb) { return std::max({int(rgb >> 16 & 0xFF), int(rgb >> 8 & 0xFF), int(rgb & 0xFF)}); }

// Walks the marker segments from the start of the file to the start of the scan. Returns the markers
// seen and sets scan_data to the offset of the first byte of entropy-coded data (0 if none was found).
std::set<uint8_t> HeaderMarkers(const std::vector<unsigned char>& jpeg, std::size_t& scan_data) {
    std::set<uint8_t> markers;
    scan_data = 0;
    if (jpeg.size() < 2 || jpeg[0] != kMarkerStart || jpeg[1] != kStartOfImage) {
        return markers;
    }
    std::size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == kMarkerStart) {
        const uint8_t marker = jpeg[at + 1];
        const std::size_t length = std::size_t(jpeg[at + 2]) << 8 | jpeg[at + 3];
        markers.insert(marker);
        at += 2 + length;
        if (marker == kStartOfScan) {
            scan_data = at;
            break;
        }
    }
    return markers;
}

TEST(AboutPictureTest, EmbeddedPictureDecodesToTheBoxSize) {
    const ui::Bitmap picture = AboutPicture();
    EXPECT_EQ(picture.Width(), kBoxWidth);
    EXPECT_EQ(picture.Height(), kBoxHeight);
}

TEST(AboutPictureTest, EmbeddedPictureIsBaselineNotProgressive) {
    std::size_t scan_data = 0;
    const std::set<uint8_t> markers = HeaderMarkers(EmbeddedJpeg(), scan_data);
    EXPECT_NE(scan_data, 0u) << "no start of scan found";
    EXPECT_TRUE(markers.contains(kBaselineFrame));
    EXPECT_FALSE(markers.contains(kProgressiveFrame));
}

TEST(AboutPictureTest, TextLinesStandOnWhite) {
    const ui::Bitmap picture = AboutPicture();
    ASSERT_EQ(picture.Height(), kBoxHeight);
    for (int32_t y = kTextRowsTop; y <= kTextRowsBottom; ++y) {
        for (int32_t x = 0; x < picture.Width(); ++x) {
            ASSERT_GE(MinChannel(picture.At(x, y)), kNearlyWhite) << "at " << x << ", " << y;
        }
    }
}

TEST(AboutPictureTest, TopRightCornerHasWhiteLettersWithDarkShadow) {
    const ui::Bitmap picture = AboutPicture();
    ASSERT_EQ(picture.Width(), kBoxWidth);
    ASSERT_EQ(picture.Height(), kBoxHeight);
    int edge_pixels = 0;
    for (int32_t y = 0; y + kShadowReach < kTitleBottom; ++y) {
        for (int32_t x = kTitleLeft; x + kShadowReach < kBoxWidth; ++x) {
            if (MinChannel(picture.At(x, y)) < kLetterWhite) {
                continue;
            }
            for (int d = 1; d <= kShadowReach; ++d) {
                if (MaxChannel(picture.At(x + d, y + d)) <= kShadowDark) {
                    ++edge_pixels;
                    break;
                }
            }
        }
    }
    EXPECT_GE(edge_pixels, kEdgePixelsAtLeast);
}

// Ways a JPEG can arrive damaged, each made from the embedded picture.
struct Damage {
    const char* name;
    std::vector<unsigned char> (*make)(std::vector<unsigned char> jpeg);
};

std::size_t ScanDataStart(const std::vector<unsigned char>& jpeg) {
    std::size_t scan_data = 0;
    HeaderMarkers(jpeg, scan_data);
    return scan_data;
}

std::vector<unsigned char> Cut(std::vector<unsigned char> jpeg, std::size_t keep) {
    jpeg.resize(std::min(keep, jpeg.size()));
    return jpeg;
}

// Overwrites the middle third of the scan data with a pattern; 0xFF bytes are stuffed with 0x00, as
// in real scan data, so the damage reads as bad codes rather than as a marker.
std::vector<unsigned char> SpoilScan(std::vector<unsigned char> jpeg, unsigned char (*pattern)(std::size_t)) {
    const std::size_t start = ScanDataStart(jpeg);
    const std::size_t length = jpeg.size() - start;
    for (std::size_t at = start + length / 3; at < start + 2 * length / 3; ++at) {
        jpeg[at] = pattern(at);
        if (jpeg[at] == kMarkerStart) {
            jpeg[++at] = 0x00;
        }
    }
    return jpeg;
}

const Damage kDamages[] = {
    {"empty",
     [](std::vector<unsigned char> j) {
         j.clear();
         return j;
     }},
    {"start of image only", [](std::vector<unsigned char> j) { return Cut(std::move(j), 2); }},
    {"cut inside the tables", [](std::vector<unsigned char> j) { return Cut(std::move(j), 60); }},
    {"cut before the scan data",
     [](std::vector<unsigned char> j) {
         const std::size_t keep = ScanDataStart(j);
         return Cut(std::move(j), keep);
     }},
    {"cut in the middle",
     [](std::vector<unsigned char> j) {
         const std::size_t keep = j.size() / 2;
         return Cut(std::move(j), keep);
     }},
    {"garbage",
     [](std::vector<unsigned char> j) {
         for (std::size_t at = 0; at < j.size(); ++at) {
             j[at] = static_cast<unsigned char>(at * 131 + 7);
         }
         return j;
     }},
    {"no start of image marker",
     [](std::vector<unsigned char> j) {
         j[1] = 0x00;
         return j;
     }},
    {"scan data all ones",
     [](std::vector<unsigned char> j) {
         return SpoilScan(std::move(j), [](std::size_t) { return static_cast<unsigned char>(0xFF); });
     }},
    {"scan data scrambled",
     [](std::vector<unsigned char> j) {
         return SpoilScan(std::move(j), [](std::size_t at) { return static_cast<unsigned char>(at * 97 + 13); });
     }},
    {"stray marker in the scan",
     [](std::vector<unsigned char> j) {
         const std::size_t at = (ScanDataStart(j) + j.size()) / 2;
         j[at] = kMarkerStart;
         j[at + 1] = 0xC4;  // a Huffman table marker where coded data belongs
         return j;
     }},
};

TEST(AboutPictureTest, DamagedJpegGivesFalseAndAnEmptyBitmap) {
    ASSERT_NE(ScanDataStart(EmbeddedJpeg()), 0u);
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        const std::vector<unsigned char> jpeg = damage.make(EmbeddedJpeg());
        ui::Bitmap out(3, 3, 0x123456);  // a caller's earlier picture must not survive
        EXPECT_FALSE(DecodeJpeg(jpeg.data(), jpeg.size(), out));
        EXPECT_TRUE(out.Empty());
        EXPECT_EQ(out.Width(), 0);
        EXPECT_EQ(out.Height(), 0);
    }
}

TEST(AboutPictureTest, NullDataGivesFalse) {
    ui::Bitmap out(3, 3);
    EXPECT_FALSE(DecodeJpeg(nullptr, kAboutPictureJpegSize, out));
    EXPECT_TRUE(out.Empty());
}

TEST(AboutPictureTest, UndamagedCopyDecodesLikeTheEmbeddedPicture) {
    const std::vector<unsigned char> jpeg = EmbeddedJpeg();
    ui::Bitmap out;
    ASSERT_TRUE(DecodeJpeg(jpeg.data(), jpeg.size(), out));
    EXPECT_EQ(out, AboutPicture());
}

}  // namespace
}  // namespace vemto
