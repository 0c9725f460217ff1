// The system calls the program's handlers make beside their windows, under the Windows names and
// record shapes they were written against: cursor, showing and activating windows, the shell's
// document opener, the version report, the tray icon, the screen's pixels and the key codes. Each
// maps onto the neutral backend (backend.h), which knows nothing of these names; no backend
// includes this header, so a backend may include the system's own headers in any order.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "bitmap.h"
#include "geometry.h"
#include "input.h"
#include "peers.h"

namespace ui {

class Form;

// The cursor position in screen coordinates.
Point GetCursorPos();

enum ShowCommand : int32_t { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_RESTORE = 9 };
// SW_HIDE hides the window; SW_RESTORE shows it (restored if minimised) and activates it.
void ShowWindow(Form& form, ShowCommand command);
void SetForegroundWindow(Form& form);

// Opens a document or a link with the program the system has for it. A file that does not exist
// opens nothing; false then, or when nothing could open it.
bool ShellExecute(Form* owner, const char* verb, const std::string& file, const char* parameters, const char* directory,
                  ShowCommand show);

// One ruler per user and display: false when another copy already runs there (it has been woken, and
// shows its windows as a left click on its tray icon would). Otherwise true, and onWake runs from the
// message loop whenever a later start wakes this copy.
bool ClaimSingleInstance(std::function<void()> onWake);

// The version report. dwPlatformId is 0 on a system that is not Windows, so that no release
// matches it.
struct OSVERSIONINFO {
    uint32_t dwPlatformId = 0;
    uint32_t dwMajorVersion = 0;
    uint32_t dwMinorVersion = 0;
    uint32_t dwBuildNumber = 0;
};
inline constexpr uint32_t VER_PLATFORM_WIN32_WINDOWS = 1;
inline constexpr uint32_t VER_PLATFORM_WIN32_NT = 2;
void GetVersionEx(OSVERSIONINFO& info);

// The tray icon record in its first, 88-byte form: the only one read here, so a record that gives
// another size is refused. The flags say which of the message, icon and tip the record gives.
inline constexpr uint32_t NOTIFYICONDATA_V1_SIZE = 88;
inline constexpr uint32_t NIM_ADD = 0;
inline constexpr uint32_t NIM_DELETE = 2;
inline constexpr uint32_t NIF_MESSAGE = 1;
inline constexpr uint32_t NIF_ICON = 2;
inline constexpr uint32_t NIF_TIP = 4;
inline constexpr uint32_t WM_USER = 1024;
// The mouse message a click on the tray icon reports (the callback message's LParam).
inline constexpr intptr_t WM_LBUTTONUP = 514;
inline constexpr intptr_t WM_RBUTTONUP = 517;
inline constexpr intptr_t WM_MBUTTONUP = 520;
struct NOTIFYICONDATA {
    uint32_t cbSize = 0;
    Form* hWnd = nullptr;
    uint32_t uID = 0;
    uint32_t uFlags = 0;
    uint32_t uCallbackMessage = 0;
    const Bitmap* hIcon = nullptr;
    std::string szTip;  // UTF-8; at most 63 bytes in the record's 64-byte field
};
bool Shell_NotifyIcon(uint32_t message, const NOTIFYICONDATA& data);

// The device context of the whole screen, held for the whole run.
using ScreenDCHandle = std::unique_ptr<ScreenContext>;
ScreenDCHandle GetDC();
void ReleaseDC(ScreenDCHandle& context);

inline constexpr uint32_t SRCCOPY = 0x00CC0020;
// Copies the screen rectangle (sx, sy, sw, sh) onto the form's client area at (dx, dy) stretched to
// dw x dh by repeating pixels. Nothing happens without a screen context.
bool StretchBlt(Form& dest, int32_t dx, int32_t dy, int32_t dw, int32_t dh, ScreenContext* source, int32_t sx,
                int32_t sy, int32_t sw, int32_t sh, uint32_t rop);

// Virtual key codes of the keys the handlers react to.
inline constexpr Word VK_TAB = kKeyTab;
inline constexpr Word VK_RETURN = kKeyReturn;
inline constexpr Word VK_ESCAPE = kKeyEscape;
inline constexpr Word VK_SPACE = kKeySpace;
inline constexpr Word VK_LEFT = kKeyLeft;
inline constexpr Word VK_UP = kKeyUp;
inline constexpr Word VK_RIGHT = kKeyRight;
inline constexpr Word VK_DOWN = kKeyDown;
inline constexpr Word VK_NUMPAD0 = kKeyNumpad0;
inline constexpr Word VK_NUMPAD2 = kKeyNumpad0 + 2;
inline constexpr Word VK_NUMPAD4 = kKeyNumpad0 + 4;
inline constexpr Word VK_NUMPAD6 = kKeyNumpad0 + 6;
inline constexpr Word VK_NUMPAD8 = kKeyNumpad0 + 8;
inline constexpr Word VK_NUMPAD9 = kKeyNumpad0 + 9;

}  // namespace ui
