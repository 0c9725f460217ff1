// Built and run by the build (target vemto_icons); by hand, from the repository root:
//   g++ -std=c++20 -Isrc tools/make_icon_png.cpp src/art/icon.cpp -o /tmp/make_icon_png && /tmp/make_icon_png out
//
// Writes the program icon for the desktop's icon theme as out/<N>x<N>/apps/vemto.png at every size
// the hicolor theme asks for, all from the program's own pixel rows and none of them blurred:
//   32, 64, 128, 256  the 32 x 32 picture, each pixel repeated 1, 2, 4 or 8 times;
//   16, 48            the picture drawn for 16 x 16, repeated 1 or 3 times;
//   22, 24            the 16 x 16 picture centred on a transparent square (no whole factor fits).
// The pictures are tiny, so the zlib stream holds stored (uncompressed) blocks and the tool needs no
// image library.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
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

// The largest stored block zlib allows.
constexpr size_t kStoredBlockLimit = 65535;

Bytes EncodePng(const IconImage& image) {
    const ui::Bitmap& pixels = image.pixels;
    // Each scanline: filter type 0, then R, G, B, A per pixel.
    Bytes raw;
    for (int y = 0; y < pixels.Height(); ++y) {
        raw.push_back(0);
        for (int x = 0; x < pixels.Width(); ++x) {
            const ui::Color c = pixels.ColorAt(x, y);
            const bool shown = image.opaque[size_t(y) * size_t(pixels.Width()) + size_t(x)];
            raw.insert(raw.end(), {c.r, c.g, c.b, uint8_t(shown ? 255 : 0)});
        }
    }
    Bytes zlib = {0x78, 0x01};  // zlib header
    for (size_t from = 0; from < raw.size(); from += kStoredBlockLimit) {
        const size_t length = std::min(kStoredBlockLimit, raw.size() - from);
        const bool last = from + length == raw.size();
        const uint16_t n = uint16_t(length);
        zlib.insert(zlib.end(), {uint8_t(last ? 1 : 0), uint8_t(n), uint8_t(n >> 8), uint8_t(~n), uint8_t(~n >> 8)});
        zlib.insert(zlib.end(), raw.begin() + std::ptrdiff_t(from), raw.begin() + std::ptrdiff_t(from + length));
    }
    PutBigEndian(zlib, Adler32(raw));

    Bytes header;
    PutBigEndian(header, uint32_t(pixels.Width()));
    PutBigEndian(header, uint32_t(pixels.Height()));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace

    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", zlib);
    PutChunk(png, "IEND", {});
    return png;
}

bool WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    if (file == nullptr) {
        std::perror(path.string().c_str());
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) std::perror(path.string().c_str());
    return written && closed;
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
        if (!WriteFile(folder / name / "apps" / "vemto.png", EncodePng(image))) return 1;
    }
    return 0;
}
