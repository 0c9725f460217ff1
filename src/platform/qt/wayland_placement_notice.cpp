#include "wayland_placement_notice.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "wayland_session.h"

namespace ui::qt {

namespace {

constexpr const char* kCaption = "Вемто: окна не на месте";
constexpr const char* kText =
    "Этот рабочий стол сам расставляет окна и не ставит линейку и движок туда, куда их ставит Вемто. "
    "Поэтому здесь показания движка неверны, а стрелки не двигают окна.\n\n"
    "Точно измерять можно в сеансе X11 или на рабочих столах GNOME и KDE Plasma: там окна стоят, где нужно, "
    "а увеличительные стёкла показывают экран, когда рабочий стол даёт к нему доступ.";

}  // namespace

void NotePlacedElsewhere() {
    static bool told = false;
    if (told || !IsWaylandSession()) return;
    told = true;
    // Not modal and not from inside the placing: the ticks and the windows go on while it is shown.
    QTimer::singleShot(0, qApp, [] {
        auto* box = new QMessageBox(QMessageBox::Information, QString::fromUtf8(kCaption), QString::fromUtf8(kText),
                                    QMessageBox::Ok);
        box->setObjectName("PlacementNotice");
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowFlag(Qt::WindowStaysOnTopHint);
        box->show();
    });
}

}  // namespace ui::qt
