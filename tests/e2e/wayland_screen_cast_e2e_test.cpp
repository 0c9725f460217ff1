// The magnifiers on a Wayland desktop: mutter with a rootless XWayland, whose root window an X
// client cannot read. Both views must show, three times enlarged, a patch of known pixels that
// mutter composes onto its monitor (a window of ours through XWayland, above the ruler), in each
// orientation, and follow it when it changes: the pixels come through the portal's screen cast.
#include "vemto_windows.h"
// After the harness's headers: Xlib's macros would break GoogleTest's.
#include "harness_wayland.h"

#include <X11/Xutil.h>

#include <fstream>

namespace e2e::vemto {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kRadius = 10;
constexpr int kPatch = 2 * kRadius;
constexpr int kView = 60;

using Point = Spot;

Image PatternImage(const PatternWindow::PixelFn& pixel) {
    Image image(kPatch, kPatch);
    for (int y = 0; y < kPatch; ++y)
        for (int x = 0; x < kPatch; ++x) image.Set(x, y, pixel(x, y));
    return image;
}

// A window of given pixels on XWayland, placed exactly and above every other (override-redirect).
class KnownPixels {
public:
    KnownPixels(Display* dpy, int x, int y, const PatternWindow::PixelFn& pixel) : dpy_(dpy) {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        window_ = XCreateWindow(dpy_, DefaultRootWindow(dpy_), x, y, kPatch, kPatch, 0, CopyFromParent, InputOutput,
                                CopyFromParent, CWOverrideRedirect, &attributes);
        SetPattern(pixel);
        XMapRaised(dpy_, window_);
        XSync(dpy_, False);
    }
    ~KnownPixels() {
        XDestroyWindow(dpy_, window_);
        XSync(dpy_, False);
    }
    KnownPixels(const KnownPixels&) = delete;
    KnownPixels& operator=(const KnownPixels&) = delete;

    void SetPattern(const PatternWindow::PixelFn& pixel) {
        const int screen = DefaultScreen(dpy_);
        const Pixmap pixmap =
            XCreatePixmap(dpy_, window_, kPatch, kPatch, unsigned(DefaultDepth(dpy_, screen)));
        const GC gc = XCreateGC(dpy_, pixmap, 0, nullptr);
        for (int y = 0; y < kPatch; ++y) {
            for (int x = 0; x < kPatch; ++x) {
                const Rgb c = pixel(x, y);
                XSetForeground(dpy_, gc, (unsigned long)(c.r) << 16 | (unsigned long)(c.g) << 8 | c.b);
                XDrawPoint(dpy_, pixmap, gc, x, y);
            }
        }
        XFreeGC(dpy_, gc);
        XSetWindowBackgroundPixmap(dpy_, window_, pixmap);
        XFreePixmap(dpy_, pixmap);
        XClearWindow(dpy_, window_);
        XSync(dpy_, False);
    }

private:
    Display* dpy_;
    Window window_ = 0;
};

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
        if (HasFailure()) {
            std::ifstream in(desktop_->folder() / "program.log");
            std::cerr << "--- program.log\n" << in.rdbuf() << '\n' << desktop_->Logs();
        }
        program_.reset();
        desktop_.reset();
    }

    // The program's form window, once it is viewable; 0 when it does not come.
    Window Form(const std::string& name) {
        const Atom property = XInternAtom(dpy_, "_VEMTO_FORM", False);
        Window found = 0;
        WaitUntil(
            [&] {
                Window root = 0, parent = 0, *children = nullptr;
                unsigned count = 0;
                if (!XQueryTree(dpy_, DefaultRootWindow(dpy_), &root, &parent, &children, &count)) return false;
                for (unsigned i = 0; i < count && found == 0; ++i) {
                    Atom type = 0;
                    int format = 0;
                    unsigned long items = 0, after = 0;
                    unsigned char* value = nullptr;
                    if (XGetWindowProperty(dpy_, children[i], property, 0, 64, False, AnyPropertyType, &type, &format,
                                           &items, &after, &value) == Success &&
                        value != nullptr) {
                        if (std::string(reinterpret_cast<char*>(value), items) == name) found = children[i];
                        XFree(value);
                    }
                }
                if (children != nullptr) XFree(children);
                XWindowAttributes a{};
                return found != 0 && XGetWindowAttributes(dpy_, found, &a) && a.map_state == IsViewable;
            },
            kStartTimeout);
        return found;
    }

    // Where the window's client area stands on the screen.
    Point Origin(Window w) {
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(dpy_, w, DefaultRootWindow(dpy_), 0, 0, &x, &y, &child);
        return {x, y};
    }

    // What the window itself shows in a rectangle of its client area (XWayland reads its own windows).
    Image WindowImage(Window w, Point at) {
        Image image(kView, kView);
        XImage* x = XGetImage(dpy_, w, at.x, at.y, kView, kView, AllPlanes, ZPixmap);
        if (x == nullptr) return {};
        for (int y = 0; y < kView; ++y) {
            for (int xx = 0; xx < kView; ++xx) {
                const unsigned long p = XGetPixel(x, xx, y);
                image.Set(xx, y, Rgb{uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
            }
        }
        XDestroyImage(x);
        return image;
    }

    void CheckMagnifier(const char* which, Window form, Point source, Point view) {
        SCOPED_TRACE(which);
        const Point origin = Origin(form);
        const int sx = std::clamp(origin.x - kClientOffsetX + source.x, kRadius, kWidth - kRadius);
        const int sy = std::clamp(origin.y - kClientOffsetY + source.y, kRadius, kHeight - kRadius);
        KnownPixels pattern(dpy_, sx - kRadius, sy - kRadius, FirstPattern);
        Image shown;
        EXPECT_TRUE(WaitUntil([&] { return (shown = WindowImage(form, view)) == Enlarged(PatternImage(FirstPattern)); }))
            << "the view does not show the patch at " << sx - kRadius << ", " << sy - kRadius << " enlarged";
        pattern.SetPattern(SecondPattern);
        EXPECT_TRUE(WaitUntil([&] { return (shown = WindowImage(form, view)) == Enlarged(PatternImage(SecondPattern)); }))
            << "the view does not follow the changed patch";
    }

    std::unique_ptr<WaylandDesktop> desktop_;
    Display* dpy_ = nullptr;
    std::unique_ptr<Process> program_;
};

TEST_P(WaylandScreenCastE2e, ViewsShowThePatchesThroughTheScreenCast) {
    const Window scale = Form("Form1");
    const Window slider = Form("Form2");
    ASSERT_NE(scale, 0u) << "the scale window did not come";
    ASSERT_NE(slider, 0u) << "the slider window did not come";
    const Magnifiers m = MagnifiersOf(GetParam());
    CheckMagnifier("scale", scale, m.scaleSource, m.scaleView);
    CheckMagnifier("slider", slider, m.sliderSource, m.sliderView);
    EXPECT_TRUE(program_->Running());
}

INSTANTIATE_TEST_SUITE_P(Orientation, WaylandScreenCastE2e,
                         ::testing::Values(Edge::Up, Edge::Down, Edge::Right, Edge::Left),
                         [](const auto& info) { return std::string(Name(info.param)); });

}  // namespace
}  // namespace e2e::vemto
