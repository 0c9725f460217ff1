// On a Wayland desktop that places every window itself (weston), the program tells the user what
// works there and what does not, rather than showing a wrong reading without a word.
#include "vemto_windows.h"
// After the harness's headers: Xlib's macros would break GoogleTest's.
#include "harness_wayland.h"

namespace e2e::vemto {
namespace {

constexpr const char* kNoticeTitle = "Вемто: окна не на месте";

TEST(WaylandPlacementE2e, DesktopThatPlacesWindowsItselfGetsTheNotice) {
    WestonDesktop desktop(1024, 768);
    Settings settings;
    settings.restore = std::to_string(int(Edge::Up));
    auto program = StartProgramOnDesktop(desktop.folder(), desktop.SessionEnvironment(), settings.Bytes());
    EXPECT_NE(WaitForTitle(desktop.display(), kNoticeTitle, kStartTimeout), 0u)
        << "no notice that the windows are not where the program put them";
    EXPECT_TRUE(program->Running());
    if (HasFailure()) std::cerr << desktop.Logs();
}

}  // namespace
}  // namespace e2e::vemto
