// PNG files through libpng, for the icon tool and for the pictures a failing test leaves behind.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace png_file {

// Bytes a pixel: R, G, B, and A when the picture has transparency.
enum class Channels { kRgb = 3, kRgba = 4 };

// Writes the 8-bit picture `pixels` (rows top to bottom, each width * channels bytes) to `path`.
// Returns an empty string when the file is written, else what went wrong.
std::string Write(const std::filesystem::path& path, int width, int height, Channels channels,
                  const std::vector<std::uint8_t>& pixels);

}  // namespace png_file
