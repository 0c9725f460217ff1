#include "scale/shapes.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/region.h"

namespace {

using ui::MaskRect;
using ui::PixelMask;
using ui::Point;
using vemto::Orientation;

PixelMask Raster(const std::vector<Point>& points) { return ui::RasterizePolygon(points.data(), points.size()); }

// ---- the raster itself -----------------------------------------------------------------------

TEST(RasterizePolygon, SquareIsOneRectangleOfTheCoveredPixels) {
    const PixelMask mask = Raster({{2, 3}, {6, 3}, {6, 7}, {2, 7}});
    EXPECT_EQ(mask.Rects(), (std::vector<MaskRect>{{2, 3, 4, 4}}));
    EXPECT_TRUE(mask.Contains(2, 3));
    EXPECT_TRUE(mask.Contains(5, 6));
    EXPECT_FALSE(mask.Contains(1, 3));
    EXPECT_FALSE(mask.Contains(6, 3));
    EXPECT_FALSE(mask.Contains(2, 2));
    EXPECT_FALSE(mask.Contains(2, 7));
    EXPECT_EQ(mask.Bounds(), (ui::Rect{2, 3, 4, 4}));
}

TEST(RasterizePolygon, NegativeCoordinatesRoundTheSameWay) {
    const PixelMask mask = Raster({{-3, -2}, {1, -2}, {1, 2}, {-3, 2}});
    EXPECT_EQ(mask.Rects(), (std::vector<MaskRect>{{-3, -2, 4, 4}}));
}

TEST(RasterizePolygon, CentreOnASlantedEdgeCountsAsInside) {
    // The hypotenuse x + y = 4 passes through the centres (3.5, 0.5), (2.5, 1.5), ...
    const PixelMask mask = Raster({{0, 0}, {4, 0}, {0, 4}});
    EXPECT_EQ(mask.Rects(), (std::vector<MaskRect>{{0, 0, 4, 1}, {0, 1, 3, 1}, {0, 2, 2, 1}, {0, 3, 1, 1}}));

    // The same triangle mirrored into negative x: the edge x = -y passes through (-0.5, 0.5), ...
    const PixelMask mirrored = Raster({{-4, 0}, {0, 0}, {-4, 4}});
    EXPECT_EQ(mirrored.Rects(), (std::vector<MaskRect>{{-4, 0, 4, 1}, {-4, 1, 3, 1}, {-4, 2, 2, 1}, {-4, 3, 1, 1}}));
}

TEST(RasterizePolygon, SelfOverlapLeavesAHoleUnderEvenOdd) {
    // One outline that runs round the square 0..6 but doubles back over 2..4 x 2..4: the doubly
    // covered square is outside under the even-odd rule (a non-zero winding rule would fill it).
    const PixelMask mask = Raster({{0, 0}, {4, 0}, {4, 4}, {2, 4}, {2, 2}, {6, 2}, {6, 6}, {0, 6}});
    EXPECT_EQ(mask.Rects(), (std::vector<MaskRect>{{0, 0, 4, 2}, {0, 2, 2, 2}, {4, 2, 2, 2}, {0, 4, 6, 2}}));
    EXPECT_FALSE(mask.Contains(2, 2));
    EXPECT_FALSE(mask.Contains(3, 3));
    EXPECT_TRUE(mask.Contains(1, 3));
    EXPECT_TRUE(mask.Contains(4, 3));
}

TEST(RasterizePolygon, DegenerateOutlinesCoverNothing) {
    EXPECT_TRUE(Raster({}).Empty());
    EXPECT_TRUE(Raster({{0, 0}, {5, 5}}).Empty());
    // Round the same rectangle twice: every centre is crossed an even number of times.
    EXPECT_TRUE(Raster({{0, 0}, {5, 0}, {5, 1}, {0, 1}, {0, 0}, {5, 0}, {5, 1}, {0, 1}}).Empty());
}

TEST(RasterizePolygon, TranslatedMovesEveryPixel) {
    const PixelMask mask = Raster({{0, 0}, {4, 0}, {0, 4}}).Translated(-4, -23);
    EXPECT_TRUE(mask.Contains(-4, -23));
    EXPECT_TRUE(mask.Contains(-1, -23));
    EXPECT_FALSE(mask.Contains(0, -23));
    EXPECT_TRUE(mask.Contains(-4, -20));
    EXPECT_FALSE(mask.Contains(-3, -20));
    EXPECT_EQ(mask.Bounds(), (ui::Rect{-4, -23, 4, 4}));
}

// ---- the eight outlines, checked in client coordinates ----------------------------------------

// In row y exactly the pixels first..last are in the shape, and the pixels next to them are not.
struct RowRun {
    int32_t y, first, last;
};
// In column x exactly the pixels first..last (from the top) are in the shape.
struct ColumnRun {
    int32_t x, first, last;
};

struct ShapeCase {
    const char* name;
    bool slider;
    Orientation orientation;
    std::vector<RowRun> rows;
    std::vector<ColumnRun> columns;
};

PixelMask ClientRaster(const ShapeCase& c) {
    const PixelMask window =
        c.slider ? ui::RasterizePolygon(vemto::kDesignedSliderShapes[c.orientation].data(), vemto::kSliderShapePoints)
                 : ui::RasterizePolygon(vemto::kDesignedScaleShapes[c.orientation].data(), vemto::kScaleShapePoints);
    return window.Translated(-vemto::ClientOffset.x, -vemto::ClientOffset.y);
}

void ExpectRow(const PixelMask& mask, const RowRun& r) {
    SCOPED_TRACE("row " + std::to_string(r.y));
    EXPECT_FALSE(mask.Contains(r.first - 1, r.y)) << "x " << r.first - 1;
    for (int32_t x = r.first; x <= r.last; ++x) EXPECT_TRUE(mask.Contains(x, r.y)) << "x " << x;
    EXPECT_FALSE(mask.Contains(r.last + 1, r.y)) << "x " << r.last + 1;
}

void ExpectColumn(const PixelMask& mask, const ColumnRun& c) {
    SCOPED_TRACE("column " + std::to_string(c.x));
    EXPECT_FALSE(mask.Contains(c.x, c.first - 1)) << "y " << c.first - 1;
    for (int32_t y = c.first; y <= c.last; ++y) EXPECT_TRUE(mask.Contains(c.x, y)) << "y " << y;
    EXPECT_FALSE(mask.Contains(c.x, c.last + 1)) << "y " << c.last + 1;
}

// Client ranges: a range a-b covers the pixels a..b-1. A rounded corner is a staircase over six rows
// (or columns): from the outermost one inwards the shape gives up 5, 3, 2, 1, 1 and 0 pixels.
const std::vector<ShapeCase>& ShapeCases() {
    static const std::vector<ShapeCase> cases = {
        {"scale EdgeUp",
         false,
         vemto::EdgeUp,
         // bar 0-1024 x 0-49; box 0-66 x 49-123 below it, bottom corners rounded
         {{0, 0, 1023},
          {48, 0, 1023},
          {49, 0, 65},
          {116, 0, 65},
          {117, 0, 65},
          {118, 1, 64},
          {119, 1, 64},
          {120, 2, 63},
          {121, 3, 62},
          {122, 5, 60}},
         {{0, 0, 117},
          {1023, 0, 48},
          {66, 0, 48},
          {65, 0, 117},
          {5, 0, 122},
          {30, 0, 122},
          {60, 0, 122},
          {61, 0, 121}}},
        {"scale EdgeDown",
         false,
         vemto::EdgeDown,
         // box 0-66 x 0-74, top corners rounded; bar 0-1024 x 74-123 below it
         {{0, 5, 60},
          {1, 3, 62},
          {2, 2, 63},
          {3, 1, 64},
          {4, 1, 64},
          {5, 0, 65},
          {6, 0, 65},
          {73, 0, 65},
          {74, 0, 1023},
          {122, 0, 1023}},
         {{0, 5, 122}, {65, 5, 122}, {66, 74, 122}, {1023, 74, 122}, {30, 0, 122}}},
        {"scale EdgeRight",
         false,
         vemto::EdgeRight,
         // box 0-74 x 0-66, left corners rounded; bar 74-123 x 0-745 right of it
         {{0, 5, 122},
          {1, 3, 122},
          {2, 2, 122},
          {3, 1, 122},
          {4, 1, 122},
          {5, 0, 122},
          {30, 0, 122},
          {60, 0, 122},
          {61, 1, 122},
          {62, 1, 122},
          {63, 2, 122},
          {64, 3, 122},
          {65, 5, 122},
          {66, 74, 122},
          {744, 74, 122}},
         {{0, 5, 60}, {73, 0, 65}, {74, 0, 744}, {122, 0, 744}}},
        {"scale EdgeLeft",
         false,
         vemto::EdgeLeft,
         // bar 30-79 x 0-749; box 79-153 x 0-66 right of it. The outline's points round its top right
         // corner one row shorter and its bottom right corner one row longer than the other corners.
         {{0, 30, 147},
          {1, 30, 149},
          {2, 30, 150},
          {3, 30, 151},
          {4, 30, 152},
          {5, 30, 152},
          {6, 30, 152},
          {30, 30, 152},
          {59, 30, 152},
          {60, 30, 151},
          {61, 30, 151},
          {62, 30, 151},
          {63, 30, 150},
          {64, 30, 149},
          {65, 30, 147},
          {66, 30, 78},
          {748, 30, 78}},
         {{30, 0, 748}, {78, 0, 748}, {79, 0, 65}, {100, 0, 65}, {152, 4, 59}}},
        {"slider EdgeUp",
         true,
         vemto::EdgeUp,
         // box 0-66 x 40-133; needle up from its top left corner: tip x 0-1 from y 11 to 0, flank
         // from (1, 11) to (20, 40), whose line passes through the centre of pixel (10, 25)
         {{0, 0, 0},
          {10, 0, 0},
          {11, 0, 0},
          {25, 0, 10},
          {39, 0, 19},
          {40, 0, 60},
          {41, 0, 62},
          {42, 0, 63},
          {43, 0, 64},
          {44, 0, 64},
          {45, 0, 65},
          {100, 0, 65},
          {127, 0, 65},
          {128, 1, 64},
          {129, 1, 64},
          {130, 2, 63},
          {131, 3, 62},
          {132, 5, 60}},
         {{0, 0, 127}, {1, 12, 129}, {30, 40, 132}, {65, 45, 127}}},
        {"slider EdgeDown",
         true,
         vemto::EdgeDown,
         // box 0-66 x 0-93; needle down from its bottom left corner: flank from (20, 93) to (1, 121),
         // tip x 0-1 down to y 133
         {{0, 5, 60},
          {1, 3, 62},
          {2, 2, 63},
          {3, 1, 64},
          {4, 1, 64},
          {5, 0, 65},
          {50, 0, 65},
          {87, 0, 65},
          {88, 0, 64},
          {89, 0, 64},
          {90, 0, 63},
          {91, 0, 62},
          {92, 0, 60},
          {93, 0, 19},
          {120, 0, 0},
          {121, 0, 0},
          {132, 0, 0}},
         {{0, 5, 132}, {1, 3, 119}, {30, 0, 92}, {65, 5, 87}}},
        {"slider EdgeRight",
         true,
         vemto::EdgeRight,
         // box 0-93 x 0-66; needle right from its top right corner: flank from (93, 20) to (121, 1),
         // tip y 0-1 out to x 134
         {{0, 5, 133},
          {1, 3, 119},
          {19, 0, 93},
          {20, 0, 92},
          {30, 0, 92},
          {60, 0, 92},
          {61, 1, 91},
          {62, 1, 91},
          {63, 2, 90},
          {64, 3, 89},
          {65, 5, 87}},
         {{0, 5, 60}, {30, 0, 65}, {92, 0, 60}, {120, 0, 0}, {121, 0, 0}, {133, 0, 0}}},
        {"slider EdgeLeft",
         true,
         vemto::EdgeLeft,
         // box 40-133 x 0-66; needle left from its top left corner: flank from (40, 20) to (12, 1),
         // tip y 0-1 out to x 0
         {{0, 0, 127},
          {1, 13, 129},
          {2, 14, 130},
          {3, 16, 131},
          {4, 17, 131},
          {5, 19, 132},
          {19, 39, 132},
          {20, 40, 132},
          {30, 40, 132},
          {60, 40, 132},
          {61, 41, 131},
          {62, 41, 131},
          {63, 42, 130},
          {64, 43, 129},
          {65, 45, 127}},
         {{0, 0, 0}, {12, 0, 0}, {40, 0, 60}, {60, 0, 65}, {132, 5, 60}}},
    };
    return cases;
}

TEST(WindowShapes, ClientRangesCornersAndNeedles) {
    for (const ShapeCase& c : ShapeCases()) {
        SCOPED_TRACE(c.name);
        const PixelMask mask = ClientRaster(c);
        for (const RowRun& r : c.rows) ExpectRow(mask, r);
        for (const ColumnRun& col : c.columns) ExpectColumn(mask, col);
    }
}

TEST(WindowShapes, SliderOutlinesFitTheirWindow) {
    for (Orientation o : {vemto::EdgeUp, vemto::EdgeDown, vemto::EdgeRight, vemto::EdgeLeft}) {
        const ui::Rect b =
            ui::RasterizePolygon(vemto::kDesignedSliderShapes[o].data(), vemto::kSliderShapePoints).Bounds();
        EXPECT_GE(b.left, vemto::ClientOffset.x) << o;
        EXPECT_GE(b.top, vemto::ClientOffset.y) << o;
        EXPECT_LE(b.left + b.width, 139) << o;
        EXPECT_LE(b.top + b.height, 157) << o;
    }
}

// ---- the Windows XP adjustment ----------------------------------------------------------------

TEST(WindowsXpAdjustment, OnlyNtFiveOneIsXp) {
    struct Row {
        vemto::VersionReport version;
        bool xp;
    };
    const Row rows[] = {
        {{2, 5, 1}, true},  {{2, 5, 0}, false},  // NT 5.0
        {{2, 5, 2}, false},                      // NT 5.2
        {{2, 6, 1}, false},                      // NT 6.1
        {{2, 4, 1}, false}, {{1, 5, 1}, false},  // not the NT platform
        {{0, 0, 0}, false},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(vemto::IsWindowsXp(r.version), r.xp)
            << r.version.dwPlatformId << " " << r.version.dwMajorVersion << "." << r.version.dwMinorVersion;
    }
}

struct YAfter {
    Orientation orientation;
    std::size_t point;
    int32_t y;
};

// Every listed point has the given y and its old x; every other point is as designed.
template <std::size_t N>
void ExpectOnlyChanged(const std::array<std::array<Point, N>, 5>& adjusted,
                       const std::array<std::array<Point, N>, 5>& designed, const std::vector<YAfter>& changes) {
    for (int o = 0; o < 5; ++o) {
        for (std::size_t i = 0; i < N; ++i) {
            Point expected = designed[o][i];
            for (const YAfter& c : changes) {
                if (c.orientation == o && c.point == i) expected.y = c.y;
            }
            EXPECT_EQ(adjusted[o][i], expected) << "orientation " << o << " point " << i;
        }
    }
}

TEST(WindowsXpAdjustment, ScaleOutlinesMoveTheirTopDownOnePixel) {
    std::array<vemto::ScaleShape, 5> shapes = vemto::kDesignedScaleShapes;
    vemto::AdjustScaleShapeTable(shapes);
    ExpectOnlyChanged(shapes, vemto::kDesignedScaleShapes,
                      {{vemto::EdgeUp, 0, 24},
                       {vemto::EdgeUp, 1, 24},
                       {vemto::EdgeDown, 18, 147},
                       {vemto::EdgeDown, 19, 147},
                       {vemto::EdgeDown, 7, 24},
                       {vemto::EdgeDown, 8, 24},
                       {vemto::EdgeRight, 7, 24},
                       {vemto::EdgeRight, 8, 24},
                       {vemto::EdgeLeft, 0, 24},
                       {vemto::EdgeLeft, 1, 24}});
}

TEST(WindowsXpAdjustment, SliderOutlinesMoveTheirTopAndVerticalTipsDownOnePixel) {
    std::array<vemto::SliderShape, 5> shapes = vemto::kDesignedSliderShapes;
    vemto::AdjustSliderShapeTable(shapes);
    ExpectOnlyChanged(shapes, vemto::kDesignedSliderShapes,
                      {{vemto::EdgeUp, 0, 24},
                       {vemto::EdgeUp, 1, 24},
                       {vemto::EdgeDown, 7, 24},
                       {vemto::EdgeDown, 8, 24},
                       {vemto::EdgeRight, 7, 24},
                       {vemto::EdgeRight, 8, 24},
                       {vemto::EdgeRight, 9, 25},
                       {vemto::EdgeRight, 10, 25},
                       {vemto::EdgeLeft, 0, 24},
                       {vemto::EdgeLeft, 1, 24},
                       {vemto::EdgeLeft, 26, 25},
                       {vemto::EdgeLeft, 27, 25}});
}

TEST(WindowsXpAdjustment, AdjustedTipStaysOnePixelThick) {
    std::array<vemto::SliderShape, 5> shapes = vemto::kDesignedSliderShapes;
    vemto::AdjustSliderShapeTable(shapes);
    // EdgeRight: the tip is now client row 1, out to x 134; rows 0 and 2 stop well short of it.
    const PixelMask right = ui::RasterizePolygon(shapes[vemto::EdgeRight].data(), vemto::kSliderShapePoints)
                                .Translated(-vemto::ClientOffset.x, -vemto::ClientOffset.y);
    EXPECT_FALSE(right.Contains(10, 0));
    EXPECT_TRUE(right.Contains(133, 1));
    EXPECT_FALSE(right.Contains(134, 1));
    EXPECT_FALSE(right.Contains(121, 2));
    // EdgeLeft: the tip is client row 1 from x 0.
    const PixelMask left = ui::RasterizePolygon(shapes[vemto::EdgeLeft].data(), vemto::kSliderShapePoints)
                               .Translated(-vemto::ClientOffset.x, -vemto::ClientOffset.y);
    EXPECT_FALSE(left.Contains(0, 0));
    EXPECT_TRUE(left.Contains(0, 1));
    EXPECT_FALSE(left.Contains(0, 2));
    EXPECT_FALSE(left.Contains(11, 2));
}

}  // namespace
