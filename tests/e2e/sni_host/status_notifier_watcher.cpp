#include "status_notifier_watcher.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace sni {

Watcher::Watcher(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), owners_(QString(), bus, QDBusServiceWatcher::WatchForUnregistration) {
    connect(&owners_, &QDBusServiceWatcher::serviceUnregistered, this, &Watcher::ServiceGone);
}

QStringList Watcher::RegisteredStatusNotifierItems() const {
    QStringList ids;
    for (const Item& item : items_) ids << item.Id();
    return ids;
}

void Watcher::RegisterStatusNotifierItem(const QString& serviceOrPath) {
    Item item;
    if (serviceOrPath.startsWith(QLatin1Char('/'))) {
        item = {message().service(), serviceOrPath};
    } else {
        item = {serviceOrPath, QString::fromLatin1(kDefaultItemPath)};
    }
    // An item that registers again (a new watcher, say) takes the latest place in the list once.
    items_.removeIf([&](const Item& known) { return known.Id() == item.Id(); });
    items_.append(item);
    owners_.addWatchedService(item.service);
    emit StatusNotifierItemRegistered(item.Id());
}

void Watcher::RegisterStatusNotifierHost(const QString& service) {
    Q_UNUSED(service);
    emit StatusNotifierHostRegistered();
}

void Watcher::ServiceGone(const QString& service) {
    owners_.removeWatchedService(service);
    for (qsizetype i = items_.size() - 1; i >= 0; --i) {
        if (items_[i].service != service) continue;
        const QString id = items_[i].Id();
        items_.removeAt(i);
        emit StatusNotifierItemUnregistered(id);
    }
}

}  // namespace sni
