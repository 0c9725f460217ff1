#include "settings/cp1251.h"

#include <array>
#include <cstdint>

namespace vemto {
namespace {

constexpr char kReplacement = '?';
constexpr unsigned char kFirstUpperByte = 0x80;
constexpr unsigned char kFirstLetterByte = 0xC0;  // А; from here to 0xFF the letters А to я in order
constexpr char32_t kFirstLetter = 0x0410;
constexpr char32_t kLastLetter = 0x044F;
// Stands for "no character": a byte the code page leaves undefined, or malformed UTF-8.
constexpr char32_t kUndefined = 0xFFFFFFFF;

// Bytes 0x80 to 0xBF; the rest of the upper half is the run of letters.
constexpr std::array<char32_t, 64> kUpperHalf{
    0x0402,     0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC,     0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452,     0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    kUndefined, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0,     0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401,     0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0,     0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451,     0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

char32_t CharacterOf(unsigned char byte) {
    if (byte < kFirstUpperByte) return byte;
    if (byte >= kFirstLetterByte) return kFirstLetter + (byte - kFirstLetterByte);
    return kUpperHalf[byte - kFirstUpperByte];
}

// The byte of c, or the replacement when the code page has none.
char ByteOf(char32_t c) {
    if (c < kFirstUpperByte) return static_cast<char>(c);
    if (c >= kFirstLetter && c <= kLastLetter) return static_cast<char>(kFirstLetterByte + (c - kFirstLetter));
    for (size_t i = 0; i < kUpperHalf.size(); ++i) {
        if (kUpperHalf[i] == c) return static_cast<char>(kFirstUpperByte + i);
    }
    return kReplacement;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes the UTF-8 sequence at text[i]; sets length to the bytes it takes. A malformed sequence
// (bad lead byte, missing continuation, overlong form, surrogate, beyond U+10FFFF) takes one byte and
// decodes to kUndefined.
char32_t DecodeUtf8(std::string_view text, size_t i, size_t& length) {
    const auto lead = static_cast<unsigned char>(text[i]);
    length = 1;
    size_t continuations;
    char32_t c;
    char32_t smallest;
    if (lead < 0x80) return lead;
    if ((lead & 0xE0) == 0xC0) {
        continuations = 1, c = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        continuations = 2, c = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        continuations = 3, c = lead & 0x07, smallest = 0x10000;
    } else {
        return kUndefined;
    }
    if (i + continuations >= text.size()) return kUndefined;
    for (size_t k = 1; k <= continuations; ++k) {
        const auto byte = static_cast<unsigned char>(text[i + k]);
        if ((byte & 0xC0) != 0x80) return kUndefined;
        c = (c << 6) | (byte & 0x3F);
    }
    if (c < smallest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kUndefined;
    length = continuations + 1;
    return c;
}

}  // namespace

std::string Utf8ToCp1251(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        size_t length = 1;
        const char32_t c = DecodeUtf8(utf8, i, length);
        out += c == kUndefined ? kReplacement : ByteOf(c);
        i += length;
    }
    return out;
}

std::string Cp1251ToUtf8(std::string_view cp1251) {
    std::string out;
    out.reserve(cp1251.size() * 2);
    for (const char byte : cp1251) {
        const char32_t c = CharacterOf(static_cast<unsigned char>(byte));
        if (c == kUndefined) {
            out += kReplacement;
        } else {
            AppendUtf8(out, c);
        }
    }
    return out;
}

}  // namespace vemto
