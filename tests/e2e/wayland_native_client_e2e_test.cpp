// The magnifiers over a native Wayland window, which no X client can see through XWayland: a
// fullscreen client of known pixels (every pixel tells its own place) lies under the ruler on
// mutter's desktop, and each view must be the 3x enlargement of its patch: the client's pixels,
// and the ruler's own where its windows cover the patch. (With no shadow around the ruler's windows:
// a shadow would darken the patch beside the edge.)
#include "vemto_windows.h"
// After the harness's headers: Xlib's macros would break GoogleTest's.
#include "file_text.h"
#include "harness_wayland.h"

#include <X11/extensions/shape.h>

#include <fstream>

namespace e2e::vemto {
namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// The client's pixel at (x, y) of its surface (see known_pixels_client.cpp).
Rgb ClientPixel(int x, int y) {
    return {uint8_t(x & 0xFF), uint8_t(y & 0xFF), uint8_t((((x >> 8) << 4) | (y >> 8)) & 0xFF)};
}

// Whether root pixel (x, y) lies inside the window's bounding shape.
bool Covers(Display* dpy, Window w, int x, int y) {
    const ScreenPoint origin = OriginOf(dpy, w);
    int count = 0, ordering = 0;
    XRectangle* rects = XShapeGetRectangles(dpy, w, ShapeBounding, &count, &ordering);
    bool inside = false;
    for (int i = 0; i < count && !inside; ++i) {
        const XRectangle& r = rects[i];
        inside =
            x >= origin.x + r.x && x < origin.x + r.x + r.width && y >= origin.y + r.y && y < origin.y + r.y + r.height;
    }
    if (rects != nullptr) XFree(rects);
    return inside;
}

class WaylandNativeClientE2e : public ::testing::TestWithParam<Edge> {};

TEST_P(WaylandNativeClientE2e, ViewsShowTheNativeWindowUnderTheRuler) {
    WaylandDesktop desktop(kWidth, kHeight);
    Display* dpy = desktop.display();
    const std::filesystem::path shown = desktop.folder() / "client.out";
    std::vector<std::string> env = desktop.SessionEnvironment();
    Process client(Process::Command{.argv = {VEMTO_KNOWN_PIXELS_CLIENT},
                                    .env = Environment(
                                        [&] {
                                            auto set = env;
                                            set.push_back("XDG_RUNTIME_DIR=" + desktop.runtime().string());
                                            return set;
                                        }(),
                                        {"DISPLAY"}),
                                    .cwd = desktop.folder(),
                                    .stdoutPath = shown,
                                    .stderrPath = desktop.folder() / "client.log",
                                    .passFds = {}});
    // Fullscreen on the one monitor: the surface's pixel (x, y) stands at the screen's (x, y).
    ASSERT_TRUE(WaitUntil([&] { return Slurp(shown).find("shown 1024 768") != std::string::npos; }, kStartTimeout))
        << "the client did not show a fullscreen window: " << Slurp(shown) << Slurp(desktop.folder() / "client.log");

    Settings settings;
    settings.restore = std::to_string(int(GetParam()));
    auto program = StartProgramOnDesktop(desktop.folder(), env, settings.Bytes());
    const Window scale = WaitForForm(dpy, "Form1");
    const Window slider = WaitForForm(dpy, "Form2");
    ASSERT_NE(scale, 0u);
    ASSERT_NE(slider, 0u);
    const Magnifiers m = MagnifiersOf(GetParam());
    const auto check = [&](const char* which, Window form, Spot source, Spot view) {
        SCOPED_TRACE(which);
        const ScreenPoint origin = OriginOf(dpy, form);
        const int left = origin.x - kClientOffsetX + source.x - kMagnifierRadius;
        const int top = origin.y - kClientOffsetY + source.y - kMagnifierRadius;
        // What the screen shows there: the ruler's windows (the slider above the scale) over the client.
        const auto expected = [&] {
            Image patch(kMagnifierPatch, kMagnifierPatch);
            for (int y = 0; y < kMagnifierPatch; ++y) {
                for (int x = 0; x < kMagnifierPatch; ++x) {
                    Rgb c = ClientPixel(left + x, top + y);
                    for (Window w : {slider, scale}) {
                        if (!Covers(dpy, w, left + x, top + y)) continue;
                        const ScreenPoint o = OriginOf(dpy, w);
                        c = WindowImage(dpy, w, {left + x - o.x, top + y - o.y, 1, 1}).At(0, 0);
                        break;
                    }
                    patch.Set(x, y, c);
                }
            }
            return Enlarged(patch);
        };
        Image seen, want;
        EXPECT_TRUE(WaitUntil([&] {
            return (seen = WindowImage(dpy, form, {view.x, view.y, kMagnifierView, kMagnifierView})) ==
                   (want = expected());
        })) << "the view does not show the patch at "
            << left << ", " << top << " enlarged";
    };
    check("scale", scale, m.scaleSource, m.scaleView);
    check("slider", slider, m.sliderSource, m.sliderView);
    if (HasFailure()) std::cerr << desktop.Logs();
}

INSTANTIATE_TEST_SUITE_P(Orientation, WaylandNativeClientE2e,
                         ::testing::Values(Edge::Up, Edge::Down, Edge::Right, Edge::Left),
                         [](const auto& info) { return std::string(Name(info.param)); });

}  // namespace
}  // namespace e2e::vemto
