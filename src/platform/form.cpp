#include "form.h"

#include "application.h"
#include "backend.h"
#include "menu.h"
#include "system.h"

namespace ui {

Form::Form(std::string name) : Control(ControlKind::Form, nullptr, std::move(name)) {
    AttachPeer(CurrentBackend().CreateFormPeer(*this));
    // Forms start hidden; the program decides which ones are shown as designed.
    SetVisible(false);
    Application->RegisterForm(*this);
}

Form::~Form() {
    if (Application != nullptr) Application->UnregisterForm(*this);
}

void Form::SetBorderStyle(BorderStyle style) {
    if (style == borderStyle_) return;
    borderStyle_ = style;
    Notify(Change::Stacking);
}

void Form::SetFormStyle(FormStyle style) {
    if (style == formStyle_) return;
    formStyle_ = style;
    Notify(Change::Stacking);
}

FrameSize Form::Frame() const {
    if (borderStyle_ == BorderStyle::bsSizeable) return FrameSize{kFrameLeft, kFrameTop, kFrameRight, kFrameBottom};
    return FrameSize{0, 0, 0, 0};
}

int32_t Form::ClientWidth() const {
    const FrameSize f = Frame();
    return std::max(Width() - f.left - f.right, 0);
}

int32_t Form::ClientHeight() const {
    const FrameSize f = Frame();
    return std::max(Height() - f.top - f.bottom, 0);
}

void Form::SetClientWidth(int32_t width) {
    const FrameSize f = Frame();
    SetWidth(width + f.left + f.right);
}

void Form::SetClientHeight(int32_t height) {
    const FrameSize f = Frame();
    SetHeight(height + f.top + f.bottom);
}

Point Form::ClientOrigin() const {
    const FrameSize f = Frame();
    return Point{Left() + f.left, Top() + f.top};
}

void Form::SetShape(const Point* points, std::size_t count) {
    if (points == nullptr || count == 0) {
        shape_.reset();
    } else {
        shape_ = RasterizePolygon(points, count);
    }
    Notify(Change::Shape);
}

void Form::SizeChanged() {
    const Size client = ClientSize();
    for (Control* child : Children()) {
        if (child->AlignClient()) child->SetBounds(0, 0, client.width, client.height);
    }
    if (created_ && OnResize) OnResize();
}

void Form::Show() {
    if (GetPosition() == Position::poDesktopCenter && !shownOnce_) {
        const Size screen = CurrentBackend().ScreenSize();
        Size outer{Width(), Height()};
        if (Peer() != nullptr) {
            const Size framed = Peer()->FramedSize();
            if (framed.width > 0 && framed.height > 0) outer = framed;
        }
        SetLeft(std::max((screen.width - outer.width) / 2, 0));
        SetTop(std::max((screen.height - outer.height) / 2, 0));
    }
    SetVisible(true);
    // Showing a window makes it the active window, as it does on the desktop the program was made for.
    if (Peer() != nullptr) Peer()->Activate();
    if (!shownOnce_) {
        shownOnce_ = true;
        // Showing a window for the first time tells it its size, as every window system does.
        if (created_ && OnResize) OnResize();
    }
}

void Form::Hide() {
    SetVisible(false);
    if (Application != nullptr) Application->FormHidden(*this);
}

void Form::Close() {
    const bool isMain = Application->MainForm() == this;
    CloseAction action = isMain ? CloseAction::caFree : CloseAction::caHide;
    if (OnClose) OnClose(action);
    if (action == CloseAction::caNone) return;
    Hide();
    if (isMain) Application->Terminate();
}

void Form::Repaint() {
    if (Peer() != nullptr) Peer()->Repaint();
}

bool Form::HasKeyboardFocus() const { return Peer() != nullptr && Peer()->HasKeyboardFocus(); }

void Form::SetFocusTo(Control& control) {
    if (Peer() != nullptr) Peer()->FocusControl(control);
}

void Form::SetMessageHandler(uint32_t msg, std::function<void(Message&)> handler) {
    messageHandlers_[msg] = std::move(handler);
}

void Form::DoCreate() {
    created_ = true;
    if (OnCreate) OnCreate();
}

void Form::DoDestroy() {
    if (destroyed_) return;
    destroyed_ = true;
    if (OnDestroy) OnDestroy();
}

void Form::HandlePaint() {
    if (OnPaint) OnPaint();
}

void Form::HandleActivate() {
    if (OnActivate) OnActivate();
}

void Form::HandleDeactivate() {
    if (OnDeactivate) OnDeactivate();
}

void Form::HandleMessage(Message& message) {
    auto it = messageHandlers_.find(message.Msg);
    if (it != messageHandlers_.end() && it->second) it->second(message);
}

void Form::HandleKeyDown(Word key, ShiftState shift) {
    if (OnKeyDown) OnKeyDown(key, shift);
}

Control& Form::ControlAt(int32_t x, int32_t y) {
    Point local{};
    Control* target = RouteTarget(x, y, local);
    return target != nullptr ? *target : *this;
}

Control* Form::RouteTarget(int32_t x, int32_t y, Point& local) {
    // Depth-first, topmost (last created) first, through visible containers.
    std::function<Control*(Control&, int32_t, int32_t)> find = [&](Control& parent, int32_t px,
                                                                   int32_t py) -> Control* {
        const auto& children = parent.Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            Control& child = **it;
            if (!child.Visible() || !child.Bounds().Contains(px, py)) continue;
            const int32_t cx = px - child.Left();
            const int32_t cy = py - child.Top();
            if (Control* inner = find(child, cx, cy)) return inner;
            if (child.TakesMouse()) {
                local = Point{cx, cy};
                return &child;
            }
        }
        return nullptr;
    };
    Control* target = find(*this, x, y);
    if (target == nullptr) local = Point{x, y};
    return target;
}

void Form::DispatchMousePress(MouseButton button, ShiftState shift, int32_t x, int32_t y, bool doubleClick) {
    Control* target = captured_;
    Point local{x, y};
    if (target == nullptr) {
        Control* found = RouteTarget(x, y, local);
        target = found != nullptr ? found : this;
    } else {
        const Point origin = target->OriginInForm();
        local = Point{x - origin.x, y - origin.y};
    }
    captured_ = target;
    target->HandleMousePress(button, shift, local.x, local.y, doubleClick);
}

void Form::DispatchMouseRelease(MouseButton button, ShiftState shift, int32_t x, int32_t y) {
    Control* target = captured_;
    if (target == nullptr) {
        Point local{};
        Control* found = RouteTarget(x, y, local);
        target = found != nullptr ? found : this;
    }
    const Point origin = target == this ? Point{0, 0} : target->OriginInForm();
    target->HandleMouseRelease(button, shift, x - origin.x, y - origin.y);
    if (!target->AnyButtonHeld()) captured_ = nullptr;
    if (button == MouseButton::mbRight && contextMenu_ != nullptr) {
        contextMenu_->Popup(winapi::GetCursorPos().x, winapi::GetCursorPos().y);
    }
}

void Form::DispatchMouseMove(ShiftState shift, int32_t x, int32_t y) {
    Point local{x, y};
    Control* target = captured_;
    if (target == nullptr) {
        Control* found = RouteTarget(x, y, local);
        target = found != nullptr ? found : this;
    } else {
        const Point origin = target == this ? Point{0, 0} : target->OriginInForm();
        local = Point{x - origin.x, y - origin.y};
    }
    if (hovered_ != nullptr && hovered_ != target) hovered_->HandleMouseLeave();
    SetHovered(target);
    target->HandleMouseMove(shift, local.x, local.y);
}

void Form::DispatchMouseLeave() {
    if (hovered_ != nullptr) hovered_->HandleMouseLeave();
    SetHovered(nullptr);
}

Cursor Form::CursorShown() const {
    if (hovered_ != nullptr && hovered_ != this && hovered_->GetCursor() != Cursor::crDefault)
        return hovered_->GetCursor();
    return GetCursor();
}

void Form::SetHovered(Control* control) {
    const Cursor before = CursorShown();
    hovered_ = control;
    if (CursorShown() != before) Notify(Change::Cursor);
}

void Form::HandleMovedByWindowSystem(int32_t left, int32_t top, SystemMove how) {
    if (left == Left() && top == Top()) return;
    const Point previous{Left(), Top()};
    SetBounds(left, top, Width(), Height());
    if (created_ && OnMovedBySystem) OnMovedBySystem(previous, how);
}

}  // namespace ui
