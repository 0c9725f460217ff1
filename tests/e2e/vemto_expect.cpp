#include "vemto_expect.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <stdexcept>

namespace e2e::expect {

namespace {

// The designed outlines (window coordinates, one row per point), kept apart from the program's own
// tables: the shapes the X server reports must be exactly their even-odd raster.
const std::array<std::vector<Point>, 5> kScaleOutlines = {{
    {},
    {{4, 23},   {1028, 23}, {1028, 72}, {70, 72}, {70, 140}, {69, 141}, {69, 142}, {68, 143}, {67, 144}, {66, 145},
     {65, 145}, {64, 146},  {10, 146},  {9, 145}, {8, 145},  {7, 144},  {6, 143},  {5, 142},  {5, 141},  {4, 140}},
    {{4, 29},  {5, 28},  {5, 27},  {6, 26},  {7, 25},  {8, 24},  {9, 24},  {10, 23},   {64, 23},    {65, 24},
     {66, 24}, {67, 25}, {68, 26}, {69, 27}, {69, 28}, {70, 29}, {70, 97}, {1028, 97}, {1028, 146}, {4, 146}},
    {{4, 29},   {5, 28},  {5, 27},  {6, 26}, {7, 25}, {8, 24}, {9, 24}, {10, 23}, {127, 23}, {127, 768},
     {78, 768}, {78, 89}, {10, 89}, {9, 88}, {8, 88}, {7, 87}, {6, 86}, {5, 85},  {5, 84},   {4, 83}},
    {{34, 23},  {151, 23}, {152, 24}, {153, 24}, {154, 25}, {155, 26}, {157, 27}, {156, 28}, {157, 29}, {157, 83},
     {156, 82}, {156, 85}, {155, 86}, {154, 87}, {153, 88}, {152, 88}, {151, 89}, {83, 89},  {83, 772}, {34, 772}},
}};

const std::array<std::vector<Point>, 5> kSliderOutlines = {{
    {},
    {{4, 23},   {5, 23},  {5, 34},   {24, 63},  {64, 63},  {65, 64},  {66, 64},  {67, 65},  {68, 66},  {69, 67},
     {69, 68},  {70, 69}, {70, 150}, {69, 151}, {69, 152}, {68, 153}, {67, 154}, {66, 155}, {65, 155}, {64, 156},
     {10, 156}, {9, 155}, {8, 155},  {7, 154},  {6, 153},  {5, 152},  {5, 151},  {4, 150}},
    {{4, 29},   {5, 28},   {5, 27},   {6, 26},   {7, 25},   {8, 24},  {9, 24},   {10, 23},  {64, 23},  {65, 24},
     {66, 24},  {67, 25},  {68, 26},  {69, 27},  {69, 28},  {70, 29}, {70, 110}, {69, 111}, {69, 112}, {68, 113},
     {67, 114}, {66, 115}, {65, 115}, {64, 116}, {24, 116}, {5, 144}, {5, 156},  {4, 156}},
    {{4, 29},   {5, 28},  {5, 27},  {6, 26},  {7, 25},  {8, 24},  {9, 24},  {10, 23}, {137, 23}, {138, 24},
     {125, 24}, {97, 43}, {97, 83}, {96, 84}, {96, 85}, {95, 86}, {94, 87}, {93, 88}, {92, 88},  {91, 89},
     {10, 89},  {9, 88},  {8, 88},  {7, 87},  {6, 86},  {5, 85},  {5, 84},  {4, 83}},
    {{4, 23},   {131, 23}, {132, 24}, {133, 24}, {134, 25}, {135, 26}, {136, 27}, {136, 28}, {137, 29}, {137, 83},
     {136, 84}, {136, 85}, {135, 86}, {134, 87}, {133, 88}, {132, 88}, {131, 89}, {50, 89},  {49, 88},  {48, 88},
     {47, 87},  {46, 86},  {45, 85},  {45, 84},  {44, 83},  {44, 43},  {16, 24},  {4, 24}},
}};

void CheckOrientation(int o) {
    if (o < kEdgeUp || o > kEdgeLeft) throw std::invalid_argument("orientation " + std::to_string(o));
}

// Compares num1/den1 with num2/den2 (den > 0) without rounding.
int CompareFractions(std::int64_t num1, std::int64_t den1, std::int64_t num2, std::int64_t den2) {
    const std::int64_t a = num1 * den2, b = num2 * den1;
    return a < b ? -1 : a > b ? 1 : 0;
}

}  // namespace

const char* OrientationName(int o) {
    switch (o) {
        case kEdgeUp: return "EdgeUp";
        case kEdgeDown: return "EdgeDown";
        case kEdgeRight: return "EdgeRight";
        case kEdgeLeft: return "EdgeLeft";
        default: return "none";
    }
}

const std::vector<Point>& ScaleOutline(int o) {
    CheckOrientation(o);
    return kScaleOutlines[size_t(o)];
}

const std::vector<Point>& SliderOutline(int o) {
    CheckOrientation(o);
    return kSliderOutlines[size_t(o)];
}

int Mask::Count() const { return int(std::count(bits_.begin(), bits_.end(), 1)); }

Mask RasterOutline(const std::vector<Point>& outline, int width, int height) {
    Mask mask(width, height);
    const size_t n = outline.size();
    for (int cy = 0; cy < height; ++cy) {
        // Twice the window coordinates of this row's pixel centres: y = 2 * (cy + 23) + 1.
        const std::int64_t y2 = 2 * std::int64_t(cy + kClientOffsetY) + 1;
        // Each edge crossing this centre line, as twice its x: num / den with den > 0.
        std::vector<std::pair<std::int64_t, std::int64_t>> crossings;
        for (size_t k = 0; k < n; ++k) {
            Point a = outline[k], b = outline[(k + 1) % n];
            if (a.y == b.y) continue;
            if (a.y > b.y) std::swap(a, b);
            if (y2 < 2 * std::int64_t(a.y) || y2 > 2 * std::int64_t(b.y)) continue;
            const std::int64_t dy = b.y - a.y, dx = b.x - a.x;
            // x2 = 2 * (a.x + (y - a.y) * dx / dy), with y = y2 / 2.
            crossings.emplace_back(2 * std::int64_t(a.x) * dy + (y2 - 2 * std::int64_t(a.y)) * dx, dy);
        }
        for (int cx = 0; cx < width; ++cx) {
            const std::int64_t x2 = 2 * std::int64_t(cx + kClientOffsetX) + 1;
            int left = 0;
            bool onEdge = false;
            for (const auto& [num, den] : crossings) {
                const int c = CompareFractions(num, den, x2, 1);
                onEdge |= c == 0;
                left += c < 0;
            }
            if (onEdge || left % 2 == 1) mask.Set(cx, cy);
        }
    }
    return mask;
}

Mask ShapeMask(XServer& x, XWindow w) {
    const Geometry g = x.GeometryOf(w);
    Mask mask(g.width, g.height);
    for (const Rect& r : x.ShapeRects(w))
        for (int yy = std::max(r.y, 0); yy < std::min(r.y + r.height, g.height); ++yy)
            for (int xx = std::max(r.x, 0); xx < std::min(r.x + r.width, g.width); ++xx) mask.Set(xx, yy);
    return mask;
}

std::string MaskDifference(const Mask& expected, const Mask& actual) {
    std::ostringstream out;
    if (expected.width() != actual.width() || expected.height() != actual.height()) {
        out << "mask size " << actual.width() << "x" << actual.height() << ", expected " << expected.width() << "x"
            << expected.height();
        return out.str();
    }
    int differing = 0;
    std::ostringstream first;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            if (expected.At(x, y) != actual.At(x, y)) {
                if (differing < 8) first << " (" << x << "," << y << (actual.At(x, y) ? ") shown" : ") missing");
                ++differing;
            }
    if (differing == 0) return "";
    out << differing << " pixels differ (expected " << expected.Count() << " in the shape, got " << actual.Count()
        << "):" << first.str();
    return out.str();
}

// --- Layout --------------------------------------------------------------------------------------

int ScaleClientWidth(int o, bool fullLength) {
    CheckOrientation(o);
    // Horizontal: client width 500 or 1024. Vertical: window width 165 less the 4-pixel sides.
    return Horizontal(o) ? (fullLength ? 1024 : 500) : 165 - 2 * kClientOffsetX;
}

int ScaleClientHeight(int o) {
    CheckOrientation(o);
    // Horizontal: window height 158 less the caption and the bottom side. Vertical: client height 400.
    return Horizontal(o) ? 158 - kClientOffsetY - kClientOffsetX : 400;
}

Point FirstSliderOffset(int o) {
    switch (o) {
        case kEdgeUp: return {75, -10};
        case kEdgeDown: return {75, 0};
        case kEdgeRight: return {0, 75};
        case kEdgeLeft: return {20, 75};
        default: throw std::invalid_argument("orientation");
    }
}

std::string LayoutProblems(XServer& x, int o, bool fullLength, Layout* out) {
    std::ostringstream problems;
    const XWindow scale = x.FindForm("Form1");
    const XWindow slider = x.FindForm("Form2");
    if (scale == kNoWindow || slider == kNoWindow) return "the scale window or the slider window does not exist";
    if (!x.Viewable(scale)) problems << "the scale window is not viewable; ";
    if (!x.Viewable(slider)) problems << "the slider window is not viewable; ";
    try {
        const Geometry sg = x.GeometryOf(scale);
        const Geometry lg = x.GeometryOf(slider);
        if (out) *out = Layout{scale, slider, sg, lg};
        const int w = ScaleClientWidth(o, fullLength), h = ScaleClientHeight(o);
        if (sg.width != w || sg.height != h)
            problems << "scale client area " << sg.width << "x" << sg.height << ", expected " << w << "x" << h << "; ";
        const Point off = FirstSliderOffset(o);
        if (lg.x - sg.x != off.x || lg.y - sg.y != off.y)
            problems << "slider at scale +(" << lg.x - sg.x << "," << lg.y - sg.y << "), expected +(" << off.x << ","
                     << off.y << "); ";
        if (lg.width < kSliderMinClientWidth || lg.height < kSliderMinClientHeight)
            problems << "slider client area " << lg.width << "x" << lg.height << " cannot hold its outline; ";
        const std::string scaleShape =
            MaskDifference(RasterOutline(ScaleOutline(o), sg.width, sg.height), ShapeMask(x, scale));
        if (!scaleShape.empty()) problems << "scale shape: " << scaleShape << "; ";
        const std::string sliderShape =
            MaskDifference(RasterOutline(SliderOutline(o), lg.width, lg.height), ShapeMask(x, slider));
        if (!sliderShape.empty()) problems << "slider shape: " << sliderShape << "; ";
    } catch (const std::exception& e) {
        problems << e.what();
    }
    return problems.str();
}

::testing::AssertionResult WaitForLayout(XServer& x, int o, bool fullLength, Layout* out, Duration timeout) {
    std::string last;
    if (WaitUntil([&] { return (last = LayoutProblems(x, o, fullLength, out)).empty(); }, timeout))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << OrientationName(o) << " layout" << (fullLength ? " (1024)" : "")
                                         << " not reached: " << last;
}

// --- Settings file -------------------------------------------------------------------------------

const std::string kDefaultSettingsFile = Settings{}.Bytes();

// --- Windows of the program ----------------------------------------------------------------------

std::vector<XWindow> WindowsTitled(XServer& x, const std::string& prefix) {
    std::vector<XWindow> found;
    for (XWindow w : x.AllWindows())
        if (x.Viewable(w) && x.Title(w).starts_with(prefix)) found.push_back(w);
    return found;
}

XWindow WaitForMessageBox(XServer& x, Duration timeout) {
    XWindow box = kNoWindow;
    WaitUntil(
        [&] {
            const auto boxes = WindowsTitled(x, "Information");
            box = boxes.empty() ? kNoWindow : boxes.front();
            return box != kNoWindow;
        },
        timeout);
    return box;
}

bool DismissMessageBox(XServer& x, XWindow box, Duration timeout) {
    x.Focus(box);
    x.Key(XK_Return);
    return WaitUntil([&] { return !x.Exists(box) || !x.Viewable(box); }, timeout);
}

void SendCloseRequest(XServer& x, XWindow w) {
    Display* dpy = x.display();
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, w, False, NoEventMask, &e);
    x.Sync();
}

std::vector<IconImage> WindowIcons(XServer& x, XWindow w) {
    Display* dpy = x.display();
    std::vector<IconImage> icons;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, w, XInternAtom(dpy, "_NET_WM_ICON", False), 0, 1 << 20, False, XA_CARDINAL, &type,
                           &format, &count, &after, &data) != Success ||
        data == nullptr)
        return icons;
    // Format-32 properties come back as longs, whatever their size.
    const auto* v = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long i = 0; format == 32 && i + 2 <= count;) {
        IconImage icon{int(v[i]), int(v[i + 1]), {}};
        i += 2;
        const unsigned long n = (unsigned long)icon.width * (unsigned long)icon.height;
        if (icon.width <= 0 || icon.height <= 0 || i + n > count) break;
        for (unsigned long k = 0; k < n; ++k) icon.argb.push_back(std::uint32_t(v[i + k]));
        i += n;
        icons.push_back(std::move(icon));
    }
    XFree(data);
    return icons;
}

// --- Scale pictures ------------------------------------------------------------------------------

Rgb Darkest(int o) { return Horizontal(o) ? Rgb{0, 0, 0} : Rgb{4, 1, 0}; }

Rgb Shade(int level, int o) {
    static constexpr std::array<std::uint8_t, 16> kLevels = {255, 239, 223, 207, 187, 170, 154, 138,
                                                             118, 102, 85,  69,  49,  33,  17,  0};
    if (level == 15) return Darkest(o);
    const std::uint8_t v = kLevels.at(size_t(level));
    return {v, v, 0};
}

int TickLength(int i) {
    if (i % 2 != 0) return 0;
    if (i % 20 == 0) return 25;
    if (i % 20 == 10) return 15;
    return 10;
}

Point ScaleClientPoint(int o, int i, int d) {
    switch (o) {
        case kEdgeUp: return {i, d};               // Image1 at (0, 0), depth = row
        case kEdgeDown: return {i, 83 + 39 - d};   // Image2 at (0, 83), depth = 39 - row
        case kEdgeRight: return {83 + 39 - d, i};  // Image3 at (83, 0), depth = 39 - column
        case kEdgeLeft: return {30 + d, i};        // Image4 at (30, 0), depth = column
        default: throw std::invalid_argument("orientation");
    }
}

Glyph DigitGlyph(int digit) {
    switch (digit) {
        case 0: return {5, {"1BBB1", "97079", "E101E", "F000F", "E101E", "97079", "1BBB1"}};
        case 1: return {3, {"077", "CF7", "077", "077", "077", "077", "077"}};
        case 2: return {5, {"1BBB2", "87069", "62059", "004D3", "08A20", "76000", "DBBB8"}};
        case 4: return {5, {"003F0", "01AF0", "093F0", "670F0", "E77F7", "444F4", "000F0"}};
        case 5: return {5, {"6CBB3", "74000", "A5730", "974C5", "0004A", "A1077", "6CBA1"}};
        default: throw std::invalid_argument("no glyph table for this digit here");
    }
}

std::array<Rgb, 5> MarkerColours(int o) {
    const Rgb white{255, 255, 255}, red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};
    if (o == kEdgeUp || o == kEdgeLeft) return {white, red, green, blue, white};
    return {white, blue, green, red, white};
}

Rect ScaleViewRect(int o) {
    switch (o) {
        case kEdgeUp: return {3, 40, 60, 60};
        case kEdgeDown: return {3, 23, 60, 60};
        case kEdgeRight: return {23, 3, 60, 60};
        case kEdgeLeft: return {70, 3, 60, 60};
        default: throw std::invalid_argument("orientation");
    }
}

Rect ScaleZeroLabelRect(int o) {
    // A bold 16-pixel "0" is about 11 x 20 pixels; the rectangle leaves room for the toolkit's font.
    constexpr int kWidth = 16, kHeight = 24;
    switch (o) {
        case kEdgeUp: return {23, 98, kWidth, kHeight};
        case kEdgeDown: return {23, 4, kWidth, kHeight};
        case kEdgeRight: return {8, 22, kWidth, kHeight};
        case kEdgeLeft: return {133, 22, kWidth, kHeight};
        default: throw std::invalid_argument("orientation");
    }
}

}  // namespace e2e::expect
