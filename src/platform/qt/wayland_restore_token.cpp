#include "wayland_restore_token.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace ui::qt {

namespace {

// A token is a short identifier; anything longer is not one of the portal's.
constexpr qint64 kLongestToken = 4096;

QString StateFolder() {
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative path is invalid there and is ignored, as the base directory rules say.
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) {
        const QString home = qEnvironmentVariable("HOME");
        if (home.isEmpty() || !QDir::isAbsolutePath(home)) return {};
        base = home + QStringLiteral("/.local/state");
    }
    return base + QStringLiteral("/vemto");
}

QString TokenPath() {
    const QString folder = StateFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/screen-cast-token");
}

}  // namespace

QString LoadRestoreToken() {
    const QString path = TokenPath();
    if (path.isEmpty()) return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.read(kLongestToken)).trimmed();
}

void SaveRestoreToken(const QString& token) {
    const QString path = TokenPath();
    if (path.isEmpty() || token.isEmpty() || !QDir().mkpath(StateFolder())) return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(token.toUtf8());
    file.commit();
}

}  // namespace ui::qt
