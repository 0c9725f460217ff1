#include "system.h"

#include <filesystem>
#include <utility>
#include <vector>

#include "backend.h"
#include "files.h"
#include "form.h"
#include "stretch.h"

namespace ui {

Point GetCursorPos() { return CurrentBackend().CursorPos(); }

void ShowWindow(Form& form, ShowCommand command) {
    if (command == SW_HIDE) {
        form.Hide();
        return;
    }
    form.SetVisible(true);
    if (command == SW_RESTORE && form.Peer() != nullptr) form.Peer()->Activate();
}

void SetForegroundWindow(Form& form) {
    if (form.Peer() != nullptr) form.Peer()->Activate();
}

namespace {
// "mailto:x", "https://x": a scheme of two or more letters before the colon (one letter is a drive).
bool IsLink(const std::string& target) {
    const auto colon = target.find(':');
    if (colon == std::string::npos || colon < 2) return false;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = target[i];
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (i > 0 && (c == '+' || c == '-' || c == '.'));
        if (!ok) return false;
    }
    return true;
}
}  // namespace

bool ShellExecute(Form*, const char*, const std::string& file, const char*, const char*, ShowCommand) {
    if (IsLink(file)) return CurrentBackend().OpenDocument(file, true);
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(file, error);
    if (error || !Files().FileExists(absolute.string())) return false;
    return CurrentBackend().OpenDocument(absolute.string(), false);
}

bool ClaimSingleInstance(std::function<void()> onWake) {
    return CurrentBackend().ClaimSingleInstance(std::move(onWake));
}

std::string WorkingFolder() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    if (error) return {};
    const std::u8string text = folder.u8string();
    return std::string(text.begin(), text.end());
}

void GetVersionEx(OSVERSIONINFO& info) { info = CurrentBackend().Version(); }

bool Shell_NotifyIcon(uint32_t message, const NOTIFYICONDATA& data) {
    if (message == NIM_ADD) return CurrentBackend().TrayAdd(data);
    if (message == NIM_DELETE) return CurrentBackend().TrayDelete(data);
    return false;
}

ScreenDCHandle GetDC() { return CurrentBackend().OpenScreen(); }

void ReleaseDC(ScreenDCHandle& context) { context.reset(); }

bool StretchBlt(Form& dest, int32_t dx, int32_t dy, int32_t dw, int32_t dh, ScreenContext* source, int32_t sx,
                int32_t sy, int32_t sw, int32_t sh, uint32_t) {
    if (source == nullptr || dest.Peer() == nullptr || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return false;
    // Kept between calls: the magnifiers copy the same sizes every tick, so these grow once.
    static std::vector<uint32_t> patch;
    static std::vector<uint32_t> stretched;
    if (patch.size() < std::size_t(sw) * std::size_t(sh)) patch.resize(std::size_t(sw) * std::size_t(sh));
    if (stretched.size() < std::size_t(dw) * std::size_t(dh)) stretched.resize(std::size_t(dw) * std::size_t(dh));
    if (!source->Read(sx, sy, sw, sh, patch.data())) return false;
    StretchPixels(patch.data(), sw, sh, stretched.data(), dw, dh);
    dest.Peer()->DrawPixels(dx, dy, dw, dh, stretched.data());
    return true;
}

}  // namespace ui
