// The short message a magnifier's view shows instead of the screen, drawn once per size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ui::qt {

class NoticePicture {
public:
    explicit NoticePicture(std::string text) : text_(std::move(text)) {}
    // The message on a width x height picture (0x00RRGGBB, row after row); drawn again only when
    // the size changes.
    const uint32_t* Pixels(int32_t width, int32_t height);

private:
    std::string text_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::vector<uint32_t> pixels_;
};

}  // namespace ui::qt
