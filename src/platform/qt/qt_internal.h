// Shared between the Qt backend's files; never included above src/platform/qt.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QWidget>
#include <memory>

#include "platform/bitmap.h"
#include "platform/color.h"
#include "platform/control.h"
#include "platform/font.h"
#include "platform/input.h"
#include "platform/peers.h"
#include "platform/timer.h"

namespace ui::qt {

QColor ToQColor(Color c);
QFont ToQFont(const Font& font);
// Opaque 32-bit image of a bitmap.
QImage ToQImage(const Bitmap& bitmap);
// The layer's button for a Qt one (any other than the right and the middle one counts as the left).
MouseButton ToButton(Qt::MouseButton button);
// The layer's shift state: the modifier keys, and the buttons held down.
ShiftState ToShift(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton);
// The native widget that stands for a control (its children are placed in it).
QWidget* WidgetOf(Control& control);
// Makes the widgets of the form's controls that do not have one yet, with their whole state.
void CreateChildWidgets(Form& form);

class QtBackend;
QtBackend& TheBackend();
// The backend while it exists; nullptr once it has gone (a queued call may outlive it).
QtBackend* TheBackendIfAlive();

// The layer's timers as Qt timers.
std::unique_ptr<TimerPeer> CreateQtTimerPeer(Timer& timer);
// The Qt timers go before the application object does.
void ClearTimerGroups();

}  // namespace ui::qt
