#include "win32_backend.h"

#include <algorithm>

#include "platform/application.h"
#include "platform/menu.h"
#include "platform/native_backend.h"
#include "platform/tick_pacer.h"
#include "platform/timer.h"
#include "win32_file_system.h"
#include "win32_timers.h"

namespace ui::win32 {

namespace {

Win32Backend* instance = nullptr;
constexpr wchar_t kApplicationClass[] = L"VemtoApplication";
// Menu command identifiers start here; 0 means no choice.
constexpr UINT kFirstMenuCommand = 1;
// The tip field of the record's first form, its closing zero included.
constexpr std::size_t kTrayTipCharacters = 64;

LRESULT CALLBACK ApplicationProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER && instance != nullptr) {
        instance->FireTimer(wParam);
        return 0;
    }
    // Every top-level window hears of a new screen layout, the hidden application window too.
    if (message == WM_DISPLAYCHANGE && instance != nullptr) {
        instance->ScreenChanged();
        WakeTicks();
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

HICON MakeIcon(const Bitmap& bitmap) {
    if (bitmap.Empty()) return nullptr;
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof(header);
    header.bV5Width = bitmap.Width();
    header.bV5Height = -bitmap.Height();
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_RGB;
    void* bits = nullptr;
    HDC screen = ::GetDC(nullptr);
    HBITMAP color = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
    ::ReleaseDC(nullptr, screen);
    if (color == nullptr) return nullptr;
    auto* pixels = static_cast<uint32_t*>(bits);
    for (int32_t i = 0; i < bitmap.Width() * bitmap.Height(); ++i) pixels[i] = bitmap.Data()[i] | 0xFF000000u;
    std::vector<uint8_t> maskBits(std::size_t((bitmap.Width() + 15) / 16 * 2) * std::size_t(bitmap.Height()), 0);
    HBITMAP mask = CreateBitmap(bitmap.Width(), bitmap.Height(), 1, 1, maskBits.data());
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = color;
    info.hbmMask = mask;
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(color);
    DeleteObject(mask);
    return icon;
}

// Reads the screen through the device context of the whole screen into a DIB of the last size
// asked for, so the magnifiers' steady reads allocate nothing.
class Win32Screen final : public ScreenContext {
public:
    Win32Screen() : screen_(::GetDC(nullptr)), memory_(CreateCompatibleDC(screen_)) {}
    ~Win32Screen() override {
        if (bitmap_ != nullptr) {
            SelectObject(memory_, previous_);
            DeleteObject(bitmap_);
        }
        DeleteDC(memory_);
        ::ReleaseDC(nullptr, screen_);
    }
    bool Read(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t* out) override {
        if (screen_ == nullptr || width <= 0 || height <= 0) return false;
        if (bitmap_ == nullptr || width != width_ || height != height_) {
            if (bitmap_ != nullptr) {
                SelectObject(memory_, previous_);
                DeleteObject(bitmap_);
            }
            BITMAPINFO info = TopDownBitmapInfo(width, height);
            bitmap_ = CreateDIBSection(screen_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
            if (bitmap_ == nullptr) return false;
            previous_ = SelectObject(memory_, bitmap_);
            width_ = width;
            height_ = height;
        }
        // Nothing tells this reader when the screen changes: a round that reads it keeps ticking.
        NoteScreenUnwatched();
        if (!BitBlt(memory_, 0, 0, width, height, screen_, x, y, SRCCOPY)) return false;
        GdiFlush();
        for (int32_t i = 0; i < width * height; ++i) out[i] = bits_[i] & 0x00FFFFFFu;
        return true;
    }

private:
    HDC screen_;
    HDC memory_;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    uint32_t* bits_ = nullptr;
    int32_t width_ = 0;
    int32_t height_ = 0;
};

void AddItems(HMENU menu, const std::vector<MenuItem*>& items, std::vector<MenuItem*>& commands) {
    for (MenuItem* item : items) {
        if (item->IsSeparator()) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        const UINT state = item->Enabled() ? MF_ENABLED : MF_GRAYED;
        const std::wstring caption = Wide(item->Caption());
        if (!item->Items().empty()) {
            HMENU sub = CreatePopupMenu();
            AddItems(sub, item->Items(), commands);
            AppendMenuW(menu, MF_POPUP | state, reinterpret_cast<UINT_PTR>(sub), caption.c_str());
            continue;
        }
        commands.push_back(item);
        AppendMenuW(menu, MF_STRING | state, kFirstMenuCommand + commands.size() - 1, caption.c_str());
    }
}

}  // namespace

Win32Backend& TheBackend() { return *instance; }

std::wstring Wide(std::string_view utf8) {
    if (utf8.empty()) return std::wstring();
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(std::size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), length);
    return wide;
}

std::string Utf8(std::wstring_view wide) {
    if (wide.empty()) return std::string();
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(std::size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), utf8.data(), length, nullptr, nullptr);
    return utf8;
}

COLORREF ToColorRef(Color c) { return RGB(c.r, c.g, c.b); }

Win32Backend::Win32Backend() : instance_(GetModuleHandleW(nullptr)), files_(std::make_unique<Win32FileSystem>()) {
    instance = this;
    // One program unit is one device pixel on every screen.
    SetProcessDPIAware();
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSEXW cls{};
    cls.cbSize = sizeof(cls);
    cls.lpfnWndProc = ApplicationProc;
    cls.hInstance = instance_;
    cls.lpszClassName = kApplicationClass;
    RegisterClassExW(&cls);
    // The application's own top-level window: it owns every form, so no form has a taskbar button
    // of its own, and it receives the timers.
    appWindow_ = CreateWindowExW(0, kApplicationClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance_, nullptr);
    timers_ = std::make_unique<TimerGroups>(appWindow_);
}

Win32Backend::~Win32Backend() {
    for (auto& [key, font] : fonts_) DeleteObject(font);
    if (icon_ != nullptr) DestroyIcon(icon_);
    timers_.reset();
    if (appWindow_ != nullptr) DestroyWindow(appWindow_);
    if (instance == this) instance = nullptr;
}

std::unique_ptr<TimerPeer> Win32Backend::CreateTimerPeer(Timer& timer) { return CreateWin32TimerPeer(timer, *timers_); }

void Win32Backend::FireTimer(UINT_PTR id) { timers_->Fire(id); }

void Win32Backend::UnregisterForm(Win32FormPeer& peer) {
    forms_.erase(std::remove(forms_.begin(), forms_.end(), &peer), forms_.end());
}

Win32FormPeer* Win32Backend::PeerOf(HWND hwnd) const {
    for (Win32FormPeer* peer : forms_)
        if (peer->Handle() == hwnd && hwnd != nullptr) return peer;
    return nullptr;
}

Win32FormPeer* Win32Backend::PeerOf(const Form& form) const {
    for (Win32FormPeer* peer : forms_)
        if (&peer->LayerForm() == &form) return peer;
    return nullptr;
}

HFONT Win32Backend::FontFor(const Font& font) {
    const std::string key = font.Name + "|" + std::to_string(font.Height) + "|" + (font.Bold ? "b" : "") +
                            (font.Underline ? "u" : "") + (font.CharSet == Charset::Russian ? "r" : "");
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    const std::wstring face = Wide(font.Name);
    HFONT handle = CreateFontW(-font.Height, 0, 0, 0, font.Bold ? FW_BOLD : FW_NORMAL, FALSE, font.Underline, FALSE,
                               font.CharSet == Charset::Russian ? RUSSIAN_CHARSET : DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, face.c_str());
    fonts_[key] = handle;
    return handle;
}

void Win32Backend::PopupMenu(ui::PopupMenu& menu, Point at) {
    HMENU handle = CreatePopupMenu();
    std::vector<MenuItem*> commands;
    AddItems(handle, menu.Items(), commands);
    HWND owner = appWindow_;
    if (menu.Owner() != nullptr) {
        if (Win32FormPeer* peer = PeerOf(*menu.Owner())) owner = peer->EnsureNative();
    }
    const UINT chosen = UINT(TrackPopupMenu(handle, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON,
                                            at.x, at.y, 0, owner, nullptr));
    DestroyMenu(handle);
    // The command runs once the menu has closed, as a menu command does.
    if (chosen >= kFirstMenuCommand && chosen - kFirstMenuCommand < commands.size())
        commands[chosen - kFirstMenuCommand]->Click();
}

// The screen's layout is asked for on every tick (the magnifiers black out what no monitor shows),
// and each question costs Wine a round of requests to its server: it is kept until the system
// says it changed (WM_DISPLAYCHANGE).
void Win32Backend::ScreenChanged() { screenKnown_ = false; }

void Win32Backend::LearnScreen() {
    if (screenKnown_) return;
    screenKnown_ = true;
    screen_ = Size{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    desktop_ = Rect{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                    GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    // The virtual screen as one monitor: what the screen's context reads between monitors of
    // different sizes is left to Windows.
    monitors_.assign(1, desktop_);
}

Size Win32Backend::ScreenSize() {
    LearnScreen();
    return screen_;
}

Rect Win32Backend::DesktopRect() {
    LearnScreen();
    return desktop_;
}

const std::vector<Rect>& Win32Backend::Monitors() {
    LearnScreen();
    return monitors_;
}

Point Win32Backend::CursorPos() {
    POINT p{};
    ::GetCursorPos(&p);
    return Point{p.x, p.y};
}

Size Win32Backend::MeasureText(const Font& font, std::string_view text) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, FontFor(font));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SIZE size{0, 0};
    const std::wstring wide = Wide(text);
    if (!wide.empty()) GetTextExtentPoint32W(dc, wide.c_str(), int(wide.size()), &size);
    SelectObject(dc, previous);
    DeleteDC(dc);
    return Size{size.cx, metrics.tmHeight};
}

void Win32Backend::RunMessageLoop() {
    MSG message;
    while (!quit_ && GetMessageW(&message, nullptr, 0, 0) > 0) {
        // The settings dialog gets the keyboard navigation of a dialog (Tab, arrows, Return).
        bool handled = false;
        for (Win32FormPeer* peer : forms_) {
            if (peer->LayerForm().GetBorderStyle() == BorderStyle::bsSingle && peer->Handle() != nullptr &&
                IsDialogMessageW(peer->Handle(), &message)) {
                handled = true;
                break;
            }
        }
        if (handled) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void Win32Backend::QuitMessageLoop() {
    quit_ = true;
    PostQuitMessage(0);
}

void Win32Backend::SetApplicationTitle(const std::string& title) { SetWindowTextW(appWindow_, Wide(title).c_str()); }

void Win32Backend::SetApplicationIcon(const Bitmap& icon) {
    if (icon_ != nullptr) DestroyIcon(icon_);
    icon_ = MakeIcon(icon);
    SendMessageW(appWindow_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
}

void Win32Backend::HideTaskbarWindow() { ::ShowWindow(appWindow_, SW_HIDE); }

void Win32Backend::ShowMessage(const std::string& caption, const std::string& text) {
    MessageBoxW(nullptr, Wide(text).c_str(), Wide(caption).c_str(), MB_OK | MB_ICONINFORMATION | MB_TASKMODAL);
}

bool Win32Backend::OpenDocument(const std::string& target, bool) {
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, nullptr, Wide(target).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    return result > 32;
}

OsVersion Win32Backend::Version() {
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    ::GetVersionExA(&info);
#pragma GCC diagnostic pop
    OsVersion version{OsFamily::Other, info.dwMajorVersion, info.dwMinorVersion, info.dwBuildNumber};
    if (info.dwPlatformId == VER_PLATFORM_WIN32_NT) version.family = OsFamily::WindowsNt;
    if (info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) {
        version.family = OsFamily::Windows9x;
        // The high word holds the major and minor version again there.
        version.build = LOWORD(info.dwBuildNumber);
    }
    return version;
}

std::string Win32Backend::ExecutablePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return Utf8(path);
        }
        path.resize(path.size() * 2);
    }
}

std::unique_ptr<ScreenContext> Win32Backend::OpenScreen() { return std::make_unique<Win32Screen>(); }

bool Win32Backend::TrayAdd(const TrayIcon& icon) {
    Win32FormPeer* peer = icon.owner != nullptr ? PeerOf(*icon.owner) : nullptr;
    if (peer == nullptr) return false;
    // The wide record, so the tip reads right whatever the system's 8-bit code page; its first form,
    // whose size is the offset just past the 64-character tip.
    NOTIFYICONDATAW record{};
    record.cbSize = NOTIFYICONDATAW_V1_SIZE;
    record.hWnd = peer->EnsureNative();
    record.uID = icon.id;
    if (icon.callbackMessage != 0) {
        record.uFlags |= NIF_MESSAGE;
        record.uCallbackMessage = icon.callbackMessage;
    }
    if (icon.picture != nullptr) {
        if (icon_ == nullptr) icon_ = MakeIcon(*icon.picture);
        record.uFlags |= NIF_ICON;
        record.hIcon = icon_;
    }
    if (!icon.tip.empty()) {
        const std::wstring tip = Wide(icon.tip).substr(0, kTrayTipCharacters - 1);
        std::copy(tip.begin(), tip.end(), record.szTip);
        record.uFlags |= NIF_TIP;
    }
    return Shell_NotifyIconW(NIM_ADD, &record) != FALSE;
}

bool Win32Backend::TrayDelete(const TrayIcon& icon) {
    Win32FormPeer* peer = icon.owner != nullptr ? PeerOf(*icon.owner) : nullptr;
    if (peer == nullptr || peer->Handle() == nullptr) return false;
    NOTIFYICONDATAW record{};
    record.cbSize = NOTIFYICONDATAW_V1_SIZE;
    record.hWnd = peer->Handle();
    record.uID = icon.id;
    return Shell_NotifyIconW(NIM_DELETE, &record) != FALSE;
}

}  // namespace ui::win32

namespace ui {

std::unique_ptr<Backend> CreateNativeBackend(int&, char**) { return std::make_unique<win32::Win32Backend>(); }

}  // namespace ui
