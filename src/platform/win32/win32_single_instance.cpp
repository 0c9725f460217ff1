// One running copy per logon session: a named mutex says whether a copy runs; a later start finds
// the running copy's wake window (message-only, of its own class) and posts it a registered message.
// The mutex belongs to the process and goes with it, also when it crashes, so a crashed copy never
// blocks a start.
#include "win32_backend.h"

#include <functional>
#include <utility>

namespace ui::win32 {

namespace {

// "Local\": the logon session's own namespace, so other sessions' rulers never meet this one.
constexpr wchar_t kMutexName[] = L"Local\\Vemto.SingleInstance";
constexpr wchar_t kWakeWindowClass[] = L"Vemto.Wake";
constexpr wchar_t kWakeMessageName[] = L"Vemto.Wake";
// The running copy makes its wake window a moment after its mutex; a later start waits that long.
constexpr int kFindAttempts = 40;
constexpr DWORD kFindPauseMs = 50;

std::function<void()>& WakeHandler() {
    static std::function<void()> handler;
    return handler;
}

UINT WakeMessage() {
    static const UINT message = RegisterWindowMessageW(kWakeMessageName);
    return message;
}

LRESULT CALLBACK WakeWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WakeMessage() && WakeHandler()) {
        WakeHandler()();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void WakeRunningCopy() {
    for (int attempt = 0; attempt < kFindAttempts; ++attempt) {
        if (HWND window = FindWindowExW(HWND_MESSAGE, nullptr, kWakeWindowClass, nullptr)) {
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            // The running copy may then bring its scale window to the front.
            AllowSetForegroundWindow(process);
            PostMessageW(window, WakeMessage(), 0, 0);
            return;
        }
        Sleep(kFindPauseMs);
    }
}

}  // namespace

bool Win32Backend::ClaimSingleInstance(std::function<void()> onWake) {
    // Held until the process ends; the system closes it then.
    HANDLE mutex = CreateMutexW(nullptr, FALSE, kMutexName);
    if (mutex != nullptr && GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        WakeRunningCopy();
        return false;
    }
    WakeHandler() = std::move(onWake);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WakeWindowProc;
    windowClass.hInstance = Instance();
    windowClass.lpszClassName = kWakeWindowClass;
    RegisterClassW(&windowClass);
    // A copy without its wake window still runs; it only cannot be woken.
    CreateWindowExW(0, kWakeWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, Instance(), nullptr);
    return true;
}

}  // namespace ui::win32
