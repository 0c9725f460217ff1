// The layer's paths are UTF-8 texts; std::filesystem::path takes a narrow text in the system's 8-bit
// code page on Windows, where a name outside it (a Cyrillic folder under a Western code page, or any
// non-ASCII name through the wrong page) would come back changed. These two go through UTF-8
// explicitly, on every system.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ui {

inline std::filesystem::path PathFromUtf8(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string Utf8FromPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace ui
