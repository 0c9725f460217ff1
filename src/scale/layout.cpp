// Laying out both windows for the current orientation, and the menu commands that turn the scale.
#include "app/shared_state.h"
#include "scale/Vemto.h"
#include "scale/layout_rules.h"
#include "scale/shapes.h"
#include "settings/settings_file.h"
#include "slider/Unit2.h"

namespace vemto {

namespace {

// Each menu command here only changes CurrentOrientation and then calls ApplyOrientation, which
// reshapes, sizes and positions the scale window and the slider window to match. Until the end of
// that call PreviousOrientation still names the orientation on show, which lets CarryOver tell a
// flip from a turn. Settings are read afresh on each call, so the settings dialog runs the same
// layout after a change.
constexpr int32_t kVerticalClientHeight = 400;
constexpr int32_t kVerticalWindowWidth = 165;

struct OrientationLayout {
    ui::Point zeroLabel;       // the scale's "0"
    int32_t sliderLabel1Top;   // horizontal reading
    int32_t sliderLabel2Left;  // vertical reading
    int32_t sliderLabel3Left;  // minus sign of the vertical reading
};

const OrientationLayout& LayoutFor(Orientation o) {
    // Indexed by Orientation. The last two zeros for EdgeUp and EdgeDown are never read, but
    // EdgeRight's sliderLabel2Left of 0 is a real position.
    static const OrientationLayout kLayouts[] = {
        {{0, 0}, 0, 0, 0},
        {{23, 98}, 112, 0, 0},    // EdgeUp
        {{23, 4}, 8, 0, 0},       // EdgeDown
        {{8, 22}, 0, 0, 5},       // EdgeRight
        {{133, 22}, 0, 112, 117}  // EdgeLeft
    };
    return kLayouts[o];
}

}  // namespace

void TForm1::AdjustScaleShapes() {
    if (RunningOnWindowsXp()) AdjustScaleShapeTable(ScaleShapes);
}

void TForm1::ApplyOrientation() {
    const Orientation o = CurrentOrientation;
    // Guards the table lookups below; with no orientation chosen both windows are only repainted.
    if (IsOrientation(o)) {
        SetShape(ScaleShapes[o].data(), ScaleShapes[o].size());
        Form2->SetShape(SliderShapes[o].data(), SliderShapes[o].size());

        if (IsHorizontal(o)) {
            SetHeight(kHorizontalScaleWindowHeight);
            SetClientWidth(HorizontalScaleLength(Settings.FullLength != "0"));
        } else {
            SetClientHeight(kVerticalClientHeight);
            SetWidth(kVerticalWindowWidth);
        }

        ui::Image* pictures[] = {nullptr, &Image1, &Image2, &Image3, &Image4};
        // Image8 comes before Image7: EdgeRight is 3 and EdgeLeft is 4.
        ui::Image* markers[] = {nullptr, &Image5, &Image6, &Image8, &Image7};
        for (int32_t k = EdgeUp; k <= EdgeLeft; ++k) {
            pictures[k]->SetVisible(k == o);
            if (k != o) markers[k]->SetVisible(false);
        }
        markers[o]->SetVisible(Settings.ZeroLineStyle != "0");

        const OrientationLayout& layout = LayoutFor(o);
        Label1.SetLeft(layout.zeroLabel.x);
        Label1.SetTop(layout.zeroLabel.y);

        N1.SetEnabled(IsHorizontal(o));
        N4.SetEnabled(IsVertical(o));

        // All positions are read before any setter runs. Turning from EdgeUp to EdgeLeft with the
        // scale at (200, 100) gives scaleLeft 200 - 30 = 170, sliderLeft 170 + 20 = 190 and
        // sliderTop 100 + 75 = 175.
        const CarryOverResult moved = CarryOver(o, PreviousOrientation, Left(), Top(), Form2->Left(), Form2->Top());
        SetLeft(moved.scaleLeft);
        Form2->SetLeft(moved.sliderLeft);
        Form2->SetTop(moved.sliderTop);

        if (IsHorizontal(o)) {
            Form2->Label1.SetTop(layout.sliderLabel1Top);
            Form2->Label1.SetVisible(true);
            Form2->Label2.SetVisible(false);
        } else {
            Form2->Label1.SetVisible(false);
            Form2->Label2.SetLeft(layout.sliderLabel2Left);
            Form2->Label2.SetVisible(true);
            Form2->Label3.SetLeft(layout.sliderLabel3Left);
        }

        CurrentOrientation = o;
        // Must follow CarryOver. Laying out the same orientation again then counts as a flip with
        // no shift, so the slider keeps its place along the scale.
        PreviousOrientation = o;
    }
    Form2->Repaint();
    Repaint();
}

void TForm1::N1Click() {
    if (CurrentOrientation == EdgeUp) {
        CurrentOrientation = EdgeDown;
    } else if (CurrentOrientation == EdgeDown) {
        CurrentOrientation = EdgeUp;
    }
    ApplyOrientation();
}

void TForm1::N4Click() {
    if (CurrentOrientation == EdgeRight) {
        CurrentOrientation = EdgeLeft;
    } else if (CurrentOrientation == EdgeLeft) {
        CurrentOrientation = EdgeRight;
    }
    ApplyOrientation();
}

// A turn doesn't remember the side: from EdgeDown, two turns go through EdgeLeft to EdgeUp.
void TForm1::N2Click() {
    if (IsHorizontal(CurrentOrientation)) {
        CurrentOrientation = EdgeLeft;
    } else if (IsVertical(CurrentOrientation)) {
        CurrentOrientation = EdgeUp;
    }
    ApplyOrientation();
}

}  // namespace vemto
