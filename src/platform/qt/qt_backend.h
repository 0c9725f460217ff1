// The real backend on Qt 6 Widgets over X11 (xcb). This header is free of Qt so that main() can
// choose the backend without seeing the toolkit.
#pragma once

#include <memory>

#include "platform/backend.h"

namespace ui::qt {

// Creates the Qt application object (with high-DPI scaling off and the xcb platform) and the backend.
std::unique_ptr<Backend> CreateBackend(int& argc, char** argv);

}  // namespace ui::qt
