// Termination signals and the end of the session, turned into an orderly close of the program.
//
// SIGTERM (a shutdown, or the session ending), SIGINT (Ctrl+C in a terminal), SIGHUP (the terminal
// going away) and the session manager's order to die would otherwise end the program without the
// save its close makes. A signal handler can safely do next to nothing, so it only writes a byte into
// a pipe; the event loop sees the pipe become readable and asks the application to end, which closes
// the main window as the program's own Close command does. A signal that the program was started
// with ignored (nohup, a background job) stays ignored.
//
// SIGPIPE is caught and does nothing: when the X connection breaks the toolkit ends the program
// through its own error path, never by that signal.
#pragma once

#include <QObject>
#include <memory>

class QSocketNotifier;

namespace ui::qt {

class EndRequestWatcher final : public QObject {
public:
    // Needs the application object; installs the signal handlers for the rest of the process.
    EndRequestWatcher();
    ~EndRequestWatcher() override;

protected:
    // The session manager's order to die reaches the application as a Quit event.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DrainSignals();

    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace ui::qt
