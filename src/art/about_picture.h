// The About box picture: a JPEG embedded in the program and the libjpeg decoder that unpacks it.
#pragma once

#include <cstddef>

#include "platform/bitmap.h"

namespace vemto {

// Decodes a JPEG held in memory with libjpeg. On any error, and on damaged data that libjpeg would only
// warn about, returns false and leaves out empty; never ends the program.
bool DecodeJpeg(const unsigned char* data, std::size_t size, ui::Bitmap& out);

// The embedded About picture decoded; an empty Bitmap when it cannot be decoded.
ui::Bitmap AboutPicture();

}  // namespace vemto
