// The running system's name and version, for the few rules that differ on one release.
#pragma once

#include <cstdint>

namespace ui {

enum class OsFamily : uint8_t {
    Other,      // not a Windows system: no version rule applies
    Windows9x,  // Windows 95, 98, Me
    WindowsNt,  // Windows NT and every release after it (2000, XP, 7, 10, ...)
};

struct OsVersion {
    OsFamily family = OsFamily::Other;
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t build = 0;
};

}  // namespace ui
