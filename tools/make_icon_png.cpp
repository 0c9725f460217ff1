// Build and run from the repository root: g++ -std=c++20 -Isrc tools/make_icon_png.cpp src/art/icon.cpp -o /tmp/make_icon_png && /tmp/make_icon_png src/art/icon/vemto.png
//
// Writes the program icon as a 32 x 32 RGB PNG for the desktop entry, from the same pixel rows the
// program uses. The image is tiny, so the zlib stream holds one stored (uncompressed) block and the
// tool needs no image library.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "art/icon.h"

namespace {

using Bytes = std::vector<uint8_t>;

uint32_t Crc32(const Bytes& data, size_t from) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = from; i < data.size(); ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

uint32_t Adler32(const Bytes& data) {
    uint32_t a = 1;
    uint32_t b = 0;
    for (uint8_t byte : data) {
        a = (a + byte) % 65521u;
        b = (b + a) % 65521u;
    }
    return (b << 16) | a;
}

void PutBigEndian(Bytes& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(value >> shift));
}

void PutChunk(Bytes& out, const char* type, const Bytes& body) {
    PutBigEndian(out, uint32_t(body.size()));
    const size_t typeStart = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    PutBigEndian(out, Crc32(out, typeStart));
}

Bytes EncodePng(const ui::Bitmap& image) {
    // Each scanline: filter type 0, then R, G, B per pixel.
    Bytes raw;
    for (int y = 0; y < image.Height(); ++y) {
        raw.push_back(0);
        for (int x = 0; x < image.Width(); ++x) {
            const ui::Color c = image.ColorAt(x, y);
            raw.insert(raw.end(), {c.r, c.g, c.b});
        }
    }
    Bytes zlib = {0x78, 0x01, 0x01};  // zlib header; one final stored block
    const uint16_t length = uint16_t(raw.size());
    zlib.insert(zlib.end(), {uint8_t(length), uint8_t(length >> 8), uint8_t(~length), uint8_t(~length >> 8)});
    zlib.insert(zlib.end(), raw.begin(), raw.end());
    PutBigEndian(zlib, Adler32(raw));

    Bytes header;
    PutBigEndian(header, uint32_t(image.Width()));
    PutBigEndian(header, uint32_t(image.Height()));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, no interlace

    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", zlib);
    PutChunk(png, "IEND", {});
    return png;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string path = argc > 1 ? argv[1] : "src/art/icon/vemto.png";
    const Bytes png = EncodePng(vemto::MainIcon());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::perror(path.c_str());
        return 1;
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        std::perror(path.c_str());
        return 1;
    }
    return 0;
}
