// A form as a native window. The dialog is a real framed window whose outer corner stands at Left/Top.
// The shaped windows are popups with no frame at all: the native window is the client area alone,
// at the layer's client origin, and the shapes (laid out in window coordinates on the layer's own
// 4/23 frame) are moved by that frame onto it. Whatever caption height or DPI the system uses, the
// shaped windows then show exactly their client pixels.

#include <algorithm>

#include "platform/application.h"
#include "platform/controls.h"
#include "platform/tick_pacer.h"
#include "win32_backend.h"

namespace ui::win32 {

namespace {

// Runs each form as a top-level window of one shared window class. The peer creates the window
// when it is first needed, stores its own pointer in it, and gets every later message through
// FormProc and WindowProc, which turn them into calls on the form. Going the other way, the form
// reports its changes through Changed, and most of them do nothing until a window exists, since
// creation reads the form's current state. Drawing meets in Compose, which builds the background
// and the windowless controls off-screen for both exposes and the program's own repaints.
constexpr wchar_t kFormClass[] = L"VemtoForm";

LRESULT CALLBACK FormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The slot is zero until WM_NCCREATE fills it, and Windows sends some messages before that
    // one. Those find no peer and get the default handling.
    auto* peer = reinterpret_cast<Win32FormPeer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        peer = static_cast<Win32FormPeer*>(create->lpCreateParams);
    }
    if (peer != nullptr) return peer->WindowProc(hwnd, message, wParam, lParam);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void RegisterFormClass(HINSTANCE instance) {
    // Registration is tried once per process, and the flag is set before the outcome is known, so
    // later forms go straight to CreateWindowExW.
    static bool registered = false;
    if (registered) return;
    registered = true;
    WNDCLASSEXW cls{};
    cls.cbSize = sizeof(cls);
    // Own DCs make the magnifier's per-tick drawing cheap; double-clicks arrive as such.
    cls.style = CS_DBLCLKS | CS_OWNDC;
    cls.lpfnWndProc = FormProc;
    cls.hInstance = instance;
    cls.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    cls.lpszClassName = kFormClass;
    RegisterClassExW(&cls);
}

// A key's virtual-key code goes to the form as it comes: the layer numbers its keys the same way.
static_assert(VK_TAB == kKeyTab && VK_RETURN == kKeyReturn && VK_ESCAPE == kKeyEscape && VK_SPACE == kKeySpace);
static_assert(VK_LEFT == kKeyLeft && VK_UP == kKeyUp && VK_RIGHT == kKeyRight && VK_DOWN == kKeyDown);
// Checking the two ends is enough for the numpad, because its ten codes are consecutive in both
// numberings.
static_assert(VK_NUMPAD0 == kKeyNumpad0 && VK_NUMPAD9 == kKeyNumpad0 + 9);

// GetKeyState is negative when the high bit, meaning "down", is set. It tells the state as of the
// message being handled, not the keyboard at this instant, so a slow handler still sees the right
// modifiers.
ShiftState KeyShift() {
    ShiftState shift = 0;
    if (GetKeyState(VK_SHIFT) < 0) shift |= ssShift;
    if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
    if (GetKeyState(VK_CONTROL) < 0) shift |= ssCtrl;
    return shift;
}

ShiftState MouseShift(WPARAM wParam) {
    ShiftState shift = 0;
    if (wParam & MK_SHIFT) shift |= ssShift;
    if (wParam & MK_CONTROL) shift |= ssCtrl;
    // A mouse message's wParam has flags for Shift, Ctrl and the buttons but none for Alt, so Alt
    // has to be read from the keyboard state.
    if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
    if (wParam & MK_LBUTTON) shift |= ssLeft;
    if (wParam & MK_RBUTTON) shift |= ssRight;
    if (wParam & MK_MBUTTON) shift |= ssMiddle;
    return shift;
}

// Input, the tray's and the program's own messages, an expose and a new screen size: anything a
// parked tick must run again for.
bool CanChangeATick(UINT message) {
    return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
           (message >= WM_USER && message < 0x8000) || message == WM_MOUSELEAVE || message == WM_CAPTURECHANGED ||
           message == WM_ACTIVATE || message == WM_PAINT || message == WM_DISPLAYCHANGE || message == WM_MOVE ||
           message == WM_CLOSE;
}

LPCWSTR CursorName(Cursor cursor) {
    switch (cursor) {
        case Cursor::crHandPoint: return MAKEINTRESOURCEW(32649);  // IDC_HAND
        case Cursor::crSizeAll: return MAKEINTRESOURCEW(32646);    // IDC_SIZEALL
        default: return MAKEINTRESOURCEW(32512);                   // IDC_ARROW
    }
}

// Paints the controls that have no window of their own, in stacking order. A native control draws
// itself, but what lies inside it (the page control's pages with their frames, labels and panels) is
// the form's to paint.
void PaintDrawn(HDC dc, Control& parent, Color parentColor) {
    for (Control* child : parent.Children()) {
        // Skipping a hidden control skips its whole subtree, so its children need not be hidden
        // one by one.
        if (!child->Visible()) continue;
        auto* peer = dynamic_cast<Win32ControlPeer*>(child->Peer());
        if (peer != nullptr && peer->IsNative()) {
            PaintDrawn(dc, *child, parentColor);
            continue;
        }
        // Positions are in form coordinates at every depth. Compose shifts the viewport of its
        // bitmap, so no offset is carried down the recursion.
        const Point at = child->OriginInForm();
        const RECT r{at.x, at.y, at.x + child->Width(), at.y + child->Height()};
        switch (child->Kind()) {
            case ControlKind::Image: {
                const Bitmap& picture = static_cast<Image*>(child)->Picture();
                // This leaves only the switch: children of an image with no picture are still
                // painted below.
                if (picture.Empty()) break;
                BITMAPINFO info = TopDownBitmapInfo(picture.Width(), picture.Height());
                // Unscaled from the top-left corner, clipped by the control.
                const int w = std::min(picture.Width(), child->Width());
                // The smaller of picture and control wins on each axis: a 100x40 picture in a
                // 60x60 control shows 60x40 pixels, and the rest of the control keeps the
                // background.
                const int h = std::min(picture.Height(), child->Height());
                if (w <= 0 || h <= 0) break;
                // The clip set next can only shrink, so the saved state must be restored or every
                // later sibling would be cut to this image's rectangle.
                const int saved = SaveDC(dc);
                IntersectClipRect(dc, r.left, r.top, r.left + w, r.top + h);
                SetDIBitsToDevice(dc, at.x, at.y, DWORD(picture.Width()), DWORD(picture.Height()), 0, 0, 0,
                                  UINT(picture.Height()), picture.Data(), &info, DIB_RGB_COLORS);
                RestoreDC(dc, saved);
                break;
            }
            case ControlKind::Label: {
                auto* label = static_cast<Label*>(child);
                if (!label->Transparent()) {
                    // A label that follows its parent takes the colour passed down the recursion,
                    // which is that of the nearest enclosing panel or, failing that, of the form.
                    HBRUSH brush = CreateSolidBrush(ToColorRef(label->ParentColor() ? parentColor : label->GetColor()));
                    FillRect(dc, &r, brush);
                    DeleteObject(brush);
                }
                SetBkMode(dc, TRANSPARENT);
                SetTextColor(dc, ToColorRef(label->GetFont().FontColor));
                HGDIOBJ previous = SelectObject(dc, TheBackend().FontFor(label->GetFont()));
                const std::wstring text = Wide(label->Caption());
                RECT box = r;
                DrawTextW(dc, text.c_str(), int(text.size()), &box, DT_LEFT | DT_TOP | DT_NOPREFIX | DT_SINGLELINE);
                // The old font goes back before the DC is reused or deleted. The font from the
                // backend is not deleted here.
                SelectObject(dc, previous);
                break;
            }
            case ControlKind::Panel: {
                HBRUSH brush = CreateSolidBrush(ToColorRef(child->GetColor()));
                FillRect(dc, &r, brush);
                DeleteObject(brush);
                RECT edge = r;
                DrawEdge(dc, &edge, BDR_RAISEDINNER, BF_RECT);
                if (!child->Caption().empty()) {
                    SetBkMode(dc, TRANSPARENT);
                    SetTextColor(dc, ToColorRef(child->GetFont().FontColor));
                    HGDIOBJ previous = SelectObject(dc, TheBackend().FontFor(child->GetFont()));
                    const std::wstring text = Wide(child->Caption());
                    RECT box = r;
                    DrawTextW(dc, text.c_str(), int(text.size()), &box,
                              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
                    SelectObject(dc, previous);
                }
                break;
            }
            case ControlKind::GroupBox:
            case ControlKind::RadioGroup: {
                HGDIOBJ previous = SelectObject(dc, TheBackend().FontFor(child->GetFont()));
                TEXTMETRICW metrics{};
                GetTextMetricsW(dc, &metrics);
                // The frame's top line runs through the middle of the caption. With text 16 high
                // and the box at 50, the line is at 58 and the caption covers 50 to 66.
                RECT frame{r.left, r.top + metrics.tmHeight / 2, r.right, r.bottom};
                DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
                if (!child->Caption().empty()) {
                    // The spaces widen the opaque text background, which wipes a gap in the frame
                    // line on both sides of the caption. This works only because the frame is
                    // drawn first and the background matches what surrounds the box.
                    const std::wstring text = L" " + Wide(child->Caption()) + L" ";
                    SetBkMode(dc, OPAQUE);
                    SetBkColor(dc, ToColorRef(parentColor));
                    SetTextColor(dc, ToColorRef(child->GetFont().FontColor));
                    TextOutW(dc, r.left + 6, r.top, text.c_str(), int(text.size()));
                }
                SelectObject(dc, previous);
                break;
            }
            default: break;
        }
        // Children come after their parent so that they lie on top of it. Only a panel changes the
        // inherited colour; group boxes are not filled, so what shows through them is still the
        // outer colour.
        PaintDrawn(dc, *child, child->Kind() == ControlKind::Panel ? child->GetColor() : parentColor);
    }
}

}  // namespace

// Construction only makes the form known to the backend. The window waits for EnsureNative, so a
// form can be set up fully before anything native exists.
Win32FormPeer::Win32FormPeer(Form& form) : form_(form) { TheBackend().RegisterForm(*this); }

Win32FormPeer::~Win32FormPeer() {
    TheBackend().UnregisterForm(*this);
    if (hwnd_ != nullptr) {
        // Clearing the pointer first sends the messages that DestroyWindow causes to the default
        // handler instead of to a peer that is being destroyed.
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
}

Win32FormPeer::Styles Win32FormPeer::NativeStyles() const {
    DWORD style = WS_CLIPCHILDREN;
    DWORD exStyle = 0;
    if (form_.GetBorderStyle() == BorderStyle::bsSingle) {
        style |= WS_CAPTION | WS_SYSMENU;
        exStyle |= WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
    } else {
        // The sizeable forms' frame exists only in the layer's arithmetic: the system draws none.
        style |= WS_POPUP;
    }
    if (form_.GetFormStyle() == FormStyle::fsStayOnTop) exStyle |= WS_EX_TOPMOST;
    return Styles{style, exStyle};
}

// The dialog's frame is the system's: its outer size is the client size with that frame around it.
Size Win32FormPeer::FramedSize() const {
    if (form_.GetBorderStyle() != BorderStyle::bsSingle) return Size{};
    const Styles styles = NativeStyles();
    RECT outer{0, 0, form_.ClientWidth(), form_.ClientHeight()};
    AdjustWindowRectEx(&outer, styles.style, FALSE, styles.exStyle);
    return Size{outer.right - outer.left, outer.bottom - outer.top};
}

HWND Win32FormPeer::EnsureNative() {
    if (hwnd_ != nullptr) return hwnd_;
    RegisterFormClass(TheBackend().Instance());
    const auto [style, exStyle] = NativeStyles();
    const std::wstring caption = Wide(form_.Caption());
    Point at = form_.ClientOrigin();
    int width = form_.ClientWidth();
    int height = form_.ClientHeight();
    if (form_.GetBorderStyle() == BorderStyle::bsSingle) {
        const Size outer = FramedSize();
        at = Point{form_.Left(), form_.Top()};
        width = outer.width;
        height = outer.height;
    }
    hwnd_ = CreateWindowExW(exStyle, kFormClass, caption.c_str(), style, at.x, at.y, width, height, OwnerWindow(),
                            nullptr, TheBackend().Instance(), this);
    if (TheBackend().Icon() != nullptr) {
        SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(TheBackend().Icon()));
        SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(TheBackend().Icon()));
    }
    ApplyShape();
    RealizeChildren(form_);
    return hwnd_;
}

HWND Win32FormPeer::OwnerWindow() {
    // The program's other stay-on-top windows (the slider, the dialog, the About box) belong to the
    // main window, and the system keeps owned windows above their owner: the slider lies over the
    // scale's bar whichever was shown or activated last. The others belong to the application's
    // window, so that none has a taskbar button of its own.
    const Form* main = Application != nullptr ? Application->MainForm() : nullptr;
    if (main != nullptr && main != &form_ && form_.GetFormStyle() == FormStyle::fsStayOnTop) {
        if (Win32FormPeer* peer = TheBackend().PeerOf(*main)) return peer->EnsureNative();
    }
    return TheBackend().ApplicationWindow();
}

// Walks the tree parent first and gives each native control the next id, with the form's own
// window passed as its parent however deep it is nested. WindowProc looks the same ids up in
// children_ to route notifications, so an id must stay unique within the form and fit the 16 bits
// that WM_COMMAND carries.
void Win32FormPeer::RealizeChildren(Control& parent) {
    for (Control* child : parent.Children()) {
        if (auto* peer = dynamic_cast<Win32ControlPeer*>(child->Peer())) {
            if (peer->IsNative()) {
                const int id = nextChildId_++;
                peer->Realize(hwnd_, id);
                children_[id] = peer;
            }
        }
        RealizeChildren(*child);
    }
}

bool Win32FormPeer::OurWindow(HWND hwnd) const { return hwnd != nullptr && TheBackend().PeerOf(hwnd) != nullptr; }

void Win32FormPeer::ApplyGeometry() {
    if (hwnd_ == nullptr) return;
    if (form_.GetBorderStyle() == BorderStyle::bsSingle) {
        SetWindowPos(hwnd_, nullptr, form_.Left(), form_.Top(), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    const Point origin = form_.ClientOrigin();
    SetWindowPos(hwnd_, nullptr, origin.x, origin.y, std::max(form_.ClientWidth(), 1),
                 std::max(form_.ClientHeight(), 1), SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32FormPeer::ApplyShape() {
    if (hwnd_ == nullptr) return;
    const PixelMask* shape = form_.Shape();
    if (shape == nullptr) {
        SetWindowRgn(hwnd_, nullptr, TRUE);
        return;
    }
    // The region is made from the layer's own raster of the polygon (pixel centres, even-odd), so
    // every backend shows exactly the same pixels of the window; the raster is in window
    // coordinates, the native window is the client area.
    const FrameSize frame = form_.Frame();
    const auto& rects = shape->Rects();
    std::vector<uint8_t> data(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
    auto* header = reinterpret_cast<RGNDATAHEADER*>(data.data());
    header->dwSize = sizeof(RGNDATAHEADER);
    header->iType = RDH_RECTANGLES;
    header->nCount = DWORD(rects.size());
    header->nRgnSize = DWORD(rects.size() * sizeof(RECT));
    const Rect bounds = shape->Bounds();
    header->rcBound = RECT{bounds.left - frame.left, bounds.top - frame.top, bounds.left - frame.left + bounds.width,
                           bounds.top - frame.top + bounds.height};
    auto* out = reinterpret_cast<RECT*>(data.data() + sizeof(RGNDATAHEADER));
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const int32_t left = rects[i].x - frame.left;
        const int32_t top = rects[i].y - frame.top;
        out[i] = RECT{left, top, left + rects[i].width, top + rects[i].height};
    }
    HRGN region = ExtCreateRegion(nullptr, DWORD(data.size()), reinterpret_cast<RGNDATA*>(data.data()));
    if (region != nullptr) SetWindowRgn(hwnd_, region, TRUE);
}

void Win32FormPeer::Changed(Change what) {
    switch (what) {
        case Change::Geometry: ApplyGeometry(); break;
        case Change::Shape: ApplyShape(); break;
        case Change::Visible:
            if (form_.Visible()) {
                EnsureNative();
                ApplyGeometry();
                ::ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
                KeepOwnedAbove();
                // The window paints as it appears, before any input that follows: its paint handler
                // (the dialog's fill) has run by the time the user can click on it.
                UpdateWindow(hwnd_);
            } else if (hwnd_ != nullptr) {
                ::ShowWindow(hwnd_, SW_HIDE);
            }
            break;
        case Change::Caption:
            if (hwnd_ != nullptr) SetWindowTextW(hwnd_, Wide(form_.Caption()).c_str());
            break;
        case Change::Color: RepaintAll(); break;
        case Change::Cursor:
            if (hwnd_ != nullptr) {
                POINT p;
                ::GetCursorPos(&p);
                if (WindowFromPoint(p) == hwnd_) SetCursor(LoadCursorW(nullptr, CursorName(form_.GetCursor())));
            }
            break;
        case Change::Stacking:
            if (hwnd_ != nullptr)
                SetWindowPos(hwnd_, form_.GetFormStyle() == FormStyle::fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0,
                             0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            break;
        default: break;
    }
}

// Goes through WM_PAINT, synchronously and with child windows, so the form's own paint handler
// runs too. RepaintArea is the route that does not call it.
void Win32FormPeer::Repaint() {
    if (hwnd_ == nullptr) return;
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void Win32FormPeer::DrawPixels(int32_t x, int32_t y, int32_t width, int32_t height, const uint32_t* pixels) {
    if (hwnd_ == nullptr || !IsWindowVisible(hwnd_)) return;
    // A view that already shows these pixels is left alone: over a still screen the magnifiers then
    // cost the window system nothing.
    auto view = std::find_if(views_.begin(), views_.end(), [&](const DrawnView& v) {
        return v.x == x && v.y == y && v.width == width && v.height == height;
    });
    if (view == views_.end()) view = views_.insert(views_.end(), DrawnView{x, y, width, height, {}, false});
    const std::size_t count = std::size_t(width) * std::size_t(height);
    if (view->shown && view->pixels.size() == count && std::equal(pixels, pixels + count, view->pixels.begin())) return;
    view->pixels.assign(pixels, pixels + count);
    view->shown = true;
    NoteStateChange();
    BITMAPINFO info = TopDownBitmapInfo(width, height);
    HDC dc = ::GetDC(hwnd_);
    SetDIBitsToDevice(dc, x, y, DWORD(width), DWORD(height), 0, 0, 0, UINT(height), pixels, &info, DIB_RGB_COLORS);
    ::ReleaseDC(hwnd_, dc);
}

void Win32FormPeer::Activate() {
    if (!form_.Visible()) return;
    EnsureNative();
    ::ShowWindow(hwnd_, SW_RESTORE);
    ::SetForegroundWindow(hwnd_);
    KeepOwnedAbove();
}

void Win32FormPeer::KeepOwnedAbove() {
    // Windows keeps owned windows above their owner; Wine does not always carry that out on the X
    // server for frameless windows, so the owned ones are put back on top whenever the owner rises.
    for (Win32FormPeer* peer : TheBackend().Forms()) {
        HWND owned = peer->Handle();
        if (owned == nullptr || owned == hwnd_ || !IsWindowVisible(owned) || GetWindow(owned, GW_OWNER) != hwnd_)
            continue;
        SetWindowPos(owned, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

// A hidden window takes no keys, whatever the focus record still says about it.
bool Win32FormPeer::HasKeyboardFocus() const {
    // When a native child has the focus this is false, since GetFocus then returns the child's
    // handle.
    return hwnd_ != nullptr && IsWindowVisible(hwnd_) && GetFocus() == hwnd_;
}

void Win32FormPeer::FocusControl(Control& control) {
    if (auto* peer = dynamic_cast<Win32ControlPeer*>(control.Peer())) {
        if (peer->Handle() != nullptr) SetFocus(peer->Handle());
    }
}

void Win32FormPeer::Compose(HDC target, const RECT& area) {
    // The controls are painted over whatever the views showed.
    for (DrawnView& view : views_) view.shown = false;
    const int width = std::max<LONG>(area.right - area.left, 1);
    const int height = std::max<LONG>(area.bottom - area.top, 1);
    // Painted off-screen first so the window never shows half a picture.
    HDC dc = CreateCompatibleDC(target);
    HBITMAP bitmap = CreateCompatibleBitmap(target, width, height);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    SetViewportOrgEx(dc, -area.left, -area.top, nullptr);
    HBRUSH background = CreateSolidBrush(ToColorRef(form_.GetColor()));
    FillRect(dc, &area, background);
    DeleteObject(background);
    PaintDrawn(dc, form_, form_.GetColor());
    SetViewportOrgEx(dc, 0, 0, nullptr);
    BitBlt(target, area.left, area.top, width, height, dc, 0, 0, SRCCOPY);
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

void Win32FormPeer::Paint() {
    PAINTSTRUCT ps;
    // BeginPaint also marks the update region as painted; without it WM_PAINT would keep coming.
    // The whole client area is composed, but its DC lets only the exposed part through.
    HDC target = BeginPaint(hwnd_, &ps);
    RECT client;
    GetClientRect(hwnd_, &client);
    Compose(target, client);
    EndPaint(hwnd_, &ps);
}

void Win32FormPeer::RepaintArea(const RECT& area) {
    if (hwnd_ == nullptr || !IsWindowVisible(hwnd_)) return;
    RECT client;
    GetClientRect(hwnd_, &client);
    RECT clipped;
    if (!IntersectRect(&clipped, &area, &client)) return;
    // Straight onto the window, past the window system's update region: the form's paint handler
    // answers exposes only, not the program's own changes.
    HDC target = ::GetDC(hwnd_);
    Compose(target, clipped);
    ::ReleaseDC(hwnd_, target);
}

void Win32FormPeer::RepaintAll() {
    // With no window the rectangle stays empty, and RepaintArea returns at its own check.
    RECT client{0, 0, 0, 0};
    if (hwnd_ != nullptr) GetClientRect(hwnd_, &client);
    RepaintArea(client);
}

LRESULT Win32FormPeer::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages arrive during CreateWindowEx, before it has returned the handle.
    if (hwnd_ == nullptr) hwnd_ = hwnd;
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    if (CanChangeATick(message)) WakeTicks();
    switch (message) {
        case WM_ERASEBKGND: return 1;
        case WM_PAINT:
            Paint();
            form_.HandlePaint();
            return 0;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDBLCLK: {
            const MouseButton button = (message == WM_RBUTTONDOWN || message == WM_RBUTTONDBLCLK) ? MouseButton::mbRight
                                       : (message == WM_MBUTTONDOWN || message == WM_MBUTTONDBLCLK)
                                           ? MouseButton::mbMiddle
                                           : MouseButton::mbLeft;
            // The window keeps the mouse while a button is held, so the release reaches it anywhere.
            SetCapture(hwnd_);
            form_.DispatchMousePress(button, MouseShift(wParam), x, y, message == WM_LBUTTONDBLCLK);
            return 0;
        }
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP: {
            const MouseButton button = message == WM_RBUTTONUP   ? MouseButton::mbRight
                                       : message == WM_MBUTTONUP ? MouseButton::mbMiddle
                                                                 : MouseButton::mbLeft;
            if ((wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == 0) ReleaseCapture();
            form_.DispatchMouseRelease(button, MouseShift(wParam), x, y);
            return 0;
        }
        case WM_MOUSEMOVE:
            if (!tracking_) {
                TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, hwnd_, 0};
                tracking_ = TrackMouseEvent(&track) != FALSE;
            }
            form_.DispatchMouseMove(MouseShift(wParam), x, y);
            return 0;
        case WM_MOUSELEAVE:
            tracking_ = false;
            form_.DispatchMouseLeave();
            return 0;
        case WM_SETCURSOR:
            if (LOWORD(lParam) == HTCLIENT) {
                POINT p;
                ::GetCursorPos(&p);
                ScreenToClient(hwnd_, &p);
                const Control& under = form_.ControlAt(p.x, p.y);
                SetCursor(LoadCursorW(nullptr, CursorName(under.GetCursor() != Cursor::crDefault ? under.GetCursor()
                                                                                                 : form_.GetCursor())));
                return TRUE;
            }
            break;
        case WM_KEYDOWN:
            if (wParam == VK_MENU || wParam == VK_CONTROL || wParam == VK_SHIFT) break;
            form_.HandleKeyDown(Word(wParam), KeyShift());
            return 0;
        case WM_SYSKEYDOWN:
            // Keys with Alt held are the form's too (Alt + arrows move the slider), and then go on to
            // the system, which answers its own: Alt+F4 becomes the close request "Закрыть" answers.
            if (wParam != VK_MENU && wParam != VK_CONTROL && wParam != VK_SHIFT)
                form_.HandleKeyDown(Word(wParam), KeyShift());
            break;
        case WM_SYSCHAR:
            // Alt with a key is a move here, not a menu accelerator: no beep.
            return 0;
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE) {
                if (Application != nullptr) Application->NotifyActiveForm(&form_);
            } else if (!OurWindow(reinterpret_cast<HWND>(lParam)) && Application != nullptr &&
                       Application->ActiveForm() == &form_) {
                Application->NotifyActiveForm(nullptr);
            }
            break;
        case WM_CLOSE: form_.HandleCloseRequest(); return 0;
        case WM_MOVE:
            if (form_.GetBorderStyle() == BorderStyle::bsSingle && IsWindowVisible(hwnd_)) {
                RECT outer;
                GetWindowRect(hwnd_, &outer);
                form_.HandleMovedByWindowSystem(outer.left, outer.top);
            }
            break;
        case WM_COMMAND: {
            auto it = children_.find(LOWORD(wParam));
            if (it != children_.end() && lParam != 0) it->second->HandleCommand(HIWORD(wParam));
            return 0;
        }
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            auto it = children_.find(int(header->idFrom));
            if (it != children_.end() && header->code == UINT(TCN_SELCHANGE)) it->second->HandleTabChange();
            return 0;
        }
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN: {
            static HBRUSH face = nullptr;
            static COLORREF faceColor = 0;
            const COLORREF wanted = ToColorRef(form_.GetColor());
            if (face == nullptr || faceColor != wanted) {
                if (face != nullptr) DeleteObject(face);
                face = CreateSolidBrush(wanted);
                faceColor = wanted;
            }
            SetBkColor(reinterpret_cast<HDC>(wParam), wanted);
            return reinterpret_cast<LRESULT>(face);
        }
        default:
            if (message >= WM_USER && message < 0x8000) {
                Message m{message, wParam, lParam};
                form_.HandleMessage(m);
                return 0;
            }
            break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

}  // namespace ui::win32
