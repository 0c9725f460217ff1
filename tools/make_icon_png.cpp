// Built and run by the build (target vemto_icons); by hand, from the repository root:
//   g++ -std=c++20 -Isrc tools/make_icon_png.cpp tools/png_file.cpp src/art/icon.cpp -lpng -o /tmp/make_icon_png
//   /tmp/make_icon_png out
//
// Writes the program icon for the desktop's icon theme as out/<N>x<N>/apps/vemto.png at every size
// the hicolor theme asks for, all from the program's own pixel rows and none of them blurred:
//   32, 64, 128, 256  the 32 x 32 picture, each pixel repeated 1, 2, 4 or 8 times;
//   16, 48            the picture drawn for 16 x 16, repeated 1 or 3 times;
//   22, 24            the 16 x 16 picture centred on a transparent square (no whole factor fits).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "art/icon.h"
#include "png_file.h"

namespace {

// A square picture with transparency: the pixels, and which of them are shown.
struct IconImage {
    ui::Bitmap pixels;
    std::vector<bool> opaque;
};

// source with every pixel repeated factor times each way, centred on a transparent size x size square.
IconImage Place(const ui::Bitmap& source, int factor, int size) {
    IconImage image{ui::Bitmap(size, size), std::vector<bool>(size_t(size) * size_t(size), false)};
    const int offset = (size - source.Width() * factor) / 2;
    for (int y = 0; y < source.Height() * factor; ++y) {
        for (int x = 0; x < source.Width() * factor; ++x) {
            image.pixels.Set(offset + x, offset + y, source.At(x / factor, y / factor));
            image.opaque[size_t(offset + y) * size_t(size) + size_t(offset + x)] = true;
        }
    }
    return image;
}

struct IconSize {
    int size;
    bool small;  // from the 16 x 16 drawing, else from the 32 x 32 one
    int factor;
};

constexpr IconSize kIconSizes[] = {
    {16, true, 1}, {22, true, 1},  {24, true, 1},   {32, false, 1},
    {48, true, 3}, {64, false, 2}, {128, false, 4}, {256, false, 8},
};

// The picture as 8-bit RGBA rows, hidden pixels fully transparent.
std::vector<uint8_t> RgbaRows(const IconImage& image) {
    const ui::Bitmap& pixels = image.pixels;
    std::vector<uint8_t> rows;
    rows.reserve(size_t(pixels.Width()) * size_t(pixels.Height()) * 4);
    for (int y = 0; y < pixels.Height(); ++y) {
        for (int x = 0; x < pixels.Width(); ++x) {
            const ui::Color c = pixels.ColorAt(x, y);
            const bool shown = image.opaque[size_t(y) * size_t(pixels.Width()) + size_t(x)];
            rows.insert(rows.end(), {c.r, c.g, c.b, uint8_t(shown ? 255 : 0)});
        }
    }
    return rows;
}

bool WriteIcon(const std::filesystem::path& path, const IconImage& image) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    const std::string problem =
        png_file::Write(path, image.pixels.Width(), image.pixels.Height(), png_file::Channels::kRgba, RgbaRows(image));
    if (!problem.empty()) std::fprintf(stderr, "%s\n", problem.c_str());
    return problem.empty();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make_icon_png OUTPUT_FOLDER\n", stderr);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const ui::Bitmap large = vemto::MainIcon();
    const ui::Bitmap small = vemto::SmallIcon();
    for (const IconSize& s : kIconSizes) {
        const std::string name = std::to_string(s.size) + "x" + std::to_string(s.size);
        const IconImage image = Place(s.small ? small : large, s.factor, s.size);
        if (!WriteIcon(folder / name / "apps" / "vemto.png", image)) return 1;
    }
    return 0;
}
