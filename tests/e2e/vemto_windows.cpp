#include "vemto_windows.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <chrono>
#include <optional>

namespace e2e::vemto {

namespace {

// Popup menus are override-redirect windows straight under the root that are none of the program's
// forms; a tooltip (the tray icon's, say) is one too, but only one line of text high.
constexpr int kMenuMinimumHeight = 40;

std::set<XWindow> ViewableMenus(XServer& x) {
    std::set<XWindow> out;
    Display* dpy = x.display();
    ::Window rootReturn = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(dpy, x.root(), &rootReturn, &parent, &children, &n)) return out;
    for (unsigned i = 0; i < n; ++i) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(dpy, children[i], &a)) continue;
        if (a.map_state != IsViewable || !a.override_redirect || a.height < kMenuMinimumHeight) continue;
        if (x.StringProperty(children[i], "_VEMTO_FORM")) continue;
        out.insert(children[i]);
    }
    if (children != nullptr) XFree(children);
    return out;
}

// A menu is painted when its picture is no longer one flat colour.
bool Painted(XServer& x, XWindow w) {
    const Image shot = x.ScreenshotOf(w);
    return shot.width() > 0 && shot.Count(shot.At(shot.width() / 2, shot.height() / 2)) < shot.width() * shot.height();
}

}  // namespace

::testing::AssertionResult Windows::Settle(const Placement& want, XWindow focused) {
    Placement places;
    XWindow focus = kNoWindow;
    // The focus window while the state is the wanted one (a move within `focused` is a change too).
    std::optional<XWindow> held;
    auto since = std::chrono::steady_clock::now();
    const bool settled = WaitUntil(
        [&] {
            places = Read();
            focus = x_.FocusWindow();
            const auto t = std::chrono::steady_clock::now();
            const bool wanted = places == want && x_.HasInputFocus(focused);
            if (!wanted || held != focus) {
                held = wanted ? std::optional<XWindow>(focus) : std::nullopt;
                since = t;
                return false;
            }
            return t - since >= kShowSettlesFor;
        },
        kShowSettlesFor + kDefaultTimeout);
    if (settled) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "want " << want << " with the focus on 0x" << std::hex << focused << " for "
                                         << std::dec << kShowSettlesFor.count() << " ms; got " << places
                                         << " with the focus on 0x" << std::hex << focus;
}

XWindow OpenMenu(XServer& x, const std::function<void()>& open) {
    const std::set<XWindow> before = ViewableMenus(x);
    open();
    XWindow menu = kNoWindow;
    WaitUntil([&] {
        for (XWindow w : ViewableMenus(x))
            if (!before.contains(w)) menu = w;
        return menu != kNoWindow && Painted(x, menu);
    });
    // The menu takes the keyboard a moment after it shows: keys pressed before would go to the
    // focused window (and move the scale).
    if (menu != kNoWindow) WaitUntil([&] { return x.KeyboardGrabbedElsewhere(); });
    return menu;
}

bool ChooseItem(XServer& x, XWindow menu, int downs) {
    for (int i = 0; i < downs; ++i) x.Key(XK_Down);
    x.Key(XK_Return);
    return WaitUntil([&] { return !x.Exists(menu) || !x.Viewable(menu); });
}

Image Enlarged(const Image& patch) {
    Image out(patch.width() * 3, patch.height() * 3);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) out.Set(x, y, patch.At(x / 3, y / 3));
    return out;
}

bool ChooseInTrayMenu(XServer& x, int row) {
    const XWindow menu = OpenMenu(x, [&] { x.ClickTrayIcon(3); });
    return menu != kNoWindow && ChooseItem(x, menu, row);
}

}  // namespace e2e::vemto
