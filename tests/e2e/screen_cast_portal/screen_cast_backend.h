// The test suite's own screen-cast portal backend: it answers xdg-desktop-portal's
// org.freedesktop.impl.portal.ScreenCast as a desktop's backend would, granting at once (there is
// nobody to click a picker) a cast of mutter's primary monitor, recorded through mutter's own
// org.gnome.Mutter.ScreenCast without the cursor. The portal itself then hands the program its
// PipeWire connection, exactly as on a desktop. Told to, it declines instead, as a user who
// cancels the picker does.
#pragma once

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QObject>
#include <QVariantMap>

namespace screen_cast_test {

// One stream of Start's answer, (ua{sv}).
struct Stream {
    uint node = 0;
    QVariantMap properties;
};
// A pair of integers, (ii): a stream's position or size.
struct Pair {
    int first = 0;
    int second = 0;
};

// What the portal keeps for a grant to be restored, (suv): the backend's own name for it, its
// version and its data.
struct RestoreData {
    QString vendor;
    uint version = 0;
    QDBusVariant data;
};

QDBusArgument& operator<<(QDBusArgument& argument, const RestoreData& restore);
const QDBusArgument& operator>>(const QDBusArgument& argument, RestoreData& restore);
QDBusArgument& operator<<(QDBusArgument& argument, const Stream& stream);
const QDBusArgument& operator>>(const QDBusArgument& argument, Stream& stream);
QDBusArgument& operator<<(QDBusArgument& argument, const Pair& pair);
const QDBusArgument& operator>>(const QDBusArgument& argument, Pair& pair);

// Ends the cast granted last, as a user who stops sharing the screen does.
void Revoke();

class ScreenCastBackend final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.impl.portal.ScreenCast")
    Q_PROPERTY(uint AvailableSourceTypes READ AvailableSourceTypes)
    Q_PROPERTY(uint AvailableCursorModes READ AvailableCursorModes)
    Q_PROPERTY(uint version READ version)

public:
    // How the user answers the picker: shares the screen, presses Cancel, or the picker goes away
    // without a choice (the portal's "ended in some other way").
    enum class Answer { kGrant, kCancel, kEnd };

    explicit ScreenCastBackend(Answer answer) : answer_(answer) {}

    // Answers the held Start with the refusal, once: nothing unless the answer is a refusal and Start
    // has come.
    void Decline();

    static uint AvailableSourceTypes() { return 1; }  // monitors
    static uint AvailableCursorModes() { return 1; }  // hidden
    static uint version() { return 4; }

public slots:  // NOLINT(readability-redundant-access-specifiers): D-Bus methods, exported as slots
    uint CreateSession(const QDBusObjectPath& handle, const QDBusObjectPath& session, const QString& app,
                       const QVariantMap& options, QVariantMap& results);
    uint SelectSources(const QDBusObjectPath& handle, const QDBusObjectPath& session, const QString& app,
                       const QVariantMap& options, QVariantMap& results);
    void Start(const QDBusObjectPath& handle, const QDBusObjectPath& session, const QString& app, const QString& parent,
               const QVariantMap& options, const QDBusMessage& message);

private slots:  // NOLINT(readability-redundant-access-specifiers): a signal's receiver
    void OnStreamAdded(uint node);

private:  // NOLINT(readability-redundant-access-specifiers): after the slots
    Answer answer_;
    QDBusMessage pending_;
    QString mutterStream_;
};

}  // namespace screen_cast_test

Q_DECLARE_METATYPE(screen_cast_test::Stream)
Q_DECLARE_METATYPE(screen_cast_test::Pair)
Q_DECLARE_METATYPE(screen_cast_test::RestoreData)
