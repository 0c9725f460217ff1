#include "backend.h"

#include <cstdio>
#include <cstdlib>

#include "application.h"
#include "dialogs.h"

namespace ui {

namespace {
Backend* current = nullptr;
}

Backend& CurrentBackend() {
    if (current == nullptr) {
        std::fputs("No window backend installed\n", stderr);
        std::abort();
    }
    return *current;
}

void SetCurrentBackend(Backend* backend) { current = backend; }

FileSystem& Files() { return CurrentBackend().Files(); }

std::string ExecutablePath() { return CurrentBackend().ExecutablePath(); }

std::string UserSettingsFolder() { return CurrentBackend().UserSettingsFolder(); }

void WhenDisplayLost(std::function<void()> last) { CurrentBackend().WhenDisplayLost(std::move(last)); }

void MessageDlg(const std::string& text, MsgDlgType, uint32_t, int) {
    CurrentBackend().ShowMessage("Information", text);
}

}  // namespace ui
