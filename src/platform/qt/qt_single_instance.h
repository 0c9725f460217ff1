// One running copy per user and display, through a local socket in the user's runtime folder.
//
// The running copy listens on "$XDG_RUNTIME_DIR/vemto-<uid>-<display>" (without a runtime folder, in
// a folder of the user's own: "/tmp/vemto-<uid>/", or "~/.cache/vemto/" if another user holds that
// name), and removes the socket and its lock when it ends in order. A later start connects, says
// "wake", waits briefly for the answer and ends; the running copy answers and runs its wake handler.
// A socket left behind by a copy that crashed refuses the connection: it is removed and taken over,
// so it never blocks a start. A lock beside it lets only one of two simultaneous starts decide at a
// time. Plain POSIX sockets with the event loop's notifiers: a network library would cost every
// start its loading and a megabyte or two of memory for one local message.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QSocketNotifier;

namespace ui::qt {

class SingleInstance {
public:
    SingleInstance();
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // False when another copy runs (it has been woken); true when this copy is now the running one.
    bool Claim(std::function<void()> onWake);

private:
    struct Caller;
    void AcceptCallers();
    void Read(Caller& caller);
    void Drop(const Caller& caller);

    int listening_ = -1;
    std::string path_;  // the socket this copy listens on
    dev_t socketDevice_ = 0;
    ino_t socketInode_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::vector<std::unique_ptr<Caller>> callers_;
    std::function<void()> onWake_;
};

}  // namespace ui::qt
