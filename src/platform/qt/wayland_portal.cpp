#include "wayland_portal.h"

#include <unistd.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>

#include "wayland_restore_token.h"

namespace ui::qt {

namespace {

constexpr QLatin1String kService("org.freedesktop.portal.Desktop");
constexpr QLatin1String kPath("/org/freedesktop/portal/desktop");
constexpr QLatin1String kScreenCast("org.freedesktop.portal.ScreenCast");
constexpr QLatin1String kRequest("org.freedesktop.portal.Request");
constexpr QLatin1String kSession("org.freedesktop.portal.Session");

// The portal's numbers: source types, cursor modes, persistence, responses.
constexpr uint kSourceMonitor = 1;
// The magnifiers show the screen as it is under the cursor, not the cursor itself (as under X).
constexpr uint kCursorHidden = 1;
constexpr uint kPersistUntilRevoked = 2;
constexpr uint kResponseSuccess = 0;

QDBusConnection Bus() { return QDBusConnection::sessionBus(); }

// A pair of integers, (ii), as the portal gives a stream's position and size.
void PairOf(const QVariant& value, int32_t& first, int32_t& second) {
    if (!value.canConvert<QDBusArgument>()) return;
    const auto argument = value.value<QDBusArgument>();
    int a = 0;
    int b = 0;
    argument.beginStructure();
    argument >> a >> b;
    argument.endStructure();
    first = a;
    second = b;
}

// The streams of Start's answer, a(ua{sv}): each monitor's node and the area it shows.
std::vector<PortalStream> StreamsOf(const QVariant& value) {
    std::vector<PortalStream> streams;
    if (!value.canConvert<QDBusArgument>()) return streams;
    const auto argument = value.value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        uint node = 0;
        QVariantMap properties;
        argument.beginStructure();
        argument >> node >> properties;
        argument.endStructure();
        PortalStream stream;
        stream.node = node;
        PairOf(properties.value(QStringLiteral("position")), stream.area.left, stream.area.top);
        PairOf(properties.value(QStringLiteral("size")), stream.area.width, stream.area.height);
        streams.push_back(stream);
    }
    argument.endArray();
    return streams;
}

}  // namespace

ScreenCastPortal::ScreenCastPortal(std::function<void(int, const std::vector<PortalStream>&)> granted,
                                   std::function<void()> refused)
    : granted_(std::move(granted)), refused_(std::move(refused)) {}

ScreenCastPortal::~ScreenCastPortal() {
    StopListening();
    // The desktop ends the cast (and its indicator) with the session.
    if (!session_.isEmpty()) {
        Bus().call(QDBusMessage::createMethodCall(kService, session_, kSession, QStringLiteral("Close")),
                   QDBus::NoBlock);
    }
}

void ScreenCastPortal::Start() {
    if (!Bus().isConnected()) {
        Refuse();
        return;
    }
    QVariantMap options;
    options.insert(QStringLiteral("session_handle_token"), QStringLiteral("vemto"));
    Request(Step::kCreateSession, QStringLiteral("CreateSession"), {options});
}

void ScreenCastPortal::Request(Step step, const QString& method, QList<QVariant> arguments) {
    step_ = step;
    const QString token = QStringLiteral("vemto%1").arg(++requests_);
    QVariantMap options = arguments.takeLast().toMap();
    options.insert(QStringLiteral("handle_token"), token);
    arguments.append(options);
    // The request's object: /…/request/SENDER/TOKEN, the sender's unique name without its colon and
    // with its dots as underscores.
    QString sender = Bus().baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    StopListening();
    requestPath_ = QString(kPath) + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
    Bus().connect(kService, requestPath_, kRequest, QStringLiteral("Response"), this,
                  SLOT(OnResponse(uint, QVariantMap)));
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kScreenCast, method);
    call.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(Bus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, step](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *done;
        // No portal on the bus, or one that refuses the request outright.
        if (reply.isError()) {
            if (step_ == step) Refuse();
            return;
        }
        // A portal older than the request-path rule answers at a path of its own.
        const QString handle = reply.value().path();
        if (step_ == step && handle != requestPath_) {
            StopListening();
            requestPath_ = handle;
            Bus().connect(kService, requestPath_, kRequest, QStringLiteral("Response"), this,
                          SLOT(OnResponse(uint, QVariantMap)));
        }
    });
}

void ScreenCastPortal::OnResponse(uint response, const QVariantMap& results) {
    StopListening();
    if (response != kResponseSuccess) {
        Refuse();
        return;
    }
    switch (step_) {
        case Step::kCreateSession: {
            session_ = results.value(QStringLiteral("session_handle")).toString();
            Bus().connect(kService, session_, kSession, QStringLiteral("Closed"), this, SLOT(OnSessionClosed()));
            QVariantMap options;
            options.insert(QStringLiteral("types"), kSourceMonitor);
            options.insert(QStringLiteral("multiple"), true);
            options.insert(QStringLiteral("cursor_mode"), kCursorHidden);
            options.insert(QStringLiteral("persist_mode"), kPersistUntilRevoked);
            const QString token = LoadRestoreToken();
            if (!token.isEmpty()) options.insert(QStringLiteral("restore_token"), token);
            Request(Step::kSelectSources, QStringLiteral("SelectSources"),
                    {QVariant::fromValue(QDBusObjectPath(session_)), options});
            break;
        }
        case Step::kSelectSources:
            Request(Step::kStart, QStringLiteral("Start"),
                    {QVariant::fromValue(QDBusObjectPath(session_)), QString(), QVariantMap()});
            break;
        case Step::kStart:
            streams_ = StreamsOf(results.value(QStringLiteral("streams")));
            SaveRestoreToken(results.value(QStringLiteral("restore_token")).toString());
            if (streams_.empty()) {
                Refuse();
                return;
            }
            OpenRemote();
            break;
        case Step::kIdle:
        case Step::kDone: break;
    }
}

void ScreenCastPortal::OnSessionClosed() {
    Bus().disconnect(kService, session_, kSession, QStringLiteral("Closed"), this, SLOT(OnSessionClosed()));
    // Closed already: nothing to close at the end.
    session_.clear();
    Refuse();
}

void ScreenCastPortal::OpenRemote() {
    step_ = Step::kDone;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kScreenCast, QStringLiteral("OpenPipeWireRemote"));
    call.setArguments({QVariant::fromValue(QDBusObjectPath(session_)), QVariantMap()});
    auto* watcher = new QDBusPendingCallWatcher(Bus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *done;
        // The reply's descriptor closes with it: the receiver gets a copy of its own.
        const int fd = reply.isError() || !reply.value().isValid() ? -1 : ::dup(reply.value().fileDescriptor());
        if (fd < 0) {
            Refuse();
            return;
        }
        granted_(fd, streams_);
    });
}

void ScreenCastPortal::Refuse() {
    StopListening();
    step_ = Step::kDone;
    refused_();
}

void ScreenCastPortal::StopListening() {
    if (requestPath_.isEmpty()) return;
    Bus().disconnect(kService, requestPath_, kRequest, QStringLiteral("Response"), this,
                     SLOT(OnResponse(uint, QVariantMap)));
    requestPath_.clear();
}

}  // namespace ui::qt
