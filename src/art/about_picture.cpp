#include "art/about_picture.h"

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>  // jpeglib.h expects FILE to be declared before it
#include <limits>
#include <utility>

#include <jpeglib.h>

// The bytes of src/art/about_picture.jpg, compiled into the program by the build.
extern const unsigned char kAboutPictureJpeg[];
extern const std::size_t kAboutPictureJpegSize;

namespace vemto {
namespace {

// libjpeg's default error handler prints and calls exit(), and it only warns about damaged scan data,
// filling the gap with grey. Both kinds of report jump back to the decoder instead: the box would
// rather show nothing than end the program or show a picture made up in part.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf escape;
};

[[noreturn]] void EscapeOnError(j_common_ptr info) {
    // libjpeg's error handler must not return, and no exception may cross its C frames.
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->escape, 1);  // NOLINT(modernize-avoid-setjmp-longjmp)
}

// Level -1 is a warning about corrupt data; levels 0 and up are trace messages, which we ignore.
void EscapeOnWarning(j_common_ptr info, int level) {
    if (level < 0) {
        EscapeOnError(info);
    }
}

// Owns libjpeg's decompressor. Zero-initialised, so destroying one that was never created is harmless.
class Decompressor {
public:
    explicit Decompressor(JpegErrors& errors) {
        info_.err = jpeg_std_error(&errors.manager);
        errors.manager.error_exit = EscapeOnError;
        errors.manager.emit_message = EscapeOnWarning;
    }
    ~Decompressor() { jpeg_destroy_decompress(&info_); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;

    jpeg_decompress_struct& Info() { return info_; }

private:
    jpeg_decompress_struct info_{};
};

constexpr int kRgbComponents = 3;

uint32_t PackRgb(const JSAMPLE* pixel) {
    return (uint32_t(pixel[0]) << 16) | (uint32_t(pixel[1]) << 8) | uint32_t(pixel[2]);
}

// Runs libjpeg over the bytes into picture. Every object here is trivially destructible, so the
// error jump back to setjmp skips no destructor; picture belongs to the caller.
bool Decompress(jpeg_decompress_struct& info, JpegErrors& errors, const unsigned char* data, unsigned long size,
                ui::Bitmap& picture) {
    if (setjmp(errors.escape) != 0) {  // NOLINT(modernize-avoid-setjmp-longjmp): see EscapeOnError
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, size);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    if (info.output_components != kRgbComponents) {
        return false;
    }
    picture = ui::Bitmap(int32_t(info.output_width), int32_t(info.output_height));
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               info.output_width * kRgbComponents, 1);
    while (info.output_scanline < info.output_height) {
        const auto y = int32_t(info.output_scanline);
        if (jpeg_read_scanlines(&info, row, 1) != 1) {
            return false;
        }
        for (int32_t x = 0; x < picture.Width(); ++x) {
            picture.Set(x, y, PackRgb(row[0] + std::ptrdiff_t{x} * kRgbComponents));
        }
    }
    jpeg_finish_decompress(&info);
    return true;
}

}  // namespace

bool DecodeJpeg(const unsigned char* data, std::size_t size, ui::Bitmap& out) {
    out = ui::Bitmap();
    if (data == nullptr || size == 0) {
        return false;
    }
    if constexpr (sizeof(std::size_t) > sizeof(unsigned long)) {
        if (size > std::numeric_limits<unsigned long>::max()) {
            return false;
        }
    }
    JpegErrors errors;
    Decompressor decompressor(errors);
    ui::Bitmap picture;
    if (!Decompress(decompressor.Info(), errors, data, static_cast<unsigned long>(size), picture)) {
        return false;
    }
    out = std::move(picture);
    return true;
}

ui::Bitmap AboutPicture() {
    ui::Bitmap picture;
    DecodeJpeg(kAboutPictureJpeg, kAboutPictureJpegSize, picture);
    return picture;
}

}  // namespace vemto
