// Peers of the controls. Labels, pictures, panels, frames and pages are painted by their form; the
// dialog's check boxes, radio buttons, edit fields, buttons and page tabs are native child windows of
// the form, placed at the control's position within the form, whose user changes go back to the layer.

#include "platform/controls.h"
#include "win32_backend.h"

namespace ui::win32 {

namespace {
// Height of the strip of page tabs drawn as flat buttons.
constexpr int kTabStripHeight = 24;

bool EffectivelyVisible(const Control& control) {
    for (const Control* c = &control; c != nullptr && c->Kind() != ControlKind::Form; c = c->Parent())
        if (!c->Visible()) return false;
    return true;
}

RECT PlaceInForm(const Control& control) {
    const Point at = control.OriginInForm();
    return RECT{at.x, at.y, at.x + control.Width(), at.y + control.Height()};
}

void SyncDescendants(Control& control) {
    for (Control* child : control.Children()) {
        if (auto* peer = dynamic_cast<Win32ControlPeer*>(child->Peer())) peer->SyncVisibility();
        SyncDescendants(*child);
    }
}
}  // namespace

Win32ControlPeer::Win32ControlPeer(Control& control) : control_(control) {}

Win32ControlPeer::~Win32ControlPeer() {
    if (hwnd_ != nullptr) DestroyWindow(hwnd_);
}

bool Win32ControlPeer::IsNative() const {
    switch (control_.Kind()) {
        case ControlKind::Button:
        case ControlKind::CheckBox:
        case ControlKind::RadioButton:
        case ControlKind::Edit:
        case ControlKind::PageControl: return true;
        default: return false;
    }
}

void Win32ControlPeer::Realize(HWND form, int id) {
    if (hwnd_ != nullptr || !IsNative()) return;
    const wchar_t* cls = L"BUTTON";
    DWORD style = WS_CHILD | WS_TABSTOP | WS_CLIPSIBLINGS;
    DWORD exStyle = 0;
    switch (control_.Kind()) {
        case ControlKind::Button: style |= BS_PUSHBUTTON; break;
        case ControlKind::CheckBox: style |= BS_CHECKBOX; break;
        case ControlKind::RadioButton: style |= BS_RADIOBUTTON; break;
        case ControlKind::Edit:
            cls = L"EDIT";
            style |= ES_AUTOHSCROLL;
            exStyle |= WS_EX_CLIENTEDGE;
            break;
        case ControlKind::PageControl:
            cls = WC_TABCONTROLW;
            style |= TCS_BUTTONS | TCS_FLATBUTTONS;
            break;
        default: return;
    }
    hwnd_ = CreateWindowExW(exStyle, cls, L"", style, 0, 0, 0, 0, form,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), TheBackend().Instance(), nullptr);
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(TheBackend().FontFor(control_.GetFont())), FALSE);
    if (control_.Kind() == ControlKind::PageControl) {
        int index = 0;
        for (Control* page : control_.Children()) {
            if (page->Kind() != ControlKind::TabSheet) continue;
            const std::wstring caption = Wide(page->Caption());
            TCITEMW item{};
            item.mask = TCIF_TEXT;
            item.pszText = const_cast<wchar_t*>(caption.c_str());
            SendMessageW(hwnd_, TCM_INSERTITEMW, WPARAM(index++), reinterpret_cast<LPARAM>(&item));
        }
        SendMessageW(hwnd_, TCM_SETCURSEL, WPARAM(static_cast<PageControl&>(control_).ActivePageIndex()), 0);
    }
    ApplyGeometry();
    ApplyCaption();
    ApplyChecked();
    ApplyText();
    SyncVisibility();
}

void Win32ControlPeer::ApplyGeometry() {
    if (hwnd_ == nullptr) return;
    const Point at = control_.OriginInForm();
    const int height = control_.Kind() == ControlKind::PageControl ? kTabStripHeight : control_.Height();
    SetWindowPos(hwnd_, nullptr, at.x, at.y, control_.Width(), height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32ControlPeer::ApplyCaption() {
    if (hwnd_ == nullptr || control_.Kind() == ControlKind::Edit || control_.Kind() == ControlKind::PageControl) return;
    SetWindowTextW(hwnd_, Wide(control_.Caption()).c_str());
}

void Win32ControlPeer::ApplyChecked() {
    if (hwnd_ == nullptr) return;
    if (control_.Kind() == ControlKind::CheckBox) {
        SendMessageW(hwnd_, BM_SETCHECK, static_cast<CheckBox&>(control_).Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
    } else if (control_.Kind() == ControlKind::RadioButton) {
        SendMessageW(hwnd_, BM_SETCHECK, static_cast<RadioButton&>(control_).Checked() ? BST_CHECKED : BST_UNCHECKED,
                     0);
    }
}

void Win32ControlPeer::ApplyText() {
    if (hwnd_ == nullptr || control_.Kind() != ControlKind::Edit) return;
    auto& edit = static_cast<Edit&>(control_);
    SendMessageW(hwnd_, EM_LIMITTEXT, WPARAM(edit.MaxLength()), 0);
    const std::wstring wanted = Wide(edit.Text());
    wchar_t current[256] = {};
    GetWindowTextW(hwnd_, current, 256);
    if (wanted != current) {
        updating_ = true;
        SetWindowTextW(hwnd_, wanted.c_str());
        updating_ = false;
    }
}

void Win32ControlPeer::SyncVisibility() {
    if (hwnd_ == nullptr) return;
    // Hidden without uncovering the form beneath: an uncovered form would take it for an expose and
    // run its paint handler. What lay under the control is repainted by the change that hid it.
    const UINT show = EffectivelyVisible(control_) ? SWP_SHOWWINDOW : SWP_HIDEWINDOW | SWP_NOREDRAW;
    SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | show);
}

void Win32ControlPeer::RepaintOnForm() {
    Form* form = control_.OwnerForm();
    if (form == nullptr) return;
    auto* peer = dynamic_cast<Win32FormPeer*>(form->Peer());
    if (peer == nullptr) return;
    const RECT now = PlaceInForm(control_);
    RECT area;
    UnionRect(&area, &painted_, &now);
    painted_ = now;
    peer->RepaintArea(area);
}

// A change repaints that control's place on the form and nothing else; the form's paint handler is
// left to the window system's exposes.
void Win32ControlPeer::Changed(Change what) {
    switch (what) {
        case Change::Geometry:
            ApplyGeometry();
            if (!IsNative()) RepaintOnForm();
            break;
        case Change::Visible:
            SyncVisibility();
            SyncDescendants(control_);
            RepaintOnForm();
            break;
        case Change::Enabled:
            if (hwnd_ != nullptr) EnableWindow(hwnd_, control_.Enabled());
            break;
        case Change::Caption:
            ApplyCaption();
            if (!IsNative()) RepaintOnForm();
            break;
        case Change::Font:
            if (hwnd_ != nullptr)
                SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(TheBackend().FontFor(control_.GetFont())),
                             TRUE);
            if (!IsNative()) RepaintOnForm();
            break;
        case Change::Color:
        case Change::Picture: RepaintOnForm(); break;
        case Change::Checked: ApplyChecked(); break;
        case Change::Text: ApplyText(); break;
        case Change::Page:
            if (hwnd_ != nullptr)
                SendMessageW(hwnd_, TCM_SETCURSEL, WPARAM(static_cast<PageControl&>(control_).ActivePageIndex()), 0);
            RepaintOnForm();
            break;
        default: break;
    }
}

void Win32ControlPeer::HandleCommand(WORD code) {
    switch (control_.Kind()) {
        case ControlKind::Button:
            if (code == BN_CLICKED) static_cast<Button&>(control_).Click();
            break;
        case ControlKind::CheckBox:
            if (code == BN_CLICKED) static_cast<CheckBox&>(control_).UserToggle();
            break;
        case ControlKind::RadioButton:
            if (code == BN_CLICKED) static_cast<RadioButton&>(control_).SetChecked(true);
            break;
        case ControlKind::Edit:
            if (code == EN_CHANGE && !updating_) {
                wchar_t text[256] = {};
                GetWindowTextW(hwnd_, text, 256);
                static_cast<Edit&>(control_).UserSetText(Utf8(text));
            }
            break;
        default: break;
    }
}

void Win32ControlPeer::HandleTabChange() {
    if (control_.Kind() != ControlKind::PageControl || hwnd_ == nullptr) return;
    const int index = int(SendMessageW(hwnd_, TCM_GETCURSEL, 0, 0));
    static_cast<PageControl&>(control_).SetActivePageIndex(index);
}

std::unique_ptr<ControlPeer> Win32Backend::CreateControlPeer(Control& control) {
    auto peer = std::make_unique<Win32ControlPeer>(control);
    // A control created after its form's window exists gets its native window at once.
    if (peer->IsNative()) {
        if (Form* form = control.OwnerForm()) {
            if (auto* formPeer = dynamic_cast<Win32FormPeer*>(form->Peer());
                formPeer != nullptr && formPeer->Handle() != nullptr) {
                static int lateId = 5000;
                peer->Realize(formPeer->Handle(), lateId++);
            }
        }
    }
    return peer;
}

std::unique_ptr<FormPeer> Win32Backend::CreateFormPeer(Form& form) { return std::make_unique<Win32FormPeer>(form); }

}  // namespace ui::win32
