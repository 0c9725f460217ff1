// The screen on a Wayland desktop: the portal grants the monitors' streams, PipeWire brings their
// frames, and each read crops its rectangle out of the latest ones. A new frame is the change
// report that a DAMAGE event is under X: it wakes the ticks that read where it shows, and nothing
// else does, so a still screen keeps them parked.
#include <memory>
#include <optional>

#include "platform/screen_cast_frames.h"
#include "platform/tick_pacer.h"
#include "wayland_cast_streams.h"
#include "wayland_notice.h"
#include "wayland_portal.h"
#include "wayland_session.h"

namespace ui::qt {

namespace {

class ScreenCast final : public ScreenContext {
public:
    ScreenCast()
        : portal_([this](int fd, const std::vector<PortalStream>& streams) { Granted(fd, streams); },
                  [this] { Refused(); }) {
        portal_.Start();
    }

    bool Read(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t* out) override {
        if (!streams_ || refused_) return false;
        return CopyFromFrames(streams_->Frames(), x, y, width, height, out);
    }

    const uint32_t* Notice(int32_t width, int32_t height) override {
        return (refused_ ? refusedNotice_ : waitingNotice_).Pixels(width, height);
    }

private:
    void Granted(int fd, const std::vector<PortalStream>& streams) {
        streams_ = std::make_unique<CastStreams>(
            fd, streams, [](const Rect& area) { NoteScreenChanged(area); }, [this] { Refused(); });
        if (!streams_->Valid()) Refused();
    }

    void Refused() {
        refused_ = true;
        // The views show the message from the next tick on, parked or not.
        WakeTicks();
    }

    ScreenCastPortal portal_;
    std::unique_ptr<CastStreams> streams_;
    bool refused_ = false;
    NoticePicture waitingNotice_{"Ждём доступа к\u00A0экрану"};
    NoticePicture refusedNotice_{"Нет доступа к\u00A0экрану"};
};

}  // namespace

std::unique_ptr<ScreenContext> OpenScreenCast() { return std::make_unique<ScreenCast>(); }

}  // namespace ui::qt
