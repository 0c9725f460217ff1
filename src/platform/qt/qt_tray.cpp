// The tray icon: shown through Qt, its clicks delivered to the owner form as the shell's tray
// messages are.
#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <functional>

#include "platform/form.h"
#include "platform/tick_pacer.h"
#include "platform/tray_icon.h"
#include "qt_backend_impl.h"
#include "qt_internal.h"

namespace ui::qt {

namespace {

// The tray icon reports the button's release, as the shell's tray messages do, not Qt's press.
class TrayReleaseFilter final : public QObject {
public:
    explicit TrayReleaseFilter(std::function<void(MouseButton)> deliver) : deliver_(std::move(deliver)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonRelease && event->type() != QEvent::MouseButtonPress &&
            event->type() != QEvent::MouseButtonDblClick)
            return false;
        if (qstrcmp(watched->metaObject()->className(), "QSystemTrayIconSys") != 0) return false;
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // The shell's tray messages tell of the left and the right button only.
            if (mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton)
                deliver_(ToButton(mouse->button()));
        }
        // Qt's own press handling would act on the press; the release is what counts here.
        return true;
    }

private:
    std::function<void(MouseButton)> deliver_;
};

}  // namespace

bool QtBackend::TrayAdd(const TrayIcon& icon) {
    if (tray_) return false;
    trayIcon_ = icon;
    tray_ = std::make_unique<QSystemTrayIcon>();
    if (icon.picture != nullptr) tray_->setIcon(QIcon(QPixmap::fromImage(ToQImage(*icon.picture))));
    tray_->setToolTip(QString::fromStdString(icon.tip));
    trayFilter_ = std::make_unique<TrayReleaseFilter>([this](MouseButton released) { DeliverTrayClick(released); });
    qApp->installEventFilter(trayFilter_.get());
    tray_->show();
    return true;
}

bool QtBackend::TrayDelete(const TrayIcon& icon) {
    if (!tray_ || icon.owner != trayIcon_.owner || icon.id != trayIcon_.id) return false;
    tray_->hide();
    tray_.reset();
    qApp->removeEventFilter(trayFilter_.get());
    trayFilter_.reset();
    return true;
}

void QtBackend::DeliverTrayClick(MouseButton released) {
    if (trayIcon_.owner == nullptr) return;
    WakeTicks();
    Message message = TrayClickMessage(trayIcon_, released);
    Form* form = trayIcon_.owner;
    // Delivered through the queue, as the shell posts it to the window.
    QMetaObject::invokeMethod(
        qApp,
        [form, message]() mutable {
            if (QtBackend* backend = TheBackendIfAlive(); backend != nullptr && backend->PeerOf(*form) != nullptr)
                form->HandleMessage(message);
        },
        Qt::QueuedConnection);
}

}  // namespace ui::qt
