// The window system as the window rules ask it: the backend's peers and its X connection.
#pragma once

#include "platform/activation_policy.h"
#include "platform/stacking_policy.h"

namespace ui::qt {

class QtBackend;

class PolicyServer final : public ActivationPolicy::Server, public StackingPolicy::Server {
public:
    explicit PolicyServer(QtBackend& backend) : backend_(backend) {}
    bool ManagerRunning() override;
    bool Exposed(WindowId window) override;
    WindowId FocusedWindow() override;
    bool HoldsFocus(WindowId window) override;
    bool LiesBelow(WindowId window, WindowId other) override;
    bool ManagerRestacks() override;
    bool ManagerHasLayers() override;

private:
    QtBackend& backend_;
};

}  // namespace ui::qt
