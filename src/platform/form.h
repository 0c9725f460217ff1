// A top-level window. Its Left/Top/Width/Height are the outer corner and size; the client area
// begins at the frame offset (4, 23) for the sizeable frame and at (0, 0) for the others, and the
// window's shape, when set, is a polygon in outer-window coordinates rastered once by the layer.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "control.h"
#include "region.h"

namespace ui {

class PopupMenu;

enum class BorderStyle { bsSizeable, bsSingle, bsNone };
enum class FormStyle { fsNormal, fsStayOnTop };
enum class Position { poDefault, poDesktopCenter, poDesigned };
enum class CloseAction { caNone, caHide, caFree, caMinimize };

// The window message a backend delivers to a form's message handlers (tray callbacks).
struct Message {
    uint32_t Msg = 0;
    uintptr_t WParam = 0;
    intptr_t LParam = 0;
};

// How the window system came to put a window where the program had not asked.
enum class SystemMove {
    Moved,  // on its own: the user dragged it with the manager's move key, a tool moved it
    Held,   // elsewhere than the program had just asked (a manager keeping it inside the work area)
};

struct FrameSize {
    int32_t left, top, right, bottom;
};

class Form : public Control {
public:
    explicit Form(std::string name);
    ~Form() override;

    // The same peer as the control's, seen as the form's peer it always is.
    FormPeer* Peer() const {  // NOLINT(bugprone-derived-method-shadowing-base-method)
        return static_cast<FormPeer*>(Control::Peer());
    }

    BorderStyle GetBorderStyle() const { return borderStyle_; }
    void SetBorderStyle(BorderStyle style);
    FormStyle GetFormStyle() const { return formStyle_; }
    void SetFormStyle(FormStyle style);
    Position GetPosition() const { return position_; }
    void SetPosition(Position position) { position_ = position; }
    // Whether the caption bar offers the close box (false: no system menu at all).
    bool HasCloseBox() const { return closeBox_; }
    void SetCloseBox(bool closeBox) { closeBox_ = closeBox; }

    FrameSize Frame() const;
    int32_t ClientWidth() const;
    int32_t ClientHeight() const;
    void SetClientWidth(int32_t width);
    void SetClientHeight(int32_t height);
    Size ClientSize() const override { return Size{ClientWidth(), ClientHeight()}; }
    // Screen position of the client area's top-left corner.
    Point ClientOrigin() const;

    // The window's shape from a polygon in outer-window coordinates, even-odd rule; nullptr clears it.
    void SetShape(const Point* points, std::size_t count);
    const PixelMask* Shape() const { return shape_ ? &*shape_ : nullptr; }

    PopupMenu* ContextMenu() const { return contextMenu_; }
    void SetContextMenu(PopupMenu* menu) { contextMenu_ = menu; }

    void Show();
    void Hide();
    // Asks the window to close: OnClose decides; the main window's close ends the program.
    void Close();
    void Repaint();
    bool HasKeyboardFocus() const;
    void SetFocusTo(Control& control);
    bool Created() const { return created_; }
    // Whether the window is shown as soon as it is created (designed visible).
    bool ShownAtCreation() const { return shownAtCreation_; }
    void SetShownAtCreation(bool shown) { shownAtCreation_ = shown; }

    std::function<void()> OnCreate;
    std::function<void()> OnResize;
    std::function<void()> OnPaint;
    std::function<void()> OnActivate;
    std::function<void()> OnDeactivate;
    std::function<void(CloseAction&)> OnClose;
    std::function<void()> OnDestroy;
    std::function<void(Word& key, ShiftState shift)> OnKeyDown;
    // The window system moved the window: Left and Top already give the new place; `previous` is the
    // outer corner before.
    std::function<void(Point previous, SystemMove how)> OnMovedBySystem;
    void SetMessageHandler(uint32_t msg, std::function<void(Message&)> handler);

    // ---- Entry points for the application and the backends ----
    // Runs OnCreate once the whole form exists; then shows it if it is visible as designed.
    void DoCreate();
    void DoDestroy();
    void HandlePaint();
    void HandleActivate();
    void HandleDeactivate();
    // The user asked the window system to close the window (close box, Alt+F4).
    void HandleCloseRequest() { Close(); }
    void HandleMessage(Message& message);
    void HandleKeyDown(Word key, ShiftState shift);
    // Mouse input at client coordinates of the form: routed to the topmost visible control there that
    // takes the mouse, else to the form; while a button is held everything goes to the control that
    // took the press. A right-button release opens the context menu at the cursor.
    void DispatchMousePress(MouseButton button, ShiftState shift, int32_t x, int32_t y, bool doubleClick);
    void DispatchMouseRelease(MouseButton button, ShiftState shift, int32_t x, int32_t y);
    void DispatchMouseMove(ShiftState shift, int32_t x, int32_t y);
    void DispatchMouseLeave();
    // The control that would take a press at these client coordinates (the form itself if none).
    Control& ControlAt(int32_t x, int32_t y);
    // The cursor the window shows now: that of the control under the mouse, or the window's own when
    // that control asks for none (crDefault). Backends show this one.
    Cursor CursorShown() const;
    // The window system put the window's outer corner here; Left and Top follow, then OnMovedBySystem.
    void HandleMovedByWindowSystem(int32_t left, int32_t top, SystemMove how = SystemMove::Moved);

protected:
    void SizeChanged() override;

private:
    Control* RouteTarget(int32_t x, int32_t y, Point& local);
    // The control under the mouse changed: the window shows that control's cursor.
    void SetHovered(Control* control);

    BorderStyle borderStyle_ = BorderStyle::bsSizeable;
    FormStyle formStyle_ = FormStyle::fsNormal;
    Position position_ = Position::poDefault;
    bool closeBox_ = true;
    std::optional<PixelMask> shape_;
    PopupMenu* contextMenu_ = nullptr;
    bool created_ = false;
    bool shownOnce_ = false;
    bool shownAtCreation_ = false;
    bool destroyed_ = false;
    std::map<uint32_t, std::function<void(Message&)>> messageHandlers_;
    Control* captured_ = nullptr;
    Control* hovered_ = nullptr;
};

}  // namespace ui
