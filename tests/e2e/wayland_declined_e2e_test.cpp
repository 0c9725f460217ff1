// The user declines the desktop's screen-cast picker (presses Cancel, or the picker goes away
// without a choice) on a real Wayland desktop: while the picker is open the views say the program
// waits; once declined they say there is no access to the screen, the program does not ask again,
// keeps no restore token the portal never gave, and the ruler goes on measuring.
#include "vemto_windows.h"
// After the harness's headers: Xlib's macros would break GoogleTest's.
#include "harness_wayland.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace e2e::vemto {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
// Where the reading label stands in EdgeUp, in the slider's client area.

class WaylandDeclinedE2e : public ::testing::TestWithParam<PickerAnswer> {
protected:
    void SetUp() override {
        desktop_ = std::make_unique<WaylandDesktop>(kWidth, kHeight, GetParam());
        dpy_ = desktop_->display();
        Settings settings;
        settings.restore = std::to_string(int(Edge::Up));
        program_ = StartProgramOnDesktop(desktop_->folder(), desktop_->SessionEnvironment(), settings.Bytes());
    }

    void TearDown() override {
        if (HasFailure()) std::cerr << desktop_->Logs();
        program_.reset();
        desktop_.reset();
    }

    // A window of known pixels over a magnifier's patch: a view that showed the screen would show it.
    std::unique_ptr<KnownPixels> PatternUnder(Window form, Spot source) {
        const ScreenPoint origin = OriginOf(dpy_, form);
        return std::make_unique<KnownPixels>(
            dpy_,
            MagnifierPatch(origin.x - kClientOffsetX + source.x, origin.y - kClientOffsetY + source.y, kWidth, kHeight),
            FirstPattern);
    }

    Image Steady(Window form, const Rect& box) {
        const auto look = [&] { return WindowImage(dpy_, form, box); };
        if (auto settled = WaitUntilSteady(look, kScreenStillFor)) return std::move(*settled);
        ADD_FAILURE() << "the picture kept changing";
        return look();
    }

    // Moves the slider one pixel with Alt+Left/Right, as the user does; the window must follow.
    void StepSlider(Window slider, unsigned long key) {
        const ScreenPoint before = OriginOf(dpy_, slider);
        XSetInputFocus(dpy_, slider, RevertToParent, CurrentTime);
        const unsigned alt = XKeysymToKeycode(dpy_, XK_Alt_L);
        const unsigned arrow = XKeysymToKeycode(dpy_, key);
        XTestFakeKeyEvent(dpy_, alt, True, CurrentTime);
        XTestFakeKeyEvent(dpy_, arrow, True, CurrentTime);
        XTestFakeKeyEvent(dpy_, arrow, False, CurrentTime);
        XTestFakeKeyEvent(dpy_, alt, False, CurrentTime);
        XSync(dpy_, False);
        const int want = before.x + (key == XK_Right ? 1 : -1);
        ASSERT_TRUE(WaitUntil([&] { return OriginOf(dpy_, slider).x == want; }))
            << "the slider did not follow the key: at " << OriginOf(dpy_, slider).x << ", want " << want;
    }

    std::unique_ptr<WaylandDesktop> desktop_;
    Display* dpy_ = nullptr;
    std::unique_ptr<Process> program_;
};

TEST_P(WaylandDeclinedE2e, ViewsSayThereIsNoAccessAndTheRulerGoesOnMeasuring) {
    const Window scale = WaitForForm(dpy_, "Form1");
    const Window slider = WaitForForm(dpy_, "Form2");
    ASSERT_NE(scale, 0u) << "the scale window did not come";
    ASSERT_NE(slider, 0u) << "the slider window did not come";
    const Magnifiers m = MagnifiersOf(Edge::Up);
    const auto scalePattern = PatternUnder(scale, m.scaleSource);
    const auto sliderPattern = PatternUnder(slider, m.sliderSource);
    const Rect scaleView{m.scaleView.x, m.scaleView.y, kMagnifierView, kMagnifierView};
    const Rect sliderView{m.sliderView.x, m.sliderView.y, kMagnifierView, kMagnifierView};

    ASSERT_TRUE(WaitUntil([&] { return desktop_->PickersShown() == 1; }, kStartTimeout))
        << "the program's request brought up no picker";
    ASSERT_TRUE(WaitUntil([&] { return ShowsMessage(WindowImage(dpy_, scale, scaleView)); }))
        << "the view shows no message while the picker is open";
    const Image waiting = Steady(scale, scaleView);

    desktop_->AnswerPicker();
    const Image enlarged = Enlarged(PixelsOf(kMagnifierPatch, kMagnifierPatch, FirstPattern));
    struct View {
        const char* which;
        Window form;
        Rect box;
    };
    for (const View& view : {View{"scale", scale, scaleView}, View{"slider", slider, sliderView}}) {
        SCOPED_TRACE(view.which);
        const Window form = view.form;
        const Rect box = view.box;
        EXPECT_TRUE(WaitUntil([&] { return !(WindowImage(dpy_, form, box) == waiting); }))
            << "the view still says it waits for the picker";
        const Image shown = Steady(form, box);
        EXPECT_TRUE(ShowsMessage(shown)) << "the view shows no message";
        EXPECT_FALSE(shown == enlarged) << "the view shows the screen though the user declined";
    }
    EXPECT_TRUE(Steady(scale, scaleView) == Steady(slider, sliderView)) << "the two views tell different things";
    EXPECT_EQ(desktop_->PickersShown(), 1) << "the program asked again after the user declined";
    EXPECT_FALSE(fs::exists(desktop_->folder() / "home/.local/state/vemto/screen-cast-token"))
        << "a token was kept though the portal gave none";

    // The reading follows the slider: another distance shows another figure, and the same one again
    // the same figure.
    const Image before = Steady(slider, LabelBox(Edge::Up));
    StepSlider(slider, XK_Right);
    EXPECT_FALSE(Steady(slider, LabelBox(Edge::Up)) == before) << "the reading did not change with the distance";
    StepSlider(slider, XK_Left);
    EXPECT_TRUE(Steady(slider, LabelBox(Edge::Up)) == before);
    EXPECT_TRUE(program_->Running());
}

INSTANTIATE_TEST_SUITE_P(Picker, WaylandDeclinedE2e, ::testing::Values(PickerAnswer::kCancel, PickerAnswer::kEnd),
                         [](const auto& info) {
                             return info.param == PickerAnswer::kCancel ? "Cancelled" : "EndedOtherwise";
                         });

}  // namespace
}  // namespace e2e::vemto
