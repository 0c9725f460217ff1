// The backend of the system the program was built for (Qt on Linux, Win32 on Windows), chosen at
// link time so that main() stays the same everywhere.
#pragma once

#include <memory>

#include "platform/backend.h"

namespace ui {

std::unique_ptr<Backend> CreateNativeBackend(int& argc, char** argv);

}  // namespace ui
