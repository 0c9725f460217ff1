// The tray icon: shown through Qt, its clicks delivered to the owner form as the shell's tray
// messages are.
#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <functional>
#include <optional>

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

// The tray message a D-Bus host's call stands for: hosts call Activate on a left click and, since this
// icon exports no menu of its own, ContextMenu on a right one (at the cursor, where the program opens
// its tray menu anyway; xfce4-panel's tray calls nothing then and shows the panel's menu). Qt reports a
// double click only from the embedding tray's widget, whose events the filter takes; the middle
// button's SecondaryActivate stands for no message the program answers.
std::optional<MouseButton> TrayButtonOf(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
        case QSystemTrayIcon::Trigger: return MouseButton::mbLeft;
        case QSystemTrayIcon::Context: return MouseButton::mbRight;
        case QSystemTrayIcon::DoubleClick:
        case QSystemTrayIcon::MiddleClick:
        case QSystemTrayIcon::Unknown: return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

bool QtBackend::TrayAdd(const TrayIcon& icon) {
    if (tray_) return false;
    trayIcon_ = icon;
    tray_ = std::make_unique<QSystemTrayIcon>();
    if (icon.picture != nullptr) tray_->setIcon(QIcon(QPixmap::fromImage(ToQImage(*icon.picture))));
    tray_->setToolTip(QString::fromStdString(icon.tip));
    trayFilter_ = std::make_unique<TrayReleaseFilter>([this](MouseButton released) { DeliverTrayClick(released); });
    qApp->installEventFilter(trayFilter_.get());
    // A D-Bus tray (StatusNotifierItem hosts) has no widget of ours to watch: its host calls Activate
    // or ContextMenu, which Qt reports here. On the embedding tray the filter above eats the presses
    // Qt would report from, so each click arrives by one path only.
    QObject::connect(tray_.get(), &QSystemTrayIcon::activated, tray_.get(),
                     [this](QSystemTrayIcon::ActivationReason reason) {
                         if (const auto released = TrayButtonOf(reason)) DeliverTrayClick(*released);
                     });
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
