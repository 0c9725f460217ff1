// Conversion between the dialog's UTF-8 texts and the settings file's one byte per character.
// Windows code page 1251 keeps Cyrillic (and ASCII) one byte each, so the file's sizes hold for
// whatever the user types.
#pragma once

#include <string>
#include <string_view>

namespace vemto {

// A character with no byte in the code page, and each byte of malformed UTF-8, becomes '?'.
std::string Utf8ToCp1251(std::string_view utf8);

// The one byte the code page leaves undefined (0x98) becomes '?'.
std::string Cp1251ToUtf8(std::string_view cp1251);

}  // namespace vemto
