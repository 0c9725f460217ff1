// What the end-to-end tests expect of Vemto's windows, worked out here from the program's published
// tables rather than taken from its code: the outlines of both windows per orientation, their pixel
// raster, where the layout puts the two windows, the settings file's bytes, the graduation's ticks and
// a few digit glyphs. Plus the few ways of reading the program back that several tests share (its
// windows' shapes as pixel masks, message boxes, a window manager's close request).
//
// Coordinates: "window" coordinates are the program's own (origin at its virtual outer corner, the
// client area at ClientOffset (4, 23)); "client" coordinates are those of the native X window.
#pragma once

#include "../common/settings_bytes.h"
#include "harness.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace e2e {
// The settings file to start from: Settings{.restore = "3"}.Bytes().
using Settings = vemto_tests::SettingsValues;
}  // namespace e2e

namespace e2e::expect {

enum Orientation : int { kEdgeUp = 1, kEdgeDown = 2, kEdgeRight = 3, kEdgeLeft = 4 };
const char* OrientationName(int o);
inline bool Horizontal(int o) { return o == kEdgeUp || o == kEdgeDown; }

struct Point {
    int x = 0, y = 0;
};

// The outlines as the program's tables give them, in window coordinates.
const std::vector<Point>& ScaleOutline(int orientation);   // 20 points
const std::vector<Point>& SliderOutline(int orientation);  // 28 points

// A set of pixels over a width x height area.
class Mask {
public:
    Mask() = default;
    Mask(int width, int height) : width_(width), height_(height), bits_(size_t(width) * size_t(height), 0) {}
    int width() const { return width_; }
    int height() const { return height_; }
    bool At(int x, int y) const {
        return x >= 0 && y >= 0 && x < width_ && y < height_ && bits_[size_t(y) * size_t(width_) + size_t(x)] != 0;
    }
    void Set(int x, int y, bool on = true) {
        if (x >= 0 && y >= 0 && x < width_ && y < height_) bits_[size_t(y) * size_t(width_) + size_t(x)] = on;
    }
    int Count() const;
    bool operator==(const Mask& o) const = default;

private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> bits_;
};

// The pixels of a client area width x height that a window outline leaves visible: a pixel belongs
// when its centre lies inside the polygon under the even-odd rule, a centre exactly on an edge
// counting as inside. The outline is in window coordinates and is moved by -ClientOffset.
Mask RasterOutline(const std::vector<Point>& windowOutline, int clientWidth, int clientHeight);

// The window's bounding shape as read back from the X server, clipped to its own rectangle.
Mask ShapeMask(XServer& x, XWindow w);

// "" when equal, else how many pixels differ and where the first few are.
std::string MaskDifference(const Mask& expected, const Mask& actual);

// --- Layout --------------------------------------------------------------------------------------

// The scale window's client size: 500 or 1024 x 131 horizontal, 157 x 400 vertical.
int ScaleClientWidth(int orientation, bool fullLength);
int ScaleClientHeight(int orientation);
// The slider window's client origin minus the scale window's, after the first layout (from no
// orientation): (75, -10), (75, 0), (0, 75), (20, 75).
Point FirstSliderOffset(int orientation);
// The smallest slider client area that holds every slider outline (139 x 157 of the window).
inline constexpr int kSliderMinClientWidth = 139 - kClientOffsetX;
inline constexpr int kSliderMinClientHeight = 157 - kClientOffsetY;

struct Layout {
    XWindow scale = kNoWindow;
    XWindow slider = kNoWindow;
    Geometry scaleGeometry;
    Geometry sliderGeometry;
};

// What is wrong with the two windows' layout for `orientation` right now; "" when all holds: both
// windows viewable, the scale's client size, the slider's place beside it, both shapes pixel-exact.
std::string LayoutProblems(XServer& x, int orientation, bool fullLength, Layout* out = nullptr);
// Waits until LayoutProblems is empty; the problems of the last look on timeout.
::testing::AssertionResult WaitForLayout(XServer& x, int orientation, bool fullLength, Layout* out = nullptr,
                                         Duration timeout = kDefaultTimeout);

// --- Settings file -------------------------------------------------------------------------------

// The default file, byte for byte (57 bytes).
extern const std::string kDefaultSettingsFile;

// The program's start options, built by chained calls:
//   Start(bytes).Unprivileged().FolderWritable(false)
class Start {
public:
    Start() = default;
    explicit Start(std::string settings) { options_.settings = std::move(settings); }
    Start& Env(std::vector<std::string> env) {
        options_.env = std::move(env);
        return *this;
    }
    Start& Unprivileged() {
        options_.unprivileged = true;
        return *this;
    }
    Start& FolderWritable(bool on) {
        options_.folderWritable = on;
        return *this;
    }
    Start& SettingsWritable(bool on) {
        options_.settingsWritable = on;
        return *this;
    }
    operator const Program::Options&() const { return options_; }

private:
    Program::Options options_;
};

// --- Windows of the program ----------------------------------------------------------------------

// The viewable top-level windows whose title begins with `prefix`.
std::vector<XWindow> WindowsTitled(XServer& x, const std::string& prefix);
// The program's information box: its caption is "Information" (the toolkit may add the program's
// name after it). kNoWindow on timeout.
XWindow WaitForMessageBox(XServer& x, Duration timeout = kDefaultTimeout);
// Dismisses a message box with Return, as the user would, and waits until it is gone.
bool DismissMessageBox(XServer& x, XWindow box, Duration timeout = kDefaultTimeout);
// What a window manager sends when the user closes a window: WM_PROTOCOLS / WM_DELETE_WINDOW.
void SendCloseRequest(XServer& x, XWindow w);
// The window's _NET_WM_ICON images as (width, height, ARGB pixels).
struct IconImage {
    int width = 0, height = 0;
    std::vector<std::uint32_t> argb;
};
std::vector<IconImage> WindowIcons(XServer& x, XWindow w);

// --- Scale pictures ------------------------------------------------------------------------------

inline constexpr Rgb kYellow{255, 255, 0};
inline constexpr Rgb kBlack{0, 0, 0};
// The darkest shade of the graduation: pure black in the horizontal pictures, (4, 1, 0) in the
// vertical ones.
Rgb Darkest(int orientation);
// The 16 shades from the background (level 0) to the darkest (level 15).
Rgb Shade(int level, int orientation);
// Length of the tick at position i along the scale (0 for odd positions): 25, 15 or 10.
int TickLength(int i);
// Where position i along the scale and depth d across it (0 on the graduated edge) lie in the
// scale window's client area.
Point ScaleClientPoint(int orientation, int i, int d);
// Shade levels of a digit glyph: 7 rows, each `width` levels (0..15). Only the digits the tests
// look at: 0, 1, 2, 4, 5.
struct Glyph {
    int width = 0;
    std::array<const char*, 7> rows{};
};
Glyph DigitGlyph(int digit);
// The zero-line marker colours at depths 1..5 in the contrast style (white, then three colours in
// the orientation's order, then white).
std::array<Rgb, 5> MarkerColours(int orientation);
// Client rectangle of the scale magnifier's 60 x 60 view, and of the label "0" (its designed top-left
// corner with room for the digit in the toolkit's font).
Rect ScaleViewRect(int orientation);
Rect ScaleZeroLabelRect(int orientation);

}  // namespace e2e::expect
