// Shared helpers for the end-to-end tests of the scale and slider windows: a settings file to start
// from, the two windows' positions in the program's own coordinates, the outline of each
// orientation as probe points, and opening a popup menu and waiting until it is ready for keys.
//
// Include after harness.h, and before <X11/Xlib.h> (this header needs no Xlib names).
#pragma once

#include "../common/settings_bytes.h"
#include "harness.h"

#include <algorithm>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace e2e {
// The settings file to start from: Settings{.restore = "3"}.Bytes().
using Settings = vemto_tests::SettingsValues;
}  // namespace e2e

namespace e2e::vemto {

// Options that start the program from these settings.
inline Program::Options StartWith(const Settings& settings) {
    Program::Options o;
    o.settings = settings.Bytes();
    return o;
}

// Rows of the two popup menus as the keyboard reaches them with Down from a freshly opened menu
// (separators and disabled items are skipped). Tray menu: Settings, Help, About, Hide/Show, Close.
inline constexpr int kTraySettings = 1;
inline constexpr int kTrayAbout = 3;
inline constexpr int kTrayHideShow = 4;
inline constexpr int kTrayClose = 5;
// Context menu in a lying orientation (the horizontal flip disabled there): flip vertically, turn
// perpendicular, Settings, Help, About, Hide, Close.
inline constexpr int kContextFirstFlip = 1;
inline constexpr int kContextPerpendicular = 2;
inline constexpr int kContextHide = 6;
inline constexpr int kContextClose = 7;

enum class Edge { Up = 1, Down = 2, Right = 3, Left = 4 };
inline bool Horizontal(Edge e) { return e == Edge::Up || e == Edge::Down; }
inline const char* Name(Edge e) {
    switch (e) {
        case Edge::Up: return "EdgeUp";
        case Edge::Down: return "EdgeDown";
        case Edge::Right: return "EdgeRight";
        case Edge::Left: return "EdgeLeft";
    }
    return "?";
}

// Both windows' Left and Top as the program counts them (outer corner = client area - (4, 23)).
struct Placement {
    int scaleLeft = 0, scaleTop = 0, sliderLeft = 0, sliderTop = 0;
    friend bool operator==(const Placement&, const Placement&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Placement& p) {
        return os << "scale (" << p.scaleLeft << ", " << p.scaleTop << "), slider (" << p.sliderLeft << ", "
                  << p.sliderTop << ")";
    }
};

// Client points that lie inside and outside the scale's outline in each orientation: the bar along
// the graduated edge and the box beside the zero, against the places where the other orientations
// have them.
struct Probe {
    int x, y;
    bool inside;
};
inline std::vector<Probe> ScaleOutlineProbes(Edge e) {
    switch (e) {
        case Edge::Up: return {{300, 10, true}, {30, 100, true}, {300, 100, false}, {100, 60, false}};
        case Edge::Down: return {{300, 100, true}, {30, 20, true}, {300, 10, false}, {100, 60, false}};
        case Edge::Right: return {{100, 300, true}, {30, 30, true}, {30, 300, false}, {140, 300, false}};
        case Edge::Left: return {{50, 300, true}, {120, 30, true}, {10, 300, false}, {120, 300, false}};
    }
    return {};
}

// The scale window's client size: 500 (or 1024) by 131 lying, 157 by 400 standing.
inline Rect ScaleClientSize(Edge e, bool fullLength = false) {
    if (Horizontal(e)) return {0, 0, fullLength ? 1024 : 500, 131};
    return {0, 0, 157, 400};
}

// How long, once windows are shown, the focus and both windows' places must stay the same before a
// test takes the show as over. A show starts a short exchange between the program and a window
// manager: the manager places each window and may focus it as it maps it; the program puts back a
// window the manager placed elsewhere (for half a second after the map, then it looks once more
// where the window stands), and for a quarter of a second after an activation it asks again for the
// window it chose (then it looks once more where the focus ended). A move or a focus change a test
// made during that exchange would be taken for the manager's and undone; no user acts that fast. A
// full second with nothing changing outlasts the exchange, and leaves the program's last looks half a
// second and more to come late on a machine busy with other work.
inline constexpr Duration kShowSettlesFor = 1000ms;

class Windows {
public:
    explicit Windows(XServer& x) : x_(x) {}

    // Waits for both windows to be on the screen; false if they never come.
    bool Find() {
        scale = x_.WaitForMappedForm("Form1");
        slider = x_.WaitForMappedForm("Form2");
        return scale != kNoWindow && slider != kNoWindow;
    }

    Placement Read() {
        const Geometry s = x_.GeometryOf(scale), t = x_.GeometryOf(slider);
        return {ProgramLeft(s), ProgramTop(s), ProgramLeft(t), ProgramTop(t)};
    }

    // Whether the scale shows orientation e: its client size and its outline.
    bool ShowsOrientation(Edge e, bool fullLength = false) {
        const Geometry g = x_.GeometryOf(scale);
        const Rect size = ScaleClientSize(e, fullLength);
        if (g.width != size.width || g.height != size.height) return false;
        const auto probes = ScaleOutlineProbes(e);
        return std::all_of(probes.begin(), probes.end(),
                           [&](const Probe& p) { return x_.InShape(scale, p.x, p.y) == p.inside; });
    }

    // Waits until the windows stand at `want`; on timeout a failure shows where they are.
    ::testing::AssertionResult WaitFor(const Placement& want, Duration timeout = kDefaultTimeout) {
        Placement got;
        if (WaitUntil([&] { return (got = Read()) == want; }, timeout)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "want " << want << ", got " << got;
    }

    // Waits until the scale shows orientation e and both windows stand at `want`.
    ::testing::AssertionResult WaitForLayout(Edge e, const Placement& want, bool fullLength = false) {
        Placement got;
        bool shape = false;
        if (WaitUntil([&] { return (shape = ShowsOrientation(e, fullLength)) && (got = Read()) == want; }))
            return ::testing::AssertionSuccess();
        const Geometry g = x_.GeometryOf(scale);
        return ::testing::AssertionFailure()
               << Name(e) << ": outline " << (shape ? "right" : "wrong") << ", scale client " << g.width << "x"
               << g.height << "; want " << want << ", got " << Read();
    }

    // Waits until both windows stand at `want` and `focused` holds the input focus, with the places
    // and the focus unchanged for kShowSettlesFor (see there).
    ::testing::AssertionResult Settle(const Placement& want, XWindow focused);

    XWindow scale = kNoWindow;
    XWindow slider = kNoWindow;

private:
    XServer& x_;
};

// Tests that start the program in EdgeUp (the default settings, or `settings`, through `launcher`'s
// words if any) and wait until both windows stand where it first puts them: the scale's Left and Top
// are then in L and T.
class StartedRulerE2e : public E2eTest {
protected:
    void Start(const Settings& settings = {}, const std::vector<std::string>& launcher = {}) {
        Program::Options options = StartWith(settings);
        options.launcher = launcher;
        StartVemto(options);
        w.emplace(*x);
        ASSERT_TRUE(w->Find());
        ASSERT_TRUE(WaitUntil([&] { return w->ShowsOrientation(Edge::Up); }));
        const Placement p = w->Read();
        L = p.scaleLeft;
        T = p.scaleTop;
        ASSERT_TRUE(w->WaitForLayout(Edge::Up, {L, T, L + 75, T - 10}));
    }

    // Root position of a client point of the scale window.
    std::pair<int, int> OnScale(int clientX, int clientY) const {
        const Geometry g = x->GeometryOf(w->scale);
        return {g.x + clientX, g.y + clientY};
    }

    // The scale magnifier's 20 x 20 patch, around (6, 20) from the scale's outer corner, and the
    // 60 x 60 view that shows it.
    Rect ScalePatch() const { return {L + 6 - 10, T + 20 - 10, 20, 20}; }
    Rect ScaleView() const {
        const Geometry g = x->GeometryOf(w->scale);
        return {g.x + 3, g.y + 40, 60, 60};
    }

    std::optional<Windows> w;
    int L = 0, T = 0;
};

}  // namespace e2e::vemto

namespace e2e::vemto {

// Runs `open` (a click that should open a popup menu) and waits until a new popup menu window is on
// the screen, painted and holding the keyboard, so that keys sent next reach the menu. Returns it, or
// kNoWindow.
XWindow OpenMenu(XServer& x, const std::function<void()>& open);

// Where each magnifier of an orientation reads and draws: its source point (from the window's
// outer corner) and its view (client coordinates), as the layout puts them.
struct Spot {
    int x, y;
};
struct Magnifiers {
    Spot scaleSource, scaleView, sliderSource, sliderView;
};
inline Magnifiers MagnifiersOf(Edge e) {
    switch (e) {
        case Edge::Up: return {{6, 20}, {3, 40}, {6, 30}, {3, 50}};
        case Edge::Down: return {{6, 149}, {3, 23}, {6, 149}, {3, 23}};
        case Edge::Right: return {{130, 23}, {23, 3}, {130, 23}, {23, 3}};
        case Edge::Left: return {{31, 23}, {70, 3}, {11, 23}, {50, 3}};
    }
    return {};
}

// A magnifier reads a patch of 2 x kMagnifierRadius pixels around its source point and shows it three
// times enlarged, in a view of kMagnifierView pixels.
inline constexpr int kMagnifierRadius = 10;
inline constexpr int kMagnifierPatch = 2 * kMagnifierRadius;
inline constexpr int kMagnifierView = 3 * kMagnifierPatch;
// The patch a magnifier reads around the screen point (x, y), kept on a screen of width x height.
inline Rect MagnifierPatch(int x, int y, int width, int height) {
    const int cx = std::clamp(x, kMagnifierRadius, width - kMagnifierRadius);
    const int cy = std::clamp(y, kMagnifierRadius, height - kMagnifierRadius);
    return {cx - kMagnifierRadius, cy - kMagnifierRadius, kMagnifierPatch, kMagnifierPatch};
}

// Where the visible reading label starts, in the slider's client area, and a box that holds any
// short reading without touching the view or the outline's rounded corners.
inline Rect LabelBox(Edge e) {
    switch (e) {
        case Edge::Up: return {28, 112, 32, 15};
        case Edge::Down: return {28, 8, 32, 15};
        case Edge::Right: return {0, 32, 21, 15};
        case Edge::Left: return {112, 32, 21, 15};
    }
    return {};
}

// What a magnifier's view shows of a patch: each pixel a 3 x 3 block.
Image Enlarged(const Image& patch);
// Two patterns with a different colour in every pixel of a 20 x 20 patch, and different from each other.
inline Rgb FirstPattern(int x, int y) { return {std::uint8_t(8 + 12 * x), std::uint8_t(8 + 12 * y), 77}; }
inline Rgb SecondPattern(int x, int y) { return {201, std::uint8_t(250 - 12 * y), std::uint8_t(250 - 12 * x)}; }

// Sends `downs` presses of Down, then Return, to the open menu, and waits until it is gone.
bool ChooseItem(XServer& x, XWindow menu, int downs);

// Opens the tray menu with a right click on the icon and chooses the item `row` rows down.
bool ChooseInTrayMenu(XServer& x, int row);

}  // namespace e2e::vemto
