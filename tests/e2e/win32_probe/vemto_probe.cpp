// A small Windows program the Wine suite runs beside Vemto.exe, in the same Wine session, to ask the
// system what only a Windows program can ask:
//   vemto_probe tips        prints the text of every tray tooltip, one per line, in UTF-8;
//   vemto_probe tray left   sends the scale window the tray icon's message for a left click (prints "sent")
//   vemto_probe tray right  ... for a right click, as the shell does when the icon is clicked;
//   vemto_probe resources PATH  prints the executable's version texts (Name=value, one a line) and
//                           its manifest, as the system reads them.
// The tooltips live in the tray's own process, so their texts are read through memory of that process.
// windows.h first, in a block of its own: commctrl.h builds on its declarations.
#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

namespace {

constexpr UINT kTrayCallbackMessage = WM_USER;  // 1024
constexpr UINT kTrayIconId = 1;
constexpr SIZE_T kTextCapacity = 1024;

void Print(const std::wstring& text) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(std::size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), utf8.data(), length, nullptr, nullptr);
    utf8 += '\n';
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), utf8.data(), DWORD(utf8.size()), &written, nullptr);
}

BOOL CALLBACK CollectTooltips(HWND hwnd, LPARAM list) {
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    if (lstrcmpiW(name, TOOLTIPS_CLASSW) == 0) reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
    return TRUE;
}

// The texts of every tool of one tooltip window owned by another process.
void PrintTips(HWND tooltip) {
    DWORD pid = 0;
    GetWindowThreadProcessId(tooltip, &pid);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (process == nullptr) return;
    const SIZE_T size = sizeof(TTTOOLINFOW) + kTextCapacity * sizeof(wchar_t);
    auto* remote = static_cast<BYTE*>(VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE));
    if (remote != nullptr) {
        auto* remoteText = reinterpret_cast<wchar_t*>(remote + sizeof(TTTOOLINFOW));
        const int count = int(SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            TTTOOLINFOW info{};
            info.cbSize = sizeof(info);
            info.lpszText = remoteText;
            SIZE_T done = 0;
            WriteProcessMemory(process, remote, &info, sizeof(info), &done);
            if (!SendMessageW(tooltip, TTM_ENUMTOOLSW, WPARAM(i), reinterpret_cast<LPARAM>(remote))) continue;
            ReadProcessMemory(process, remote, &info, sizeof(info), &done);
            const wchar_t empty = 0;
            WriteProcessMemory(process, remoteText, &empty, sizeof(empty), &done);
            info.lpszText = remoteText;
            WriteProcessMemory(process, remote, &info, sizeof(info), &done);
            SendMessageW(tooltip, TTM_GETTEXTW, WPARAM(kTextCapacity), reinterpret_cast<LPARAM>(remote));
            std::vector<wchar_t> text(kTextCapacity + 1, 0);
            ReadProcessMemory(process, remoteText, text.data(), kTextCapacity * sizeof(wchar_t), &done);
            Print(text.data());
        }
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
    CloseHandle(process);
}

}  // namespace

void PrintResources(const wchar_t* path) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &handle);
    std::vector<BYTE> record(size);
    if (size != 0 && GetFileVersionInfoW(path, 0, size, record.data())) {
        for (const wchar_t* name : {L"ProductName", L"FileDescription", L"FileVersion", L"ProductVersion"}) {
            wchar_t* value = nullptr;
            UINT length = 0;
            const std::wstring query = std::wstring(L"\\StringFileInfo\\041904B0\\") + name;
            if (VerQueryValueW(record.data(), query.c_str(), reinterpret_cast<void**>(&value), &length))
                Print(std::wstring(name) + L"=" + std::wstring(value, length > 0 ? length - 1 : 0));
        }
    }
    HMODULE module = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module == nullptr) return;
    if (HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {
        const auto* text = static_cast<const char*>(LockResource(LoadResource(module, found)));
        const DWORD length = SizeofResource(module, found);
        std::string manifest(text, length);
        DWORD written = 0;
        WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), manifest.data(), DWORD(manifest.size()), &written, nullptr);
    }
    FreeLibrary(module);
}

int wmain(int argc, wchar_t** argv) {
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"tips") {
        std::vector<HWND> tooltips;
        EnumWindows(CollectTooltips, reinterpret_cast<LPARAM>(&tooltips));
        for (HWND tooltip : tooltips) PrintTips(tooltip);
        return 0;
    }
    if (command == L"tray" && argc > 2) {
        // The scale window exists, hidden, from the icon's registration on.
        HWND scale = FindWindowW(L"VemtoForm", L"1");
        if (scale == nullptr) return 2;
        const LPARAM mouse = std::wstring(argv[2]) == L"right" ? WM_RBUTTONUP : WM_LBUTTONUP;
        if (!SendNotifyMessageW(scale, kTrayCallbackMessage, kTrayIconId, mouse)) return 3;
        Print(L"sent");
        return 0;
    }
    if (command == L"resources" && argc > 2) {
        PrintResources(argv[2]);
        return 0;
    }
    return 1;
}
