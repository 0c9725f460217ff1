/*
 * Checks that the buffer matches the picture's size, then has libpng write the file in one call,
 * turning each failure into a text for the caller.
 */
#include "png_file.h"

#include <png.h>

#include <cstddef>

namespace png_file {

std::string Write(const std::filesystem::path& path, int width, int height, Channels channels,
                  const std::vector<std::uint8_t>& pixels) {
    if (width <= 0 || height <= 0) return "an empty picture has no PNG form";
    const std::size_t rowBytes = std::size_t(width) * std::size_t(channels);
    // libpng gets a bare pointer without a length, so a short buffer would be read past its end.
    if (pixels.size() != rowBytes * std::size_t(height)) return "the pixels do not fill the picture";

    // libpng's simplified interface: no setjmp error handling to keep apart from C++ objects.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = channels == Channels::kRgba ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // The 0 asks for no conversion to 8 bits, and the positive stride means the top row comes
    // first.
    const bool written =
        png_image_write_to_file(&image, path.string().c_str(), 0, pixels.data(), png_int_32(rowBytes), nullptr) != 0;
    std::string problem;
    if (!written) problem = std::string("cannot write ") + path.string() + ": " + image.message;
    png_image_free(&image);
    return problem;
}

}  // namespace png_file
