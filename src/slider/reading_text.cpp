#include "slider/reading_text.h"

namespace vemto {

namespace {

// n counts thousandths of a centimetre; the text shows tenths.
constexpr uint64_t kPerTenth = 100;
constexpr uint64_t kHalfTenth = kPerTenth / 2;
constexpr uint64_t kTenthsPerUnit = 10;

// The magnitude of a 32-bit value, also for the most negative one.
uint64_t Magnitude(int32_t v) { return v < 0 ? uint64_t(-int64_t(v)) : uint64_t(v); }

void AppendDecimal(uint64_t value, ReadingBuffer& out) {
    char digits[20];
    int count = 0;
    do {
        digits[count++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0) out.Append(digits[--count]);
}

}  // namespace

void ReadingBuffer::Clear() {
    length_ = 0;
    text_[0] = '\0';
}

void ReadingBuffer::Append(char c) {
    if (length_ + 1u >= kCapacity) return;
    text_[length_++] = c;
    text_[length_] = '\0';
}

void FormatPixels(int32_t value, ReadingBuffer& out) {
    out.Clear();
    if (value < 0) out.Append('-');
    AppendDecimal(Magnitude(value), out);
}

void FormatCentimetres(int32_t n, ReadingBuffer& out) {
    out.Clear();
    if (n < 0) out.Append('-');
    // Rounding the magnitude half up is rounding the signed quotient halves away from zero.
    const uint64_t tenths = (Magnitude(n) + kHalfTenth) / kPerTenth;
    AppendDecimal(tenths / kTenthsPerUnit, out);
    out.Append('.');
    out.Append(char('0' + tenths % kTenthsPerUnit));
}

}  // namespace vemto
