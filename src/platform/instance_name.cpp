#include "instance_name.h"

namespace ui {

namespace {

constexpr std::string_view kPrefix = "vemto-";
constexpr char kReplacement = '_';

bool BelongsInFileName(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '_' || c == ':';
}

// Xlib's name for the local socket transport: "unix:N" reaches the very server ":N" does.
constexpr std::string_view kLocalHost = "unix";

// "host:display.screen" as one display's one name: without ".screen", and without the host where it
// only names the local socket.
std::string_view Canonical(std::string_view display) {
    const size_t colon = display.rfind(':');
    if (colon == std::string_view::npos) return display;
    const size_t dot = display.find('.', colon);
    if (dot != std::string_view::npos) display = display.substr(0, dot);
    if (display.substr(0, colon) == kLocalHost) display.remove_prefix(colon);
    return display;
}

void AppendCleaned(std::string& out, std::string_view text) {
    for (char c : text) out += BelongsInFileName(c) ? c : kReplacement;
}

}  // namespace

std::string SingleInstanceName(std::string_view user, std::string_view display) {
    std::string name(kPrefix);
    AppendCleaned(name, user);
    name += '-';
    AppendCleaned(name, Canonical(display));
    return name;
}

}  // namespace ui
