// The desktop icons the build writes (build/icons/hicolor/<N>x<N>/apps/vemto.png), read back by an
// outside decoder: each size is the program's own picture, every pixel repeated a whole number of times
// and centred on a transparent square, opaque where it is drawn.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "art/icon.h"

#if !defined(VEMTO_BINARY_DIR)
#error "VEMTO_BINARY_DIR must name the build folder"
#endif

namespace {

namespace fs = std::filesystem;

// The hicolor sizes and how each is drawn: from the 16 x 16 picture or the 32 x 32 one, each pixel
// repeated `factor` times each way.
struct IconCase {
    int size;
    bool small;
    int factor;
};

constexpr IconCase kIcons[] = {
    {16, true, 1}, {22, true, 1},  {24, true, 1},   {32, false, 1},
    {48, true, 3}, {64, false, 2}, {128, false, 4}, {256, false, 8},
};

class IconFiles : public ::testing::TestWithParam<IconCase> {};

TEST_P(IconFiles, DecodeToThePictureRepeatedAndCentredOnATransparentSquare) {
    const fs::path convert = "/usr/bin/convert";
    if (!fs::exists(convert)) GTEST_SKIP() << "ImageMagick is not installed";
    const IconCase c = GetParam();
    const std::string name = std::to_string(c.size) + "x" + std::to_string(c.size);
    const fs::path png = fs::path(VEMTO_BINARY_DIR) / "icons" / "hicolor" / name / "apps" / "vemto.png";
    ASSERT_TRUE(fs::exists(png)) << png;

    const fs::path rgba =
        fs::temp_directory_path() / ("vemto-icon-" + name + "-" + std::to_string(::getpid()) + ".rgba");
    const std::string command = convert.string() + " " + png.string() + " -depth 8 rgba:" + rgba.string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;  // NOLINT(bugprone-command-processor): our own fixed command
    std::ifstream in(rgba, std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(rgba);
    ASSERT_EQ(raw.size(), size_t(c.size) * size_t(c.size) * 4);

    const ui::Bitmap picture = c.small ? vemto::SmallIcon() : vemto::MainIcon();
    const int drawn = picture.Width() * c.factor;
    const int margin = (c.size - drawn) / 2;
    int wrong = 0;
    for (int y = 0; y < c.size; ++y) {
        for (int x = 0; x < c.size; ++x) {
            const size_t at = (size_t(y) * size_t(c.size) + size_t(x)) * 4;
            const auto byte = [&](size_t i) { return std::uint8_t(raw[at + i]); };
            const bool inside = x >= margin && y >= margin && x < margin + drawn && y < margin + drawn;
            if (!inside) {
                wrong += byte(3) != 0;
                continue;
            }
            const ui::Color want = picture.ColorAt((x - margin) / c.factor, (y - margin) / c.factor);
            const bool same = byte(0) == want.r && byte(1) == want.g && byte(2) == want.b && byte(3) == 255;
            if (!same && wrong++ == 0)
                ADD_FAILURE() << "first wrong pixel (" << x << ", " << y << "): " << int(byte(0)) << " " << int(byte(1))
                              << " " << int(byte(2)) << " alpha " << int(byte(3));
        }
    }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(EachSize, IconFiles, ::testing::ValuesIn(kIcons),
                         [](const ::testing::TestParamInfo<IconCase>& info) {
                             return std::to_string(info.param.size) + "px";
                         });

}  // namespace
