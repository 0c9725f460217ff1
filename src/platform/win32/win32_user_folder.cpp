// The user's own settings folder on Windows: %APPDATA%\Vemto (the roaming application data).
// The backend's header first: it includes Windows' headers after the layer's and undoes the macros
// that clash with the layer's names.
#include "win32_backend.h"

#include <shlobj.h>

namespace ui::win32 {

std::string Win32Backend::UserSettingsFolder() {
    wchar_t folder[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder))) return {};
    return Utf8(std::wstring(folder) + L"\\Vemto");
}

}  // namespace ui::win32
