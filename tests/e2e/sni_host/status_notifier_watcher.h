// The StatusNotifierWatcher a desktop's tray runs on the session bus: items register with it, hosts
// ask it for the items and hear of each one that comes and goes.
#pragma once

#include <QDBusContext>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>
#include <QStringList>

namespace sni {

inline constexpr const char* kWatcherService = "org.kde.StatusNotifierWatcher";
inline constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
inline constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
// Where an item that registered by its bus name alone lives.
inline constexpr const char* kDefaultItemPath = "/StatusNotifierItem";

// One registered item: its bus name and object path. Its id, as the watcher's list and signals give
// it, is the two joined ("org.kde.StatusNotifierItem-12-1/StatusNotifierItem").
struct Item {
    QString service;
    QString path;
    QString Id() const { return service + path; }
};

class Watcher : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ RegisteredStatusNotifierItems)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ IsStatusNotifierHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)

public:
    explicit Watcher(const QDBusConnection& bus, QObject* parent = nullptr);

    QStringList RegisteredStatusNotifierItems() const;
    // This tool is its own host, so there always is one: items that wait for a host show at once.
    static bool IsStatusNotifierHostRegistered() { return true; }
    static int ProtocolVersion() { return 0; }
    // The item registered last that is still on the bus; nullptr when there is none.
    const Item* Latest() const { return items_.isEmpty() ? nullptr : &items_.back(); }

    // The methods on the bus. An item passes its bus name, or its object path (then its bus name is
    // the caller's).
    Q_INVOKABLE void RegisterStatusNotifierItem(const QString& serviceOrPath);
    Q_INVOKABLE void RegisterStatusNotifierHost(const QString& service);

Q_SIGNALS:
    void StatusNotifierItemRegistered(const QString& id);
    void StatusNotifierItemUnregistered(const QString& id);
    void StatusNotifierHostRegistered();
    void StatusNotifierHostUnregistered();

private:
    void ServiceGone(const QString& service);

    QList<Item> items_;
    QDBusServiceWatcher owners_;  // the items' bus names, to hear when one leaves the bus
};

}  // namespace sni
