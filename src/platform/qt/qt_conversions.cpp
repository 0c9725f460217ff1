// The layer's colours, fonts, pictures and mouse states as Qt's, and back.
#include <algorithm>

#include "qt_internal.h"

namespace ui::qt {

QColor ToQColor(Color c) { return QColor(c.r, c.g, c.b); }

QFont ToQFont(const Font& font) {
    // Stand-ins with Cyrillic for the faces the program names.
    // Liberation Sans keeps the metrics of the classic sans faces closely, Cyrillic included.
    QFont q(QStringLiteral("Liberation Sans"));
    q.setPixelSize(std::max(font.Height, 1));
    q.setBold(font.Bold);
    q.setUnderline(font.Underline);
    q.setHintingPreference(QFont::PreferFullHinting);
    return q;
}

QImage ToQImage(const Bitmap& bitmap) {
    if (bitmap.Empty()) return QImage();
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
    for (int32_t y = 0; y < bitmap.Height(); ++y) {
        auto* line = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int32_t x = 0; x < bitmap.Width(); ++x) line[x] = bitmap.At(x, y) | 0xFF000000u;
    }
    return image;
}

MouseButton ToButton(Qt::MouseButton button) {
    if (button == Qt::RightButton) return MouseButton::mbRight;
    if (button == Qt::MiddleButton) return MouseButton::mbMiddle;
    return MouseButton::mbLeft;
}

ShiftState ToShift(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
    ShiftState shift = 0;
    if (modifiers & Qt::ShiftModifier) shift |= ssShift;
    if (modifiers & Qt::AltModifier) shift |= ssAlt;
    if (modifiers & Qt::ControlModifier) shift |= ssCtrl;
    if (buttons & Qt::LeftButton) shift |= ssLeft;
    if (buttons & Qt::RightButton) shift |= ssRight;
    if (buttons & Qt::MiddleButton) shift |= ssMiddle;
    return shift;
}

}  // namespace ui::qt
