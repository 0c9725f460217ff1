// The desktop's screen-cast portal (org.freedesktop.portal.ScreenCast on the session bus): asks for
// every monitor, without the cursor, to be remembered until the user revokes it; then opens the
// PipeWire connection that carries the frames. The desktop shows its own picker the first time;
// later runs hand it the restore token and it answers without asking.
//
// Each step is a request whose answer comes later as a Response signal on a request object; the
// object's path is known before the call, so the answer is listened for before it can come.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <vector>

#include "platform/geometry.h"

namespace ui::qt {

struct PortalStream {
    uint32_t node = 0;  // the PipeWire node that sends its frames
    Rect area;          // the desktop area it shows
};

class ScreenCastPortal final : public QObject {
    Q_OBJECT

public:
    // granted(fd, streams): the PipeWire connection's socket (owned by the receiver from then on) and
    // the monitors' streams. refused(): the user declined, or no portal answers.
    ScreenCastPortal(std::function<void(int, const std::vector<PortalStream>&)> granted, std::function<void()> refused);
    ~ScreenCastPortal() override;
    ScreenCastPortal(const ScreenCastPortal&) = delete;
    ScreenCastPortal& operator=(const ScreenCastPortal&) = delete;

    void Start();

private slots:
    void OnResponse(uint response, const QVariantMap& results);
    // The desktop ended the session: the user stopped sharing the screen, or revoked the grant.
    void OnSessionClosed();

private:  // NOLINT(readability-redundant-access-specifiers): moc's slots section stands apart
    enum class Step { kIdle, kCreateSession, kSelectSources, kStart, kDone };

    // Calls `method` with `arguments`, whose last is the options; adds this step's handle token to
    // them and listens for the answer at the request's path.
    void Request(Step step, const QString& method, QList<QVariant> arguments);
    void OpenRemote();
    void Refuse();
    void StopListening();

    std::function<void(int, const std::vector<PortalStream>&)> granted_;
    std::function<void()> refused_;
    Step step_ = Step::kIdle;
    QString requestPath_;
    QString session_;
    int requests_ = 0;
    std::vector<PortalStream> streams_;
};

}  // namespace ui::qt
