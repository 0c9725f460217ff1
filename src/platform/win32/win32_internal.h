// Shared between the Win32 backend's files; never included above src/platform/win32.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#ifndef NOMINMAX
#define NOMINMAX
#endif
// windows.h first, in a block of its own: the other system headers build on its declarations.
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

// The layer's headers name nothing that Windows' headers define (the handlers' Windows names live
// in platform/system.h, which no backend includes), so they may come before or after them.
#include "platform/backend.h"
#include "platform/control.h"
#include "platform/controls.h"
#include "platform/form.h"
#include "platform/input.h"

namespace ui::win32 {

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);
COLORREF ToColorRef(Color c);

// A 32-bit DIB description, rows from the top, as our pixels are laid out (0x00RRGGBB).
inline BITMAPINFO TopDownBitmapInfo(int32_t width, int32_t height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

class Win32FormPeer;

// A control's peer: drawn controls (labels, pictures, panels, frames, pages) have no window of their
// own and are painted by their form; the dialog's interactive controls are native child windows of
// the form.
class Win32ControlPeer final : public ControlPeer {
public:
    explicit Win32ControlPeer(Control& control);
    ~Win32ControlPeer() override;
    void Changed(Change what) override;

    Control& LayerControl() { return control_; }
    bool IsNative() const;
    HWND Handle() const { return hwnd_; }
    // Creates the native child window once the form's window exists.
    void Realize(HWND form, int id);
    // Shown when the control and all its containers are visible.
    void SyncVisibility();
    // A notification from the native control (WM_COMMAND code, or the tab control's selection).
    void HandleCommand(WORD code);
    void HandleTabChange();

private:
    void ApplyGeometry();
    void ApplyCaption();
    void ApplyChecked();
    void ApplyText();
    // Repaints, on the form, where the control is now and where it was last painted.
    void RepaintOnForm();

    Control& control_;
    HWND hwnd_ = nullptr;
    bool updating_ = false;
    RECT painted_{0, 0, 0, 0};
};

class Win32FormPeer final : public FormPeer {
public:
    explicit Win32FormPeer(Form& form);
    ~Win32FormPeer() override;

    void Changed(Change what) override;
    void Repaint() override;
    void DrawPixels(int32_t x, int32_t y, int32_t width, int32_t height, const uint32_t* pixels) override;
    void Activate() override;
    bool HasKeyboardFocus() const override;
    void FocusControl(Control& control) override;
    Size FramedSize() const override;

    Form& LayerForm() { return form_; }
    HWND Handle() { return hwnd_; }
    // The native window exists from the first time it is needed (shown, or named by the tray).
    HWND EnsureNative();
    LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // Paints the drawn controls within area (client coordinates) at once, without the paint handler.
    void RepaintArea(const RECT& area);
    void RepaintAll();

private:
    struct Styles {
        DWORD style;
        DWORD exStyle;
    };
    Styles NativeStyles() const;
    void ApplyGeometry();
    void ApplyShape();
    void Paint();
    void Compose(HDC target, const RECT& area);
    void RealizeChildren(Control& parent);
    HWND OwnerWindow();
    void KeepOwnedAbove();
    bool OurWindow(HWND hwnd) const;

    Form& form_;
    HWND hwnd_ = nullptr;
    bool tracking_ = false;
    int nextChildId_ = 100;
    std::map<int, Win32ControlPeer*> children_;
    // What each magnifier view last drew, and whether the window still shows it.
    struct DrawnView {
        int32_t x, y, width, height;
        std::vector<uint32_t> pixels;
        bool shown;
    };
    std::vector<DrawnView> views_;
};

class Win32Backend;
Win32Backend& TheBackend();

}  // namespace ui::win32
