// The magnifiers on X servers that lack what the screen reader prefers: shared memory (MIT-SHM) for
// its reads, and DAMAGE to learn where the screen changed. Without shared memory it reads with plain
// image requests; without DAMAGE it reads afresh on every tick. Either way each view must keep
// showing the screen as it is: exactly its patch enlarged three times, soon after any change under a
// still patch, also after the screen has stayed still for longer than a kept picture lives.
//
// A server can also have shared memory and refuse it to the program: the program runs in an IPC
// namespace of its own, where the server cannot find the segment it is asked to attach.
#include "vemto_windows.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace e2e::vemto {
namespace {

// The scenario's stillness: the screen is left alone for longer than a kept picture lives (half a
// second) and than the ticks take to park where they can.
constexpr auto kStillFor = 800ms;
// A view follows a change under its patch within a few ticks: far sooner than the kept pictures'
// half-second safety read, and sooner than any wait for something else to wake the ticks.
constexpr auto kFollowsWithin = 300ms;
constexpr int kChanges = 4;

struct ServerCase {
    const char* name;
    std::vector<std::string> withoutExtensions;
    std::vector<std::string> launcher;  // runs the program through these words first
};

void PrintTo(const ServerCase& c, std::ostream* os) { *os << c.name; }

const std::vector<std::string> kPrivateIpc = {"unshare", "--ipc", "--"};

class ServerExtensionsE2e : public StartedRulerE2e, public ::testing::WithParamInterface<ServerCase> {
protected:
    XServer::Options ServerOptions() const override {
        XServer::Options o;
        o.withoutExtensions = GetParam().withoutExtensions;
        return o;
    }
};

// Whether the server named by `display` offers the extension.
bool Offers(Display* display, const char* extension) {
    int opcode = 0, event = 0, error = 0;
    return XQueryExtension(display, extension, &opcode, &event, &error) != 0;
}

TEST_P(ServerExtensionsE2e, TheViewFollowsTheScreenUnderAStillPatchExactly) {
    for (const std::string& gone : GetParam().withoutExtensions)
        ASSERT_FALSE(Offers(x->display(), gone.c_str())) << "the server still offers " << gone;
    if (!GetParam().launcher.empty() &&
        std::system("unshare --ipc true > /dev/null 2>&1") != 0)  // NOLINT(bugprone-command-processor)
        GTEST_SKIP() << "no IPC namespace of its own for the program here";
    ASSERT_NO_FATAL_FAILURE(Start({}, GetParam().launcher));
    const Rect patch = ScalePatch();
    const Rect view = ScaleView();
    PatternWindow pattern(*x, patch.x, patch.y, patch.width, patch.height, FirstPattern);
    pattern.Lower();
    const auto shows = [&] { return x->Screenshot(view) == Enlarged(x->Screenshot(patch)); };
    ASSERT_TRUE(WaitUntil(shows)) << "the view does not show the patch enlarged";

    for (int change = 0; change < kChanges; ++change) {
        SCOPED_TRACE(change);
        // A user looks at the view while nothing changes, then the screen under the patch does.
        HoldStill(kStillFor);
        pattern.SetPattern(change % 2 == 0 ? SecondPattern : FirstPattern);
        EXPECT_TRUE(WaitUntil(shows, kFollowsWithin)) << "the view did not follow the change under its patch";
    }
}

INSTANTIATE_TEST_SUITE_P(, ServerExtensionsE2e,
                         ::testing::Values(ServerCase{"NoSharedMemory", {"MIT-SHM"}, {}},
                                           ServerCase{"NoDamage", {"DAMAGE"}, {}},
                                           ServerCase{"NoSharedMemoryNoDamage", {"MIT-SHM", "DAMAGE"}, {}},
                                           ServerCase{"SharedMemoryRefused", {}, kPrivateIpc}),
                         [](const ::testing::TestParamInfo<ServerCase>& info) { return info.param.name; });

}  // namespace
}  // namespace e2e::vemto
