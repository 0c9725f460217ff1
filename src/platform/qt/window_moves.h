// What the X server says about where the program's windows are. Qt keeps the configure, reparent
// and map notifications to itself; this watch reads them on their way in and hands each window's
// place (its origin in root coordinates) to the window's peer, after Qt has handled the event.
#pragma once

#include <QAbstractNativeEventFilter>
#include <cstdint>
#include <map>
#include <utility>

namespace ui::qt {

class QtBackend;

class WindowMoveWatch final : public QAbstractNativeEventFilter {
public:
    explicit WindowMoveWatch(QtBackend& backend) : backend_(backend) {}
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    QtBackend& backend_;
    // Windows a manager has put into a frame of its own, with that frame.
    std::map<uint32_t, uint32_t> parents_;
    // The place the server last reported for each window straight under the root.
    std::map<uint32_t, std::pair<int16_t, int16_t>> lastServerPlace_;
};

}  // namespace ui::qt
