// The user's own settings folder on Windows: %APPDATA%\Vemto (the roaming application data).
#include <shlobj.h>

#include "win32_backend.h"

namespace ui::win32 {

std::string Win32Backend::UserSettingsFolder() {
    wchar_t folder[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder))) return {};
    return Utf8(std::wstring(folder) + L"\\Vemto");
}

}  // namespace ui::win32
