// What a backend implements for each object of the layer. The layer holds all state; a peer mirrors
// it to a native object when told what changed, and feeds native input back through the Handle...
// and Dispatch... entry points of the layer's objects.
//
// Two rules every backend keeps, because the program's handlers depend on them:
// - A control's change repaints that control only (where it is now, and where it was if it moved or
//   was hidden). It never makes the whole form repaint through the window system: a form whose
//   repaint runs its paint handler would have it run on every click.
// - A form's paint handler (Form::HandlePaint) runs when the window system exposes the window (shown,
//   or uncovered by another window) and after FormPeer::Repaint, and at no other time. The settings
//   dialog fills its controls from the settings record in that handler, so a handler run after a
//   control change, a page switch or a hidden native control would undo what the user just did.
//   Hiding a native child must not count as uncovering the form beneath it.
#pragma once

#include <cstdint>

#include "geometry.h"

namespace ui {

enum class Change {
    Geometry,
    Visible,
    Enabled,
    Caption,
    Color,
    Font,
    Picture,
    Cursor,
    Shape,
    Checked,
    Text,
    Page,
    Stacking,
    Icon,
};

class ControlPeer {
public:
    virtual ~ControlPeer() = default;
    virtual void Changed(Change what) = 0;
};

class FormPeer : public ControlPeer {
public:
    // Paint the window now (or as soon as the toolkit allows); the layer's OnPaint follows.
    virtual void Repaint() = 0;
    // Put pixels (0x00RRGGBB, row by row) straight onto the client area, over whatever the window
    // shows there; they stay until drawn over again.
    virtual void DrawPixels(int32_t x, int32_t y, int32_t width, int32_t height, const uint32_t* pixels) = 0;
    // Make the window the active, foreground window.
    virtual void Activate() = 0;
    // Whether the window is the focus window of the program.
    virtual bool HasKeyboardFocus() const = 0;
    // Move the keyboard focus to one of the window's controls.
    virtual void FocusControl(class Control& control) = 0;
    // The size of the whole window as the system frames it, where the backend knows it before the
    // window is shown and it differs from the layer's; empty otherwise. A centred window is centred
    // by it.
    virtual Size FramedSize() const { return Size{}; }
};

class TimerPeer {
public:
    virtual ~TimerPeer() = default;
    // Interval or Enabled changed.
    virtual void Changed() = 0;
};

// The whole screen as a source of pixels, held for the whole run.
class ScreenContext {
public:
    virtual ~ScreenContext() = default;
    // Copies the screen rectangle into out (width * height pixels, 0x00RRGGBB). False when the
    // screen cannot be read; out is then left as it was.
    virtual bool Read(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t* out) = 0;
    // While Read fails for a reason the user should know of (the desktop has not granted the
    // screen), a picture of width * height pixels that tells it, to stand in for a view of the
    // screen; null when there is none. It stays valid until the next call.
    virtual const uint32_t* Notice(int32_t /*width*/, int32_t /*height*/) { return nullptr; }
};

}  // namespace ui
