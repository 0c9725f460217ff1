// The texts of the slider's reading, formed on every tick of the slider window (every millisecond)
// into a small fixed buffer: no heap allocation, no locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vemto {

class ReadingBuffer {
public:
    // The longest text: "-2147483648", eleven characters; room is left for the closing zero.
    static constexpr std::size_t kCapacity = 16;

    std::string_view View() const { return std::string_view(text_, length_); }
    const char* CStr() const { return text_; }

    void Clear();
    // Appends one character; the formatters below never exceed the capacity.
    void Append(char c);

private:
    char text_[kCapacity] = {};
    uint8_t length_ = 0;
};

// A pixel distance: a plain decimal integer, "-" before a negative value, no padding.
void FormatPixels(int32_t value, ReadingBuffer& out);

// n / 1000 (the pixel distance times the calibration, over 1000) rounded to the tenth, halves away from
// zero on the exact quotient, written with "." and one digit after it ("2.8", "10.0"); "-" before every
// negative n, also when the rounded value is zero ("-0.0").
void FormatCentimetres(int32_t n, ReadingBuffer& out);

}  // namespace vemto
