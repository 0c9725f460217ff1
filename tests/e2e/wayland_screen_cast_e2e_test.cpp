// The magnifiers on a Wayland desktop: mutter with a rootless XWayland, whose root window an X
// client cannot read. Both views must show, three times enlarged, a patch of known pixels that
// mutter composes onto its monitor (a window of ours through XWayland, above the ruler), in each
// orientation, and follow it when it changes: the pixels come through the portal's screen cast.
#include "vemto_windows.h"
// After the harness's headers: Xlib's macros would break GoogleTest's.
#include "file_text.h"
#include "harness_wayland.h"

#include <fstream>
#include <iterator>

namespace e2e::vemto {
namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

using Point = Spot;

Image PatternImage(const PatternWindow::PixelFn& pixel) { return PixelsOf(kMagnifierPatch, kMagnifierPatch, pixel); }

class WaylandScreenCastE2e : public ::testing::TestWithParam<Edge> {
protected:
    void SetUp() override {
        desktop_ = std::make_unique<WaylandDesktop>(kWidth, kHeight);
        dpy_ = desktop_->display();
        Settings settings;
        settings.restore = std::to_string(int(GetParam()));
        program_ = StartProgramOnDesktop(desktop_->folder(), desktop_->SessionEnvironment(), settings.Bytes());
    }

    void TearDown() override {
        if (HasFailure()) std::cerr << desktop_->Logs();
        program_.reset();
        desktop_.reset();
    }

    // One magnifier: a window of known pixels over its patch, then other pixels there.
    void CheckMagnifier(const char* which, Window form, Point source, Point view) {
        SCOPED_TRACE(which);
        const ScreenPoint origin = OriginOf(dpy_, form);
        const Rect patch =
            MagnifierPatch(origin.x - kClientOffsetX + source.x, origin.y - kClientOffsetY + source.y, kWidth, kHeight);
        KnownPixels pattern(dpy_, patch, FirstPattern);
        Image shown;
        EXPECT_TRUE(WaitUntil([&] {
            return (shown = WindowImage(dpy_, form, {view.x, view.y, kMagnifierView, kMagnifierView})) ==
                   Enlarged(PatternImage(FirstPattern));
        })) << "the view does not show the patch at "
            << patch.x << ", " << patch.y << " enlarged";
        pattern.SetPattern(SecondPattern);
        EXPECT_TRUE(WaitUntil([&] {
            return (shown = WindowImage(dpy_, form, {view.x, view.y, kMagnifierView, kMagnifierView})) ==
                   Enlarged(PatternImage(SecondPattern));
        })) << "the view does not follow the changed patch";
    }

    std::unique_ptr<WaylandDesktop> desktop_;
    Display* dpy_ = nullptr;
    std::unique_ptr<Process> program_;
};

TEST_P(WaylandScreenCastE2e, ViewsShowThePatchesThroughTheScreenCast) {
    const Window scale = WaitForForm(dpy_, "Form1");
    const Window slider = WaitForForm(dpy_, "Form2");
    ASSERT_NE(scale, 0u) << "the scale window did not come";
    ASSERT_NE(slider, 0u) << "the slider window did not come";
    const Magnifiers m = MagnifiersOf(GetParam());
    CheckMagnifier("scale", scale, m.scaleSource, m.scaleView);
    CheckMagnifier("slider", slider, m.sliderSource, m.sliderView);
    EXPECT_TRUE(program_->Running());
}

// The user's answer is kept for the next run: the portal's restore token in the state folder, not
// in the settings file, and the next run hands it back, so the desktop restores the grant without
// asking again.
TEST(WaylandScreenCastRestoreE2e, TheGrantIsKeptForTheNextRun) {
    WaylandDesktop desktop(kWidth, kHeight);
    Settings settings;
    settings.restore = std::to_string(int(Edge::Up));
    const std::filesystem::path token = desktop.folder() / "home/.local/state/vemto/screen-cast-token";
    auto program = StartProgramOnDesktop(desktop.folder(), desktop.SessionEnvironment(), settings.Bytes());
    ASSERT_TRUE(WaitUntil([&] { return !Slurp(token).empty(); }, kStartTimeout)) << "no restore token was kept";
    program->Stop();
    const std::string kept = Slurp(token);
    EXPECT_EQ(Slurp(desktop.folder() / "app" / "Vemto.opt").find(kept), std::string::npos)
        << "the token went into the settings file";
    EXPECT_EQ(desktop.Logs().find("restoring a kept grant"), std::string::npos);

    program = StartProgramOnDesktop(desktop.folder(), desktop.SessionEnvironment(), settings.Bytes());
    EXPECT_TRUE(
        WaitUntil([&] { return desktop.Logs().find("restoring a kept grant") != std::string::npos; }, kStartTimeout))
        << "the second run did not hand the token back\n"
        << desktop.Logs();
    const Window scale = WaitForForm(desktop.display(), "Form1");
    ASSERT_NE(scale, 0u);
    const Magnifiers m = MagnifiersOf(Edge::Up);
    const ScreenPoint origin = OriginOf(desktop.display(), scale);
    KnownPixels pattern(desktop.display(),
                        MagnifierPatch(origin.x - kClientOffsetX + m.scaleSource.x,
                                       origin.y - kClientOffsetY + m.scaleSource.y, kWidth, kHeight),
                        FirstPattern);
    EXPECT_TRUE(WaitUntil([&] {
        return WindowImage(desktop.display(), scale, {m.scaleView.x, m.scaleView.y, kMagnifierView, kMagnifierView}) ==
               Enlarged(PatternImage(FirstPattern));
    })) << "the restored grant shows no screen";
}

// The user stops sharing the screen (through the desktop's indicator): the views say so instead of
// holding on to the last picture, and the ruler goes on.
TEST(WaylandScreenCastRevokeE2e, AGrantEndedByTheDesktopShowsTheMessage) {
    WaylandDesktop desktop(kWidth, kHeight);
    Display* dpy = desktop.display();
    Settings settings;
    settings.restore = std::to_string(int(Edge::Up));
    auto program = StartProgramOnDesktop(desktop.folder(), desktop.SessionEnvironment(), settings.Bytes());
    const Window scale = WaitForForm(dpy, "Form1");
    ASSERT_NE(scale, 0u);
    const Magnifiers m = MagnifiersOf(Edge::Up);
    const ScreenPoint origin = OriginOf(dpy, scale);
    KnownPixels pattern(dpy,
                        MagnifierPatch(origin.x - kClientOffsetX + m.scaleSource.x,
                                       origin.y - kClientOffsetY + m.scaleSource.y, kWidth, kHeight),
                        FirstPattern);
    const Rect view{m.scaleView.x, m.scaleView.y, kMagnifierView, kMagnifierView};
    ASSERT_TRUE(WaitUntil([&] { return WindowImage(dpy, scale, view) == Enlarged(PatternImage(FirstPattern)); }))
        << desktop.Logs();

    desktop.RevokeScreenCast();
    EXPECT_TRUE(WaitUntil([&] { return ShowsMessage(WindowImage(dpy, scale, view)); }))
        << "the view shows no message after the cast ended\n"
        << desktop.Logs();
    EXPECT_TRUE(program->Running());
}

INSTANTIATE_TEST_SUITE_P(Orientation, WaylandScreenCastE2e,
                         ::testing::Values(Edge::Up, Edge::Down, Edge::Right, Edge::Left),
                         [](const auto& info) { return std::string(Name(info.param)); });

}  // namespace
}  // namespace e2e::vemto
