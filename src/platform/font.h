// A font as the program asks for it; the backend picks the nearest face it has.
#pragma once

#include <cstdint>
#include <string>

#include "color.h"

namespace ui {

enum class Charset { Default, Russian };

struct Font {
    std::string Name = "MS Sans Serif";
    // Character height in pixels (the framework's negative Height: -11 means 11 pixels).
    int32_t Height = 11;
    bool Bold = false;
    bool Underline = false;
    Color FontColor = clWindowText;
    Charset CharSet = Charset::Default;
    friend bool operator==(const Font&, const Font&) = default;
};

}  // namespace ui
