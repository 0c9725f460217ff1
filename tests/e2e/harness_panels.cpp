// The desktops' own panels beside their managers, along the bottom edge: each reserves its strip
// (a strut), which the manager takes off the work area and keeps windows out of, or lets them cover.
// None hosts a tray: trayer stays the tray host, so the tray's clicks go where they always go.
#include "harness.h"

#include <fstream>
#include <stdexcept>

namespace e2e {

namespace fs = std::filesystem;

namespace {

constexpr int kPanelHeight = 32;

void WritePanelFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// icewm's taskbar at the bottom, without its tray of XEmbed icons and without its tray of windows.
constexpr const char* kIcewmTaskbar =
    "ShowTaskBar=1\n"
    "TaskBarAtTop=0\n"
    "TaskBarAutoHide=0\n"
    "TaskBarEnableSystemTray=0\n"
    "TaskBarShowTray=0\n";

// fluxbox's toolbar along the whole bottom edge with its clock alone (no system tray tool), never
// covered by a maximized window: its strip is reserved.
constexpr const char* kFluxboxToolbar =
    "session.screen0.toolbar.visible: true\n"
    "session.screen0.toolbar.placement: BottomCenter\n"
    "session.screen0.toolbar.widthPercent: 100\n"
    "session.screen0.toolbar.autoHide: false\n"
    "session.screen0.toolbar.maxOver: false\n"
    "session.screen0.toolbar.tools: clock\n";

// tint2 along the bottom with a clock alone, its strip reserved for the panel's whole height.
constexpr const char* kTint2Settings =
    "panel_items = C\n"
    "panel_position = bottom center horizontal\n"
    "panel_size = 100% 32\n"
    "panel_layer = top\n"
    "panel_dock = 0\n"
    "strut_policy = follow_size\n"
    "autohide = 0\n"
    "time1_format = %H:%M\n";

// xfce4-panel along the bottom with its clock alone, in xfconf's file (read by xfconfd, which the
// manager's session bus starts for xfwm4 before the panel comes).
constexpr const char* kXfcePanelAtTheBottom = "p=10;x=0;y=0";
constexpr const char* kXfceClock = R"(<property name="plugin-1" type="string" value="clock"/>)";

}  // namespace

std::string XfcePanelSettings(const std::string& position, const std::string& plugin) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value=")" +
           position + R"("/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="32"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    )" + plugin +
           R"(
  </property>
</channel>
)";
}

void XServer::PreparePanel(WindowManager wm, const fs::path& home) {
    switch (wm) {
        case WindowManager::kIcewm: WritePanelFile(home / ".icewm" / "preferences", kIcewmTaskbar); return;
        case WindowManager::kFluxbox: WritePanelFile(home / ".fluxbox" / "init", kFluxboxToolbar); return;
        case WindowManager::kOpenbox: WritePanelFile(home / ".config" / "tint2" / "tint2rc", kTint2Settings); return;
        case WindowManager::kXfwm4:
            WritePanelFile(home / ".config" / "xfce4" / "xfconf" / "xfce-perchannel-xml" / "xfce4-panel.xml",
                           XfcePanelSettings(kXfcePanelAtTheBottom, kXfceClock));
            return;
        default: throw std::runtime_error(std::string(NameOf(wm)) + " has no panel here");
    }
}

void XServer::StartPanel(WindowManager wm, const fs::path& home, const std::vector<std::string>& env,
                         Duration timeout) {
    std::vector<std::string> argv;
    if (wm == WindowManager::kOpenbox) argv = {"tint2", "-c", (home / ".config" / "tint2" / "tint2rc").string()};
    if (wm == WindowManager::kXfwm4) argv = {"xfce4-panel"};
    if (!argv.empty()) {
        panel_ = std::make_unique<Process>(Process::Command{.argv = argv,
                                                            .env = env,
                                                            .cwd = home,
                                                            .stdoutPath = logDir_ / "panel.log",
                                                            .stderrPath = logDir_ / "panel.log",
                                                            .passFds = {}});
    }
    // Ready once the manager has taken the panel's strip off the bottom of the work area.
    const bool reserved = WaitUntil(
        [&] {
            const auto area = Cardinals(root(), "_NET_WORKAREA");
            return area && area->size() >= 4 && (*area)[1] + (*area)[3] <= screenHeight() - kPanelHeight / 2;
        },
        timeout);
    if (!reserved)
        throw std::runtime_error(std::string(NameOf(wm)) + "'s panel reserved no strip; its log:\n" +
                                 (fs::exists(logDir_ / "panel.log") ? "see panel.log" : "(none)"));
}

}  // namespace e2e
