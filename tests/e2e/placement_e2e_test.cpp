// Where the windows really are: the real program under window managers that move its windows, on a
// desktop of two monitors, on a desktop that shrinks, and with a large font setting.
#include "vemto_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>

#include <memory>
#include <optional>

namespace e2e::vemto {
namespace {

// The program's first placement: the scale at the window system's default place (40, 40), the slider
// 75 along and, in EdgeUp, 10 above it.
constexpr Placement kFirstPlacement{40, 40, 115, 30};

// Moves a window the way a tool does (wmctrl): under a manager a _NET_MOVERESIZE_WINDOW request from a
// pager, which the manager carries out; without one the tool moves the window itself.
void MoveLikeATool(XServer& x, XWindow w, int rootX, int rootY) {
    if (x.windowManager() == WindowManager::kNone) {
        XMoveWindow(x.display(), w, rootX, rootY);
        x.Sync();
        return;
    }
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(x.display(), "_NET_MOVERESIZE_WINDOW", False);
    e.xclient.format = 32;
    // x and y given, the window's own gravity, from a pager.
    e.xclient.data.l[0] = (1 << 8) | (1 << 9) | (2 << 12);
    e.xclient.data.l[1] = rootX;
    e.xclient.data.l[2] = rootY;
    XSendEvent(x.display(), x.root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    x.Sync();
}

// What a magnifier's 60 x 60 view shows at the top left (its first pixel), read from the screen.
Rgb ViewCorner(XServer& x, XWindow window, int viewX, int viewY) {
    const Geometry g = x.GeometryOf(window);
    return x.Screenshot(Rect{g.x + viewX, g.y + viewY, 1, 1}).At(0, 0);
}

constexpr Rgb kMagenta{255, 0, 255};
constexpr Rgb kCyan{0, 255, 255};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

// ---- moves by the window manager -------------------------------------------------------------------

class ManagerMoveE2e : public E2eTest, public ::testing::WithParamInterface<WindowManager> {
protected:
    XServer::Options ServerOptions() const override { return {.windowManager = GetParam()}; }
};

TEST_P(ManagerMoveE2e, AfterAMoveByTheManagerTheProgramGoesOnFromTheRealPlace) {
    StartVemto(StartWith(Settings{}));
    Windows w(*x);
    ASSERT_TRUE(w.Find());
    // The windows start where the program puts them, whatever the manager's own placement would be.
    ASSERT_TRUE(w.WaitForLayout(Edge::Up, kFirstPlacement));
    // A move asked while the manager and the program are still placing and focusing the new windows
    // would be taken for part of that and undone: the tool is used once the show is over, as a user would.
    ASSERT_TRUE(w.Settle(kFirstPlacement, w.scale));

    // The scale is where the manager put it (give or take the manager's frame); the slider followed
    // it across the axis, 10 above the scale, and stayed put along it.
    MoveLikeATool(*x, w.scale, 300, 400);
    Placement moved;
    ASSERT_TRUE(WaitUntil([&] {
        moved = w.Read();
        return moved.scaleTop > 300 && moved.sliderTop == moved.scaleTop - 10;
    })) << "got "
        << w.Read();
    EXPECT_EQ(moved.sliderLeft, kFirstPlacement.sliderLeft);

    // Both magnifiers look at the real places: EdgeUp patches centred on (Left + 6, Top + 20) (scale)
    // and (Left + 6, Top + 30) (slider); their upper rows lie above the windows' client areas.
    PatternWindow underScale(*x, moved.scaleLeft - 4, moved.scaleTop + 10, 20, 10, [](int, int) { return kMagenta; });
    PatternWindow underSlider(*x, moved.sliderLeft - 4, moved.sliderTop + 20, 20, 10, [](int, int) { return kCyan; });
    EXPECT_TRUE(WaitUntil([&] { return ViewCorner(*x, w.scale, 3, 40) == kMagenta; })) << "the scale's view";
    EXPECT_TRUE(WaitUntil([&] { return ViewCorner(*x, w.slider, 3, 50) == kCyan; })) << "the slider's view";

    // Right moves the scale one pixel from where it really is. A key that comes before the program has
    // seen its window get the focus is lost (it moves nothing): the key waits until the scale holds the
    // focus, and both windows their new places, without a change, as a user would see them.
    x->Activate(w.scale);
    ASSERT_TRUE(w.Settle(moved, w.scale));
    x->Key(XK_Right);
    EXPECT_TRUE(w.WaitFor({moved.scaleLeft + 1, moved.scaleTop, moved.sliderLeft, moved.sliderTop}));
    // And Down carries the slider along, still 10 above the scale.
    x->Key(XK_Down);
    EXPECT_TRUE(w.WaitFor({moved.scaleLeft + 1, moved.scaleTop + 1, moved.sliderLeft, moved.sliderTop + 1}));
}

INSTANTIATE_TEST_SUITE_P(Managers, ManagerMoveE2e,
                         ::testing::Values(WindowManager::kNone, WindowManager::kOpenbox, WindowManager::kIcewm,
                                           WindowManager::kXfwm4),
                         [](const auto& info) { return std::string(NameOf(info.param)); });

// A panel along the top of the screen, as desktops have: the managers keep windows out of it.
class TopPanel {
public:
    TopPanel(XServer& x, int height) : x_(x) {
        Display* dpy = x.display();
        XSetWindowAttributes attributes{};
        attributes.background_pixel = 0x404040;
        window_ = XCreateWindow(dpy, x.root(), 0, 0, unsigned(x.screenWidth()), unsigned(height), 0, CopyFromParent,
                                InputOutput, CopyFromParent, CWBackPixel, &attributes);
        Atom dock = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_DOCK", False);
        XChangeProperty(dpy, window_, XInternAtom(dpy, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&dock), 1);
        long strut[12] = {0, 0, height, 0, 0, 0, 0, 0, 0, x.screenWidth() - 1, 0, 0};
        XChangeProperty(dpy, window_, XInternAtom(dpy, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(strut), 12);
        XChangeProperty(dpy, window_, XInternAtom(dpy, "_NET_WM_STRUT", False), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(strut), 4);
        XMapWindow(dpy, window_);
        x.Sync();
    }
    ~TopPanel() {
        XDestroyWindow(x_.display(), window_);
        x_.Sync();
    }
    XWindow window() const { return window_; }

private:
    XServer& x_;
    XWindow window_ = 0;
};

class AboutUnderManagerE2e : public ManagerMoveE2e {};

// xfwm4 is left out: it keeps every window out of a panel's strut and refuses to put it back there;
// the program then follows the place it was given (ManagerMoveE2e shows the program going on from it).
class PanelPlacementE2e : public ManagerMoveE2e {};

TEST_P(PanelPlacementE2e, WithAPanelAtTheTopTheWindowsStartWhereTheProgramPutsThem) {
    // 80 pixels: both windows' first places (client tops 53 and 63) lie under it.
    TopPanel panel(*x, 80);
    ASSERT_TRUE(WaitUntil([&] { return x->Viewable(panel.window()); }));
    StartVemto(StartWith(Settings{}));
    Windows w(*x);
    ASSERT_TRUE(w.Find());
    EXPECT_TRUE(w.WaitForLayout(Edge::Up, kFirstPlacement));
}

INSTANTIATE_TEST_SUITE_P(Managers, PanelPlacementE2e, ::testing::Values(WindowManager::kOpenbox, WindowManager::kIcewm),
                         [](const auto& info) { return std::string(NameOf(info.param)); });

// How long the About box is left alone after it opens, while it must stay: longer than the manager
// takes to map it, give it the focus and restack the program's windows.
constexpr auto kAboutLeftAloneFor = 1500ms;

// The About box opened from the scale's menu stays open while the manager maps it and gives it focus
// (xfwm4 focuses a window raised on request: the slider is put back on top without a raise there).
TEST_P(AboutUnderManagerE2e, AboutBoxFromTheScalesMenuStaysOpen) {
    StartVemto(StartWith(Settings{}));
    Windows w(*x);
    ASSERT_TRUE(w.Find());
    ASSERT_TRUE(w.WaitForLayout(Edge::Up, kFirstPlacement));
    const Geometry scale = x->GeometryOf(w.scale);
    const XWindow menu = OpenMenu(*x, [&] { x->Click(scale.x + 300, scale.y + 20, 3); });
    ASSERT_NE(menu, kNoWindow);
    // Rows: flip, turn, settings, help, About (the disabled flip item is skipped).
    ASSERT_TRUE(ChooseItem(*x, menu, 5));
    const XWindow box = x->WaitForMappedForm("AboutBox");
    ASSERT_NE(box, kNoWindow);
    ASSERT_TRUE(WaitUntil([&] { return x->Viewable(box); }));
    EXPECT_TRUE(HoldsStill([&] { return x->Viewable(box); }, kAboutLeftAloneFor)) << "the About box closed by itself";
    // A click on the scale, one of the program's own windows, still closes it.
    x->Click(scale.x + 300, scale.y + 20);
    EXPECT_TRUE(WaitUntil([&] { return !x->Viewable(box); })) << "the About box stayed open";
}

INSTANTIATE_TEST_SUITE_P(Managers, AboutUnderManagerE2e,
                         ::testing::Values(WindowManager::kOpenbox, WindowManager::kIcewm, WindowManager::kXfwm4),
                         [](const auto& info) { return std::string(NameOf(info.param)); });

// ---- the desktop of every monitor ------------------------------------------------------------------

// The X server's monitors, set from the test's own connection (they last as long as it does).
class Monitors {
public:
    explicit Monitors(XServer& x) : x_(x) {}
    // A monitor named `name` at this rectangle; the first one holds the server's one output and is the
    // primary one.
    void Set(const char* name, const Rect& r, bool primary) {
        Display* dpy = x_.display();
        XRRScreenResources* resources = XRRGetScreenResources(dpy, x_.root());
        XRRMonitorInfo* monitor = XRRAllocateMonitor(dpy, primary ? 1 : 0);
        monitor->name = XInternAtom(dpy, name, False);
        monitor->primary = primary;
        monitor->x = r.x;
        monitor->y = r.y;
        monitor->width = r.width;
        monitor->height = r.height;
        monitor->mwidth = r.width / 4;
        monitor->mheight = r.height / 4;
        if (primary) monitor->outputs[0] = resources->outputs[0];
        XRRSetMonitor(dpy, x_.root(), monitor);
        XRRFreeMonitors(monitor);
        XRRFreeScreenResources(resources);
        x_.Sync();
    }
    void Delete(const char* name) {
        XRRDeleteMonitor(x_.display(), x_.root(), XInternAtom(x_.display(), name, False));
        x_.Sync();
    }

private:
    XServer& x_;
};

// 1024 x 768 on the left, 1024 x 600 on the right: below the right one lies a strip no monitor shows.
class TwoMonitorsE2e : public E2eTest {
protected:
    XServer::Options ServerOptions() const override { return {.width = 2048, .height = 768}; }
    void Start(const Settings& settings) {
        monitors.emplace(*x);
        monitors->Set("LEFT", {0, 0, 1024, 768}, true);
        monitors->Set("RIGHT", {1024, 0, 1024, 600}, false);
        StartVemto(StartWith(settings));
        w.emplace(*x);
        ASSERT_TRUE(w->Find());
        ASSERT_TRUE(w->WaitForLayout(Edge::Up, kFirstPlacement));
    }
    // Drags the scale by its bar until its Left and Top are these (the slider follows across).
    void DragScaleTo(int left, int top) {
        const Geometry g = x->GeometryOf(w->scale);
        x->MoveMouse(g.x + 300, g.y + 20);
        x->Press(1);
        x->MoveMouse(left + 4 + 300, top + 23 + 20);
        ASSERT_TRUE(WaitUntil([&] {
            const Placement p = w->Read();
            return p.scaleLeft == left && p.scaleTop == top;
        })) << "got "
            << w->Read();
        x->Release(1);
    }
    void KeyOnScale(unsigned long keysym, Modifier mods = kNone) {
        x->Focus(w->scale);
        x->Key(keysym, mods);
    }
    std::optional<Monitors> monitors;
    std::optional<Windows> w;
};

TEST_F(TwoMonitorsE2e, KeysTakeTheScaleOntoTheSecondMonitorAndClampAtTheDesktopsEdges) {
    Settings s;
    s.fastStep = "9";
    Start(s);
    DragScaleTo(1000, 200);
    const int sliderLeft = w->Read().sliderLeft;
    // 1009, then 1018: 4 past the left monitor's limit (1024 - 10) and 2 short of the right one's
    // (1024 - 4), so the clamp puts it on the right monitor at 1020; then ten more steps. The slider,
    // left behind on the left monitor, comes within the right one's limits with it: to 1020.
    ASSERT_LT(sliderLeft, 1020);
    for (int i = 0; i < 12; ++i) KeyOnScale(XK_Right, kControl);
    ASSERT_TRUE(w->WaitFor({1020 + 10 * 9, 200, 1020, 190}));

    // Its magnifier shows the second monitor's pixels there.
    PatternWindow under(*x, 1110 - 4, 200 + 10, 20, 10, [](int, int) { return kMagenta; });
    EXPECT_TRUE(WaitUntil([&] { return ViewCorner(*x, w->scale, 3, 40) == kMagenta; }));

    // Towards the desktop's right edge the keys stop the scale at its far-end limit, W - 10.
    DragScaleTo(1736, 200);
    for (int i = 0; i < 40; ++i) KeyOnScale(XK_Right, kControl);
    EXPECT_TRUE(w->WaitFor({2048 - 10, 200, 1020, 190}));
}

TEST_F(TwoMonitorsE2e, APatchOverTheStripNoMonitorShowsIsBlackThere) {
    Start({});
    // The scale's patch centred on (1500, 600), the bottom edge of the right monitor.
    DragScaleTo(1500 - 6, 600 - 20);
    // Something is drawn in the strip, which no monitor shows.
    PatternWindow under(*x, 1500 - 10, 590, 20, 20, [](int, int) { return kWhite; });
    const Geometry g = x->GeometryOf(w->scale);
    EXPECT_TRUE(WaitUntil([&] {
        const Image view = x->Screenshot(Rect{g.x + 3, g.y + 40, 60, 60});
        return view.At(30, 0) == kWhite && view.At(30, 29) == kWhite && view.At(30, 30) == kBlack &&
               view.At(30, 59) == kBlack;
    })) << "the view's upper half shows the monitor, its lower half black";
}

TEST_F(TwoMonitorsE2e, WhenTheSecondMonitorGoesBothWindowsComeBackAtOnce) {
    Settings s;
    s.sliderBound = "1";
    Start(s);
    DragScaleTo(1500, 300);
    ASSERT_TRUE(w->WaitFor({1500, 300, 1575, 290}));
    monitors->Delete("RIGHT");
    // EdgeUp on 1024 x 768: Left at most W - 10 for both windows; no key pressed. The slider is bound to
    // the zero: the pair moves as one, the slider to 1014 and the scale 75 before it.
    EXPECT_TRUE(w->WaitFor({1024 - 10 - 75, 300, 1024 - 10, 290}));
}

// ---- a large font setting ------------------------------------------------------------------------

class FontDpiE2e : public E2eTest {
protected:
    // The settings dialog's whole client area as it shows at this Xft.dpi.
    Image DialogAt(int dpi) {
        const std::string resources = "Xft.dpi:\t" + std::to_string(dpi) + "\n";
        XChangeProperty(x->display(), x->root(), XInternAtom(x->display(), "RESOURCE_MANAGER", False), XA_STRING, 8,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(resources.data()),
                        int(resources.size()));
        x->Sync();
        StartVemto(StartWith(Settings{}));
        Windows w(*x);
        if (!w.Find()) return {};
        const Geometry scale = x->GeometryOf(w.scale);
        const XWindow menu = OpenMenu(*x, [&] { x->Click(scale.x + 300, scale.y + 20, 3); });
        if (menu == kNoWindow || !ChooseItem(*x, menu, 3)) return {};
        const XWindow dialog = x->WaitForMappedForm("Form3");
        if (dialog == kNoWindow) return {};
        // The dialog takes the keyboard focus (its focused control shows it), then holds still.
        EXPECT_TRUE(WaitUntil([&] { return x->HasInputFocus(dialog); })) << "the dialog never took the focus";
        const auto settled = WaitUntilSteady([&] { return x->ScreenshotOf(dialog); }, kScreenStillFor);
        if (!settled) {
            ADD_FAILURE() << "the dialog kept changing";
            return {};
        }
        const Image& shot = *settled;
        int dark = 0;
        int light = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int px = 0; px < shot.width(); ++px) {
                const Rgb c = shot.At(px, y);
                if (c.r < 80 && c.g < 80 && c.b < 80) ++dark;
                if (c.r > 150 && c.g > 150 && c.b > 150) ++light;
            }
        // Painted: mostly the light face colour, with texts on it.
        EXPECT_TRUE(light > shot.width() * shot.height() / 2 && dark > 500) << "the dialog is not painted";
        vemto.reset();
        return shot;
    }
};

TEST_F(FontDpiE2e, TheSettingsDialogAtXftDpi192LooksExactlyAsAt96) {
    const Image normal = DialogAt(96);
    ASSERT_EQ(normal.width(), 354);
    ASSERT_EQ(normal.height(), 264);
    const Image large = DialogAt(192);
    ASSERT_EQ(large.width(), 354);
    ASSERT_EQ(large.height(), 264);
    int differ = 0;
    for (int y = 0; y < 264; ++y)
        for (int px = 0; px < 354; ++px)
            if (!(normal.At(px, y) == large.At(px, y))) ++differ;
    EXPECT_EQ(differ, 0) << "pixels of the dialog that change with the font setting";
}

}  // namespace
}  // namespace e2e::vemto
