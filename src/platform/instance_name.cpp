#include "instance_name.h"

namespace ui {

namespace {

constexpr std::string_view kPrefix = "vemto-";
constexpr char kReplacement = '_';

bool BelongsInFileName(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '_' || c == ':';
}

// "host:display.screen" without ".screen".
std::string_view WithoutScreen(std::string_view display) {
    const size_t colon = display.rfind(':');
    if (colon == std::string_view::npos) return display;
    const size_t dot = display.find('.', colon);
    return dot == std::string_view::npos ? display : display.substr(0, dot);
}

void AppendCleaned(std::string& out, std::string_view text) {
    for (char c : text) out += BelongsInFileName(c) ? c : kReplacement;
}

}  // namespace

std::string SingleInstanceName(std::string_view user, std::string_view display) {
    std::string name(kPrefix);
    AppendCleaned(name, user);
    name += '-';
    AppendCleaned(name, WithoutScreen(display));
    return name;
}

}  // namespace ui
