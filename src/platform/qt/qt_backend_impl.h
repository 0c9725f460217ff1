// The Qt backend itself; only the backend's own files see this.
#pragma once

#include <QObject>
#include <memory>
#include <vector>

#include "platform/backend.h"
#include "platform/posix_file_system.h"
#include "qt_single_instance.h"
#include "x11_support.h"

class QApplication;
class QSocketNotifier;
class QScreen;
class QSystemTrayIcon;

namespace ui::qt {

class QtFormPeer;
class EndRequestWatcher;

// Timers asked for 1 ms are serviced every 15 ms at the fastest. The display shows at most about
// 60 frames a second, so a magnifier refreshed faster than that shows nothing more, while two
// windows ticking every millisecond would keep a good part of a core busy all day. 15 ms keeps
// both views above 60 refreshes a second with some margin for the timer's own slack.
inline constexpr int kMinimumTimerPeriodMs = 15;

class QtBackend final : public Backend {
public:
    QtBackend(int& argc, char** argv);
    ~QtBackend() override;

    std::unique_ptr<FormPeer> CreateFormPeer(Form& form) override;
    std::unique_ptr<ControlPeer> CreateControlPeer(Control& control) override;
    std::unique_ptr<TimerPeer> CreateTimerPeer(Timer& timer) override;
    void PopupMenu(ui::PopupMenu& menu, Point at) override;
    Size ScreenSize() override;
    Rect DesktopRect() override { return desktop_; }
    const std::vector<Rect>& Monitors() override { return monitors_; }
    Point CursorPos() override;
    Size MeasureText(const Font& font, std::string_view text) override;
    void RunMessageLoop() override;
    void QuitMessageLoop() override;
    void SetApplicationTitle(const std::string& title) override;
    void SetApplicationIcon(const Bitmap& icon) override;
    void HideTaskbarWindow() override;
    void ShowMessage(const std::string& caption, const std::string& text) override;
    bool OpenDocument(const std::string& target, bool isLink) override;
    OSVERSIONINFO Version() override;
    std::string ExecutablePath() override;
    std::string UserSettingsFolder() override;
    FileSystem& Files() override { return files_; }
    std::unique_ptr<ScreenContext> OpenScreen() override;
    bool TrayAdd(const NOTIFYICONDATA& data) override;
    bool TrayDelete(const NOTIFYICONDATA& data) override;
    bool ClaimSingleInstance(std::function<void()> onWake) override;

    X11Connection& X11() { return x11_; }
    void RegisterForm(QtFormPeer& peer) { forms_.push_back(&peer); }
    void UnregisterForm(QtFormPeer& peer);
    // Keeps the program's stay-on-top windows above its ordinary ones, with or without a window
    // manager to do it.
    void RestackStayOnTop();
    QtFormPeer* PeerOf(const Form& form) const;
    // The peer whose native window this is; nullptr for any other window.
    QtFormPeer* PeerOfWindow(unsigned long window) const;

private:
    void DeliverTrayMouse(intptr_t mouseMessage);
    void WatchScreen(QScreen& screen);
    // Reads the monitors and the desktop around them from Qt, which follows the X server's monitors.
    void ReadScreens();
    void ScreensChanged();

    std::unique_ptr<QApplication> app_;
    std::unique_ptr<EndRequestWatcher> endRequests_;
    PosixFileSystem files_;
    X11Connection x11_;
    std::vector<QtFormPeer*> forms_;
    std::vector<Rect> monitors_;  // the primary one first
    Rect desktop_;
    std::unique_ptr<QSystemTrayIcon> tray_;
    std::unique_ptr<QObject> trayFilter_;
    std::unique_ptr<QObject> inputWaker_;
    std::unique_ptr<QSocketNotifier> x11Notifier_;
    std::unique_ptr<class WindowMoveWatch> moveWatch_;
    NOTIFYICONDATA trayData_;
    bool quitRequested_ = false;
    std::unique_ptr<SingleInstance> singleInstance_;
};

}  // namespace ui::qt
