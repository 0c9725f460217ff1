/*
 * Checks the two formatters that turn a number into the text of a reading: one divides by 1000 and
 * keeps one decimal, the other prints a plain signed integer. Both write into a buffer the caller
 * owns, and each table reuses a single buffer from row to row.
 */
#include "slider/reading_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

using vemto::ReadingBuffer;

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

struct Row {
    int32_t value;
    const char* text;
};

// Halves go away from zero: 1250 is 1.25 and gives "1.3", while 1249 gives "1.2". The sign
// outlives rounding to nothing, so -28 gives "-0.0".
TEST(FormatCentimetres, RoundsTheExactQuotientToTheTenth) {
    const Row rows[] = {
        {2800, "2.8"},
        {1250, "1.3"},
        {1249, "1.2"},
        {50, "0.1"},
        {49, "0.0"},
        {0, "0.0"},
        {-28, "-0.0"},
        {-1250, "-1.3"},
        {9950, "10.0"},
        // negative halves round away from zero too
        {-50, "-0.1"},
        {-49, "-0.0"},
        {-1249, "-1.2"},
        {-9950, "-10.0"},
        {-1, "-0.0"},
        {999949, "999.9"},
        {999950, "1000.0"},
        {123456789, "123456.8"},
        {kMax, "2147483.6"},
        {kMin, "-2147483.6"},
    };
    // One buffer for the whole table: a shorter text after a longer one must not keep its tail.
    ReadingBuffer out;
    for (const Row& r : rows) {
        vemto::FormatCentimetres(r.value, out);
        EXPECT_EQ(out.View(), r.text) << r.value;
        // The terminator must stand exactly where the view ends.
        EXPECT_EQ(std::strlen(out.CStr()), out.View().size()) << r.value;
    }
}

TEST(FormatPixels, SignedDecimal) {
    const Row rows[] = {
        {120, "120"},          {-15, "-15"},         {0, "0"},       {7, "7"}, {-1, "-1"},
        {kMin, "-2147483648"}, {kMax, "2147483647"}, {1000, "1000"},
    };
    // Reused on purpose, so "0" straight after "-15" shows any leftover characters.
    ReadingBuffer out;
    for (const Row& r : rows) {
        vemto::FormatPixels(r.value, out);
        EXPECT_EQ(out.View(), r.text) << r.value;
        EXPECT_EQ(std::strlen(out.CStr()), out.View().size()) << r.value;
    }
}

}  // namespace
