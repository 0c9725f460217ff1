// The program on a Wayland desktop where no screen cast is to be had: no portal answers on the
// session bus, or there is no session bus at all. It takes the screen from the desktop's screen
// cast there, never from the X server; the views must then tell the user in a short message
// (readable text, not a black square, and not the X server's picture), while the ruler goes on
// measuring.
//
// Xvfb stands in for XWayland: WAYLAND_DISPLAY names a socket that nobody serves.
#include "vemto_windows.h"
// After the harness's headers: Xlib's macros would break GoogleTest's.
#include "harness_wayland.h"

#include <X11/keysym.h>

namespace e2e::vemto {
namespace {

namespace fs = std::filesystem;

// Where the reading label stands in EdgeUp, in the slider's client area.
const Rect kLabelBox = LabelBox(Edge::Up);

enum class Bus { kNone, kWithoutPortal };

class WaylandNoPortalE2e : public E2eTest, public ::testing::WithParamInterface<Bus> {
protected:
    void StartOnPretendWayland() {
        Settings settings;
        settings.restore = std::to_string(int(Edge::Up));
        settings.fastStep = "9";
        Program::Options options = StartWith(settings);
        options.env = {"WAYLAND_DISPLAY=wayland-nobody-serves", "XDG_SESSION_TYPE=wayland"};
        if (GetParam() == Bus::kWithoutPortal) {
            const fs::path socket = x->logFolder() / "session-bus";
            bus_ = StartPrivateSessionBus(socket);
            options.env.push_back("DBUS_SESSION_BUS_ADDRESS=" + BusAddress(socket));
        }
        StartVemto(options);
        w.emplace(*x);
        ASSERT_TRUE(w->Find());
        ASSERT_TRUE(WaitUntil([&] { return w->ShowsOrientation(Edge::Up); }));
    }

    // The view of one magnifier, with a pattern of ours under its patch that an X read would show.
    void CheckMessage(const char* which, XWindow form, Spot source, Spot view, Image& shown) {
        SCOPED_TRACE(which);
        const Geometry g = x->GeometryOf(form);
        const Rect patch =
            MagnifierPatch(ProgramLeft(g) + source.x, ProgramTop(g) + source.y, x->screenWidth(), x->screenHeight());
        PatternWindow pattern(*x, patch.x, patch.y, kMagnifierPatch, kMagnifierPatch, FirstPattern);
        pattern.Lower();
        const Rect viewRect{g.x + view.x, g.y + view.y, kMagnifierView, kMagnifierView};
        auto settled = WaitUntilSteady([&] { return x->Screenshot(viewRect); }, kScreenStillFor);
        ASSERT_TRUE(settled) << "the view kept changing";
        shown = *settled;
        EXPECT_TRUE(ShowsMessage(shown)) << "the view shows no message";
        EXPECT_FALSE(shown == Enlarged(x->Screenshot(patch))) << "the view shows what the X server holds";
    }

    Image Label() {
        const auto look = [&] {
            const Geometry g = x->GeometryOf(w->slider);
            return x->Screenshot({g.x + kLabelBox.x, g.y + kLabelBox.y, kLabelBox.width, kLabelBox.height});
        };
        if (auto settled = WaitUntilSteady(look, kScreenStillFor)) return std::move(*settled);
        ADD_FAILURE() << "the reading kept changing";
        return look();
    }

    // Moves the slider with Alt+Left/Right one pixel; the windows must follow the keys.
    void StepSlider(unsigned long key) {
        const Placement before = w->Read();
        x->Focus(w->slider);
        x->Key(key, kAlt);
        Placement want = before;
        want.sliderLeft += key == XK_Right ? 1 : -1;
        ASSERT_TRUE(w->WaitFor(want));
    }

    std::unique_ptr<Process> bus_;
    std::optional<Windows> w;
};

TEST_P(WaylandNoPortalE2e, ViewsSayThereIsNoScreenAndTheRulerGoesOnMeasuring) {
    StartOnPretendWayland();
    Image scaleView, sliderView;
    const Magnifiers m = MagnifiersOf(Edge::Up);
    CheckMessage("scale", w->scale, m.scaleSource, m.scaleView, scaleView);
    CheckMessage("slider", w->slider, m.sliderSource, m.sliderView, sliderView);
    EXPECT_TRUE(scaleView == sliderView) << "the two views tell different things";

    // The reading follows the slider: another distance shows another figure, and the same one again
    // the same figure.
    const Image before = Label();
    StepSlider(XK_Right);
    const Image after = Label();
    EXPECT_FALSE(after == before) << "the reading did not change with the distance";
    StepSlider(XK_Left);
    EXPECT_TRUE(Label() == before);
    ASSERT_TRUE(vemto->Running());
}

INSTANTIATE_TEST_SUITE_P(Desktop, WaylandNoPortalE2e, ::testing::Values(Bus::kNone, Bus::kWithoutPortal),
                         [](const auto& info) { return info.param == Bus::kNone ? "NoSessionBus" : "NoPortal"; });

}  // namespace
}  // namespace e2e::vemto
