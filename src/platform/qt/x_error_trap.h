// Catches the X errors of the requests one piece of code makes on one connection, so that code can
// tell a refused request from one that worked and take its fallback, instead of the error ending the
// program (Xlib's default handler) or vanishing unseen (a handler that ignores everything).
//
// Xlib has a single error handler for the whole process. While a trap lives, its handler takes the
// errors of requests made on the trap's connection since the trap began; any other error goes on to
// the handler that was set before, and that one is set again when the last trap ends. Traps nest.
//
// An error comes back from the server some time after its request. For a request with a reply (a
// query, an image read) it comes in place of the reply, so Failed() knows at once; for a request
// without one (an attach, a create) only Sync() knows, at the cost of a round trip.
#pragma once

struct _XDisplay;  // NOLINT(bugprone-reserved-identifier): Xlib's own name for its connection

namespace ui::qt {

class ScopedXErrorTrap {
public:
    explicit ScopedXErrorTrap(_XDisplay* display);
    ~ScopedXErrorTrap();
    ScopedXErrorTrap(const ScopedXErrorTrap&) = delete;
    ScopedXErrorTrap& operator=(const ScopedXErrorTrap&) = delete;

    // Waits until the server has handled every request made so far; true when one made since the
    // trap began failed.
    bool Sync();
    // Whether a request made since the trap began has failed, as far as is known without waiting.
    bool Failed() const { return error_ != 0; }
    // The X error code of the first failure (BadMatch, BadAccess, ...); 0 for none.
    unsigned char ErrorCode() const { return error_; }

private:
    struct Route;  // the process's handler while traps live

    _XDisplay* display_;
    unsigned long firstRequest_;
    unsigned char error_ = 0;
    ScopedXErrorTrap* outer_;
};

}  // namespace ui::qt
