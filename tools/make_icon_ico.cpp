// Build and run from the repository root: g++ -std=c++20 -Isrc tools/make_icon_ico.cpp src/art/icon.cpp -o
// /tmp/make_icon_ico && /tmp/make_icon_ico src/art/icon/vemto.ico
//
// Writes the program icon as a Windows .ico (one 32 x 32 image, 32-bit colour with an all-opaque
// mask) from the same pixel rows the program uses; the Windows build puts it in the executable.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "art/icon.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void Put32(Bytes& out, uint32_t v) {
    Put16(out, v & 0xFFFFu);
    Put16(out, v >> 16);
}

Bytes EncodeIco(const ui::Bitmap& icon) {
    const uint32_t width = uint32_t(icon.Width());
    const uint32_t height = uint32_t(icon.Height());
    const uint32_t maskStride = ((width + 31) / 32) * 4;
    const uint32_t imageSize = 40 + width * height * 4 + maskStride * height;
    Bytes out;
    Put16(out, 0);  // reserved
    Put16(out, 1);  // icon
    Put16(out, 1);  // one image
    out.push_back(uint8_t(width));
    out.push_back(uint8_t(height));
    out.push_back(0);  // no palette
    out.push_back(0);
    Put16(out, 1);   // planes
    Put16(out, 32);  // bits per pixel
    Put32(out, imageSize);
    Put32(out, 6 + 16);  // offset of the image
    // BITMAPINFOHEADER: the height counts the colour rows and the mask rows.
    Put32(out, 40);
    Put32(out, width);
    Put32(out, height * 2);
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 0);
    Put32(out, width * height * 4 + maskStride * height);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    // Rows bottom-up, BGRA, fully opaque.
    for (int32_t y = icon.Height() - 1; y >= 0; --y) {
        for (int32_t x = 0; x < icon.Width(); ++x) {
            const uint32_t rgb = icon.At(x, y);
            out.push_back(uint8_t(rgb));
            out.push_back(uint8_t(rgb >> 8));
            out.push_back(uint8_t(rgb >> 16));
            out.push_back(0xFF);
        }
    }
    out.insert(out.end(), std::size_t(maskStride) * height, 0);  // mask: every pixel shown
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string path = argc > 1 ? argv[1] : "src/art/icon/vemto.ico";
    const Bytes ico = EncodeIco(vemto::MainIcon());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::perror(path.c_str());
        return 1;
    }
    const bool written = std::fwrite(ico.data(), 1, ico.size(), file) == ico.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        std::perror(path.c_str());
        return 1;
    }
    return 0;
}
