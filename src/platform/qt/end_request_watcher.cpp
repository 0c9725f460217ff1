#include "end_request_watcher.h"

#include <fcntl.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QEvent>
#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>

#include "platform/application.h"

namespace ui::qt {
namespace {

constexpr std::array<int, 3> kEndSignals = {SIGTERM, SIGINT, SIGHUP};
constexpr size_t kDrainChunk = 64;

// Read end and write end of the pipe from the signal handler to the event loop. Both stay open for the
// whole process: a signal may still come while the program is tearing down.
int signalPipe[2] = {-1, -1};

void OnEndSignal(int) {
    const int savedErrno = errno;
    const char byte = 1;
    // A full pipe already holds a request; the byte is not needed then.
    [[maybe_unused]] const ssize_t ignored = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

// A write to a broken connection then fails with EPIPE instead of killing the program. A handler
// rather than SIG_IGN: an ignored SIGPIPE would be inherited by the programs the shell opens for
// links and help pages, a handler is reset for them.
void OnBrokenPipe(int) {}

void Install(int number, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(number, &action, nullptr);
}

bool OpenSignalPipe() {
    if (signalPipe[0] >= 0) return true;
    return ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) == 0;
}

void RequestEnd() {
    if (Application != nullptr) Application->HandleEndRequest();
}

}  // namespace

EndRequestWatcher::EndRequestWatcher() {
    Install(SIGPIPE, OnBrokenPipe);
    if (OpenSignalPipe()) {
        notifier_ = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { DrainSignals(); });
        for (const int number : kEndSignals) {
            struct sigaction current {};
            if (::sigaction(number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
            Install(number, OnEndSignal);
        }
    }
    QCoreApplication::instance()->installEventFilter(this);
}

EndRequestWatcher::~EndRequestWatcher() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

void EndRequestWatcher::DrainSignals() {
    char bytes[kDrainChunk];
    while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
    }
    RequestEnd();
}

bool EndRequestWatcher::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Quit || watched != QCoreApplication::instance()) return false;
    // The program ends through its own close, after the session manager's callback has returned.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { RequestEnd(); }, Qt::QueuedConnection);
    return true;
}

}  // namespace ui::qt
