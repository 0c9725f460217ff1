// Shared between the Qt backend's files; never included above src/platform/qt.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QWidget>

#include "platform/bitmap.h"
#include "platform/color.h"
#include "platform/control.h"
#include "platform/font.h"

namespace ui::qt {

QColor ToQColor(Color c);
QFont ToQFont(const Font& font);
// Opaque 32-bit image of a bitmap.
QImage ToQImage(const Bitmap& bitmap);
// The native widget that stands for a control (its children are placed in it).
QWidget* WidgetOf(Control& control);
// Makes the widgets of the form's controls that do not have one yet, with their whole state.
void CreateChildWidgets(Form& form);

class QtBackend;
QtBackend& TheBackend();

}  // namespace ui::qt
