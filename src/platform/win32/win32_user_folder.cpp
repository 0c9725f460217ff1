// The user's own settings folder on Windows: %APPDATA%\Vemto (the roaming application data), asked of
// the shell as a wide path of any length, so that a profile folder with any name (C:\Users\Иван) and
// a long one both come through whole.
// The backend's header first: it includes Windows' headers after the layer's and undoes the macros
// that clash with the layer's names.
#include "win32_backend.h"

#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

namespace ui::win32 {

namespace {
// The shell's answer, freed with the task allocator that made it.
class ShellText {
public:
    ShellText() = default;
    ~ShellText() { CoTaskMemFree(text_); }
    ShellText(const ShellText&) = delete;
    ShellText& operator=(const ShellText&) = delete;
    PWSTR* Out() { return &text_; }
    const wchar_t* Get() const { return text_; }

private:
    PWSTR text_ = nullptr;
};
}  // namespace

// Whether the folder exists or not: the settings place makes it when it is used.
std::string Win32Backend::UserSettingsFolder() {
    ShellText folder;
    if (FAILED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DONT_VERIFY, nullptr, folder.Out())) ||
        folder.Get() == nullptr)
        return {};
    return Utf8(std::wstring(folder.Get()) + L"\\Vemto");
}

}  // namespace ui::win32
