/*
 * Checks the conversion between UTF-8 and Windows code page 1251, where each character takes one
 * byte. A table of texts runs through both functions, then a loop covers the whole run from А to
 * я, so a shifted table entry shows up at its own letter. The last test goes one way at a time,
 * since a question mark cannot be turned back into what it replaced.
 */
#include "settings/cp1251.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CodeCase {
    const char* name;
    std::string utf8;
    std::string cp1251;
};

// Each pair both ways; the bytes are those of Windows code page 1251.
const CodeCase kBothWays[] = {
    {"ASCII digits, letters and signs", "0 9 Az+-$)", "0 9 Az+-$)"},
    {"first and last capital", "АЯ", "\xC0\xDF"},
    {"first and last small letter", "ая", "\xE0\xFF"},
    {"a word", "Вемто", "\xC2\xE5\xEC\xF2\xEE"},
    {"capital and small Yo", "Ёё", "\xA8\xB8"},
    {"Ukrainian and Belarusian letters", "ІіЇїЄєЎўҐґ", "\xB2\xB3\xAF\xBF\xAA\xBA\xA1\xA2\xA5\xB4"},
    {"Serbian and Macedonian letters", "ЂђЉљЏџ", "\x80\x90\x8A\x9A\x8F\x9F"},
    {"signs of the upper half", "€№«»—", "\x88\xB9\xAB\xBB\x97"},
};

TEST(Cp1251, ConvertsEachTableTextBothWays) {
    for (const CodeCase& c : kBothWays) {
        EXPECT_EQ(vemto::Utf8ToCp1251(c.utf8), c.cp1251) << c.name;
        EXPECT_EQ(vemto::Cp1251ToUtf8(c.cp1251), c.utf8) << c.name;
    }
}

TEST(Cp1251, EveryCyrillicLetterIsOneByteInOrder) {
    // А..я are U+0410..U+044F and the bytes 0xC0..0xFF.
    for (char32_t letter = 0x0410; letter <= 0x044F; ++letter) {
        // Builds the two-byte UTF-8 form by hand: U+0410 gives D0 90 and U+044F gives D1 8F, so
        // the lead byte changes within the loop.
        const std::string utf8{static_cast<char>(0xC0 | (letter >> 6)), static_cast<char>(0x80 | (letter & 0x3F))};
        const std::string byte(1, static_cast<char>(0xC0 + (letter - 0x0410)));
        EXPECT_EQ(vemto::Utf8ToCp1251(utf8), byte) << static_cast<unsigned>(letter);
        EXPECT_EQ(vemto::Cp1251ToUtf8(byte), utf8) << static_cast<unsigned>(letter);
    }
}

TEST(Cp1251, CharactersWithoutAByteBecomeQuestionMarks) {
    // One question mark stands for a whole character, even one of four bytes. A stray byte costs
    // only itself: the 7 after it survives.
    const CodeCase cases[] = {
        {"Latin letter with diaeresis", "ä", "?"},
        {"Chinese character between digits", "1中2", "1?2"},
        {"character beyond the basic plane", "\xF0\x9F\x98\x80", "?"},
        {"malformed UTF-8: a lone continuation byte and a cut sequence",
         "5\x80"
         "7\xD0",
         "5?7?"},
    };
    for (const CodeCase& c : cases) EXPECT_EQ(vemto::Utf8ToCp1251(c.utf8), c.cp1251) << c.name;
    // The one byte the code page leaves without a character.
    EXPECT_EQ(vemto::Cp1251ToUtf8("\x98"), "?");
}

}  // namespace
