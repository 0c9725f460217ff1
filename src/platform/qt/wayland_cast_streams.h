// The frames of the desktop's screen cast, from PipeWire, on the program's one thread: PipeWire's
// loop runs inside the toolkit's event loop (its descriptor in a socket notifier), so a frame wakes
// the program only when it comes, and a still screen, which sends none, costs nothing.
//
// Of each monitor's stream the latest frame is kept, copied out of PipeWire's buffer, which goes
// back at once; the copy's memory grows once, to the frame's size.
#pragma once

#include <QSocketNotifier>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/screen_cast_frames.h"
#include "wayland_portal.h"

struct pw_loop;
struct pw_context;
struct pw_core;

namespace ui::qt {

class CastStreams {
public:
    // fd: the portal's PipeWire connection, owned from here on. changed(area): a stream sent a new
    // frame of that desktop area. lost(): the cast ended (the user revoked it, the desktop went away).
    CastStreams(int fd, const std::vector<PortalStream>& streams, const std::function<void(const Rect&)>& changed,
                const std::function<void()>& lost);
    ~CastStreams();
    CastStreams(const CastStreams&) = delete;
    CastStreams& operator=(const CastStreams&) = delete;

    bool Valid() const { return core_ != nullptr; }
    // The latest frame of each stream (with no data until the stream has sent one).
    std::span<const CastFrame> Frames() const { return frames_; }

    struct Stream;

private:
    void Iterate();

    pw_loop* loop_ = nullptr;
    pw_context* context_ = nullptr;
    pw_core* core_ = nullptr;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::vector<std::unique_ptr<Stream>> streams_;
    std::vector<CastFrame> frames_;
};

}  // namespace ui::qt
