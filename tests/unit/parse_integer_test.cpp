#include <gtest/gtest.h>

#include <string_view>

#include "settings/settings_file.h"

namespace {

struct ParseCase {
    std::string_view text;
    int32_t value;
    bool valid;
};

// Expected values worked out by hand from the reading rule.
constexpr ParseCase kParseCases[] = {
    // Every one-character text the settings hold: valid exactly for a decimal digit.
    {"0", 0, true},
    {"5", 5, true},
    {"9", 9, true},
    {"a", 0, false},
    {"x", 0, false},
    {"$", 0, false},
    {"-", 0, false},
    {"+", 0, false},
    {" ", 0, false},
    {"\r", 0, false},
    {"\xC0", 0, false},  // CP1251 "А"
    {"", 0, false},
    // Two characters, as the calibration holds.
    {"28", 28, true},
    {"00", 0, true},
    {"07", 7, true},
    {"-7", -7, true},
    {"+7", 7, true},
    {" 7", 7, true},
    {"  ", 0, false},
    {"7 ", 7, false},
    {"5a", 5, false},
    {"a5", 0, false},
    {"ab", 0, false},
    {"-a", 0, false},
    {"$F", 15, true},
    {"xA", 10, true},
    {"Xf", 15, true},
    {"$G", 0, false},
    {"0x", 0, false},
    {"0X", 0, false},
    // The hexadecimal prefixes with more digits, and signs and blanks around them.
    {"0x1F", 31, true},
    {"0X1f", 31, true},
    {"$ff", 255, true},
    {"-$10", -16, true},
    {"  +x1A", 26, true},
    {"0x1G", 1, false},
    {"-5a", 5, false},
    {"- 5", 0, false},
    {"+-5", 0, false},
    {"12345", 12345, true},
    {"1e3", 1, false},
    {"F", 0, false},
    {"\t5", 0, false},
};

TEST(ParseInteger, ReadsEachTextOfTheTable) {
    for (const ParseCase& c : kParseCases) {
        const vemto::ParsedInteger parsed = vemto::ParseInteger(c.text);
        EXPECT_EQ(parsed.valid, c.valid) << "text \"" << c.text << "\"";
        EXPECT_EQ(parsed.value, c.value) << "text \"" << c.text << "\"";
    }
}

}  // namespace
