// The X events Qt receives that the window rules need, read on their way in (Qt handles every one
// as before): the input focus arriving at a window or leaving one, which Qt reports only as a change
// of its focus window (a focus that leaves and comes back before Qt gives up on it goes unsaid);
// and where the program's windows are, which Qt keeps to itself (configure, reparent and map
// notifications), handed to each window's peer after Qt has handled the event.
#pragma once

#include <QAbstractNativeEventFilter>

#include "platform/configure_reports.h"

namespace ui::qt {

class QtBackend;

class X11EventListener final : public QAbstractNativeEventFilter {
public:
    explicit X11EventListener(QtBackend& backend) : backend_(backend) {}
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    QtBackend& backend_;
    ConfigureReports reports_;
};

}  // namespace ui::qt
