// Ending the window manager in the middle of a test.
#include "harness.h"

#include <stdexcept>

namespace e2e {

void XServer::StopWindowManager() {
    if (!wmProcess_) return;
    wmProcess_->Stop();
    wmProcess_.reset();
    // The check window goes with the manager's connection; the root may go on naming it.
    const bool gone = WaitUntil([&] {
        const auto check = Cardinals(root(), "_NET_SUPPORTING_WM_CHECK");
        if (!check || check->empty() || (*check)[0] == 0) return true;
        const auto self = Cardinals(XWindow((*check)[0]), "_NET_SUPPORTING_WM_CHECK");
        return !self || self->empty() || (*self)[0] != (*check)[0];
    });
    if (!gone) throw std::runtime_error(std::string(NameOf(windowManager_)) + " still runs after it was ended");
    windowManager_ = WindowManager::kNone;
}

}  // namespace e2e
