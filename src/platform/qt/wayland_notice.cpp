#include "wayland_notice.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>

namespace ui::qt {

namespace {

// Dark text on the grey of a window's face: plainly not a picture of the screen, and not black.
constexpr QRgb kBackground = 0xD4D0C8;
constexpr QRgb kText = 0x000000;
constexpr int kTextPixels = 9;
constexpr int kMargin = 2;

}  // namespace

const uint32_t* NoticePicture::Pixels(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return nullptr;
    if (width == width_ && height == height_) return pixels_.data();
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(kBackground));
    {
        QPainter painter(&image);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(kTextPixels);
        painter.setFont(font);
        painter.setPen(QColor(kText));
        painter.drawText(QRect(kMargin, kMargin, width - 2 * kMargin, height - 2 * kMargin),
                         Qt::AlignCenter | Qt::TextWordWrap, QString::fromStdString(text_));
    }
    pixels_.resize(std::size_t(width) * std::size_t(height));
    for (int32_t y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int32_t x = 0; x < width; ++x)
            pixels_[std::size_t(y) * std::size_t(width) + std::size_t(x)] = line[x] & 0x00FFFFFFu;
    }
    width_ = width;
    height_ = height;
    return pixels_.data();
}

}  // namespace ui::qt
