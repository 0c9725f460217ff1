// The system calls the program's handlers make beside their windows, under the Windows names and
// record shapes they were written against: cursor, showing and activating windows, the shell's
// document opener, the version report, the tray icon, the screen's pixels and the key codes. They
// live in ui::winapi, apart from the layer's own names, so that a reader can tell at every call
// which names are borrowed and do more than the layer's plain calls.
//
// Each maps onto the neutral backend (backend.h), which knows nothing of these names. No backend
// includes this header: the real system headers define several of these names as macros, and a
// backend may include them in any order.
//
// Several of these calls do more than their names say; each says what beside its declaration.
// The two that matter most report to the tick pacer (tick_pacer.h), which lets the timers sleep:
// GetCursorPos tells it that the round of ticks in progress followed the cursor, StretchBlt which
// part of the screen it read. A round that reads something it does not report could park and miss
// the change that should wake it.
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

// One ruler per user and display: false when another copy already runs there (it has been woken, and
// shows its windows as a left click on its tray icon would). Otherwise true, and onWake runs from the
// message loop whenever a later start wakes this copy. The layer's own call, not a Windows name.
bool ClaimSingleInstance(std::function<void()> onWake);

namespace winapi {

// The cursor position in screen coordinates. Beside reading it: during a round of ticks, the round
// is marked as one that followed the cursor, so if it parks the timers the backend watches the
// pointer and wakes them when it moves (a drag, the hands-free drag). Outside a round (a menu
// placed at the cursor) it only reads.
Point GetCursorPos();

enum ShowCommand : int32_t { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_RESTORE = 9 };
// SW_HIDE hides the window, and the application forgets it as its active and last active window,
// so activation never goes back to a hidden one. SW_RESTORE shows it and asks for it to become the
// active window, as SetForegroundWindow does. SW_SHOWNORMAL, which the handlers give only to
// ShellExecute, here only shows the window and, unlike the system's own, does not activate it.
// Any change of visibility wakes parked timers, as every change to a window does.
void ShowWindow(Form& form, ShowCommand command);
// Asks the backend to make a shown window the active, foreground window; for a hidden window
// nothing happens. Under X the request waits until the command in progress is done and the window
// is mapped, and only the window asked for last is asked of the window manager, which is asked
// again if it hands the focus to another of the program's windows; the form hears of its
// activation (OnActivate) only when the focus arrives, not from this call.
void SetForegroundWindow(Form& form);

// Opens a document or a link with the program the system has for it. A target with a scheme
// ("https:", "mailto:") is a link and goes as it is; anything else is a file, made absolute against
// the working folder, and a file that does not exist opens nothing. False then, or when nothing
// could open it. Only file matters: the owner, verb, parameters, folder and show command are not read.
bool ShellExecute(Form* owner, const char* verb, const std::string& file, const char* parameters, const char* directory,
                  ShowCommand show);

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
// NIM_ADD shows the icon, and from then on a click on it reaches hWnd's message handler as the
// record's callback message (WParam the icon's uID, LParam the button's WM_xBUTTONUP; see
// TrayClickMessage in tray_icon.h), delivered from the message loop after the backend has woken the
// parked timers. A second NIM_ADD for a shown icon is refused; NIM_DELETE removes the icon only
// when hWnd and uID name it. Any other message (NIM_MODIFY) is refused.
bool Shell_NotifyIcon(uint32_t message, const NOTIFYICONDATA& data);

// The device context of the whole screen, held for the whole run. Opening it opens the backend's
// screen reader: under X a second connection to the X server of its own, with a shared-memory
// image where the server offers one, and a watch on the screen's changes (DAMAGE) that wakes
// parked timers when what a magnifier last read changes. Null when the screen cannot be read.
// ReleaseDC closes it (so does dropping the handle).
using ScreenDCHandle = std::unique_ptr<ScreenContext>;
ScreenDCHandle GetDC();
void ReleaseDC(ScreenDCHandle& context);

inline constexpr uint32_t SRCCOPY = 0x00CC0020;
// Copies the screen rectangle (sx, sy, sw, sh) onto the form's client area at (dx, dy) stretched to
// dw x dh by repeating pixels; rop is not read (always a plain copy). Beside the copy:
//   - the rectangle is reported to the tick pacer as read by the round in progress, so parked timers
//     wake when the screen changes inside it (and only then);
//   - pixels of the rectangle that no monitor shows (beside a smaller monitor, or off the desktop)
//     are copied black, whatever the server holds there;
//   - the pixels go straight onto the window, over whatever it shows, outside its OnPaint; they stay
//     until drawn over;
//   - a hidden window is not drawn and the screen is not read for it (false): showing it wakes the
//     timers, and the next tick reads the screen as it is then.
// False too without a screen context or a window peer, for an empty rectangle, or when the screen
// could not be read. Single-threaded: the copy's buffers are kept between calls and grow once.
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

}  // namespace winapi
}  // namespace ui
