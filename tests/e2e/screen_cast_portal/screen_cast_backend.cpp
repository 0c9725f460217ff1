// Usage: screen_cast_backend [--answer grant|cancel|end]   (on the session bus of xdg-desktop-portal
// and mutter)
// Owns org.freedesktop.impl.portal.desktop.vemtotest; prints "ready" once it does. SIGUSR1 ends the
// cast it granted, as a user who stops sharing the screen does. With cancel or end, Start holds its
// answer as an open picker does until SIGUSR2, then declines: "cancel" as a user who presses Cancel
// (response 1), "end" as a picker that goes away otherwise (response 2).
#include "screen_cast_backend.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <optional>

namespace screen_cast_test {

namespace {

constexpr QLatin1String kMutter("org.gnome.Mutter.ScreenCast");
constexpr QLatin1String kMutterPath("/org/gnome/Mutter/ScreenCast");
constexpr QLatin1String kMutterSession("org.gnome.Mutter.ScreenCast.Session");
constexpr QLatin1String kMutterStream("org.gnome.Mutter.ScreenCast.Stream");
constexpr uint kSuccess = 0;
constexpr uint kCancelled = 1;
constexpr uint kOtherError = 2;
constexpr uint kMonitor = 1;

QDBusConnection Bus() { return QDBusConnection::sessionBus(); }

QDBusMessage Call(const QString& path, const QString& interface, const QString& method, const QVariantList& args) {
    QDBusMessage call = QDBusMessage::createMethodCall(kMutter, path, interface, method);
    call.setArguments(args);
    return Bus().call(call);
}

// A (ii) value of mutter's stream parameters.
Pair PairOf(const QVariant& value) {
    Pair pair;
    if (value.canConvert<QDBusArgument>()) value.value<QDBusArgument>() >> pair;
    return pair;
}

// The session object of xdg-desktop-portal's: it closes the session through it.
class Session final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.impl.portal.Session")

public:
    explicit Session(QString mutterSession, QObject* parent) : QObject(parent), mutter_(std::move(mutterSession)) {}

public slots:  // NOLINT(readability-redundant-access-specifiers): the D-Bus method
    void Close() {
        Call(mutter_, kMutterSession, QStringLiteral("Stop"), {});
        deleteLater();
    }

private:  // NOLINT(readability-redundant-access-specifiers): after the slots
    QString mutter_;
};

QString mutterSession;
QString portalSession;

}  // namespace

QDBusArgument& operator<<(QDBusArgument& argument, const RestoreData& restore) {
    argument.beginStructure();
    argument << restore.vendor << restore.version << restore.data;
    argument.endStructure();
    return argument;
}
const QDBusArgument& operator>>(const QDBusArgument& argument, RestoreData& restore) {
    argument.beginStructure();
    argument >> restore.vendor >> restore.version >> restore.data;
    argument.endStructure();
    return argument;  // NOLINT(bugprone-return-const-ref-from-parameter)
}
QDBusArgument& operator<<(QDBusArgument& argument, const Stream& stream) {
    argument.beginStructure();
    argument << stream.node << stream.properties;
    argument.endStructure();
    return argument;
}
// QtDBus's own form for reading a type: the argument it returns is the one it was given.
const QDBusArgument& operator>>(const QDBusArgument& argument, Stream& stream) {
    argument.beginStructure();
    argument >> stream.node >> stream.properties;
    argument.endStructure();
    return argument;  // NOLINT(bugprone-return-const-ref-from-parameter)
}
QDBusArgument& operator<<(QDBusArgument& argument, const Pair& pair) {
    argument.beginStructure();
    argument << pair.first << pair.second;
    argument.endStructure();
    return argument;
}
const QDBusArgument& operator>>(const QDBusArgument& argument, Pair& pair) {
    argument.beginStructure();
    argument >> pair.first >> pair.second;
    argument.endStructure();
    return argument;  // NOLINT(bugprone-return-const-ref-from-parameter)
}

uint ScreenCastBackend::CreateSession(const QDBusObjectPath&, const QDBusObjectPath& session, const QString&,
                                      const QVariantMap&, QVariantMap& results) {
    const QDBusMessage reply = Call(kMutterPath, kMutter, QStringLiteral("CreateSession"), {QVariantMap()});
    if (reply.type() != QDBusMessage::ReplyMessage) return kOtherError;
    mutterSession = reply.arguments().value(0).value<QDBusObjectPath>().path();
    portalSession = session.path();
    auto* object = new Session(mutterSession, this);
    Bus().registerObject(session.path(), object, QDBusConnection::ExportAllSlots);
    results.insert(QStringLiteral("session_id"), session.path());
    return kSuccess;
}

uint ScreenCastBackend::SelectSources(const QDBusObjectPath&, const QDBusObjectPath&, const QString&,
                                      const QVariantMap& options, QVariantMap&) {
    // A grant the portal restores from the program's token: the tests read this line in the log.
    if (options.contains(QStringLiteral("restore_data"))) std::fprintf(stderr, "restoring a kept grant\n");
    // A desktop's backend chooses the monitors in the picker, which Start shows: nothing to record
    // when the user will decline.
    if (answer_ != Answer::kGrant) return kSuccess;
    QVariantMap properties;
    properties.insert(QStringLiteral("cursor-mode"), 0u);  // hidden
    const QDBusMessage reply =
        Call(mutterSession, kMutterSession, QStringLiteral("RecordMonitor"), {QString(), properties});
    if (reply.type() != QDBusMessage::ReplyMessage) return kOtherError;
    mutterStream_ = reply.arguments().value(0).value<QDBusObjectPath>().path();
    Bus().connect(kMutter, mutterStream_, kMutterStream, QStringLiteral("PipeWireStreamAdded"), this,
                  SLOT(OnStreamAdded(uint)));
    return kSuccess;
}

void ScreenCastBackend::Start(const QDBusObjectPath&, const QDBusObjectPath&, const QString&, const QString&,
                              const QVariantMap&, const QDBusMessage& message) {
    message.setDelayedReply(true);
    pending_ = message;
    // The tests wait for this line before the user answers the picker.
    std::fprintf(stderr, "the picker is open\n");
    if (answer_ != Answer::kGrant) return;
    const QDBusMessage reply = Call(mutterSession, kMutterSession, QStringLiteral("Start"), {});
    if (reply.type() != QDBusMessage::ReplyMessage) Bus().send(message.createReply({kOtherError, QVariantMap()}));
}

void ScreenCastBackend::OnStreamAdded(uint node) {
    const QDBusMessage parameters = Call(mutterStream_, QStringLiteral("org.freedesktop.DBus.Properties"),
                                         QStringLiteral("Get"), {QString(kMutterStream), QStringLiteral("Parameters")});
    QVariantMap values;
    const QVariant wrapped = parameters.arguments().value(0).value<QDBusVariant>().variant();
    if (wrapped.canConvert<QDBusArgument>()) wrapped.value<QDBusArgument>() >> values;
    Stream stream;
    stream.node = node;
    stream.properties.insert(QStringLiteral("position"), QVariant::fromValue(PairOf(values.value("position"))));
    stream.properties.insert(QStringLiteral("size"), QVariant::fromValue(PairOf(values.value("size"))));
    stream.properties.insert(QStringLiteral("source_type"), kMonitor);
    std::fprintf(stderr, "stream %u at %d,%d size %d x %d\n", node, PairOf(values.value("position")).first,
                 PairOf(values.value("position")).second, PairOf(values.value("size")).first,
                 PairOf(values.value("size")).second);
    QVariantMap results;
    results.insert(QStringLiteral("streams"), QVariant::fromValue(QList<Stream>{stream}));
    results.insert(QStringLiteral("persist_mode"), 2u);
    // Something to keep: the portal then hands the program a restore token.
    results.insert(
        QStringLiteral("restore_data"),
        QVariant::fromValue(RestoreData{QStringLiteral("vemto-test"), 1, QDBusVariant(QStringLiteral("monitor"))}));
    Bus().send(pending_.createReply({kSuccess, results}));
}

void ScreenCastBackend::Decline() {
    if (answer_ == Answer::kGrant || pending_.type() != QDBusMessage::MethodCallMessage) return;
    const uint response = answer_ == Answer::kCancel ? kCancelled : kOtherError;
    Bus().send(pending_.createReply({response, QVariantMap()}));
    pending_ = QDBusMessage();
    std::fprintf(stderr, "declined the grant with response %u\n", response);
}

void Revoke() {
    if (mutterSession.isEmpty()) return;
    Call(mutterSession, kMutterSession, QStringLiteral("Stop"), {});
    // As a desktop's backend does when its cast ends: the portal then closes the program's session.
    QDBusMessage closed = QDBusMessage::createSignal(
        portalSession, QStringLiteral("org.freedesktop.impl.portal.Session"), QStringLiteral("Closed"));
    Bus().send(closed);
    std::fprintf(stderr, "revoked the grant\n");
}

namespace {

// SIGUSR1 and SIGUSR2 reach the event loop through a pipe, one byte each: a handler may only write
// to it.
constexpr char kRevokeByte = 1;
constexpr char kDeclineByte = 2;
int signalPipe[2] = {-1, -1};
void OnSignal(int signal) {
    const char byte = signal == SIGUSR1 ? kRevokeByte : kDeclineByte;
    if (write(signalPipe[1], &byte, 1) < 0) return;
}

// The answer the command line asks for; nullopt for one this backend does not know.
std::optional<ScreenCastBackend::Answer> AnswerOf(const QStringList& arguments) {
    const qsizetype at = arguments.indexOf(QStringLiteral("--answer"));
    if (at < 0) return ScreenCastBackend::Answer::kGrant;
    const QString answer = arguments.value(at + 1);
    if (answer == QLatin1String("grant")) return ScreenCastBackend::Answer::kGrant;
    if (answer == QLatin1String("cancel")) return ScreenCastBackend::Answer::kCancel;
    if (answer == QLatin1String("end")) return ScreenCastBackend::Answer::kEnd;
    return std::nullopt;
}

}  // namespace

}  // namespace screen_cast_test

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qDBusRegisterMetaType<screen_cast_test::Stream>();
    qDBusRegisterMetaType<QList<screen_cast_test::Stream>>();
    qDBusRegisterMetaType<screen_cast_test::Pair>();
    qDBusRegisterMetaType<screen_cast_test::RestoreData>();
    const auto answer = screen_cast_test::AnswerOf(QCoreApplication::arguments());
    if (!answer) {
        std::fprintf(stderr, "usage: screen_cast_backend [--answer grant|cancel|end]\n");
        return 2;
    }
    screen_cast_test::ScreenCastBackend backend(*answer);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &backend,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties) ||
        !bus.registerService(QStringLiteral("org.freedesktop.impl.portal.desktop.vemtotest"))) {
        std::fprintf(stderr, "screen_cast_backend: cannot own the backend's name\n");
        return 1;
    }
    using screen_cast_test::signalPipe;
    if (pipe2(signalPipe, O_CLOEXEC) != 0) return 1;
    struct sigaction action {};
    action.sa_handler = screen_cast_test::OnSignal;
    sigaction(SIGUSR1, &action, nullptr);
    sigaction(SIGUSR2, &action, nullptr);
    QSocketNotifier notifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, [&backend] {
        char byte = 0;
        if (read(signalPipe[0], &byte, 1) != 1) return;
        if (byte == screen_cast_test::kRevokeByte) screen_cast_test::Revoke();
        if (byte == screen_cast_test::kDeclineByte) backend.Decline();
    });
    std::printf("ready\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

#include "screen_cast_backend.moc"
