// Monitors coming, going and changing size under the two windows.
#include "app/shared_state.h"
#include "platform/application.h"
#include "scale/Vemto.h"
#include "scale/monitor_rules.h"
#include "settings/settings_file.h"
#include "slider/Unit2.h"

namespace vemto {

bool TForm1::MonitorsChanged() const {
    // A monitor may go without the desktop's rectangle changing (one of three in a row, one below a
    // taller one): the list is compared too.
    return ui::Screen.DesktopRect() != LastDesktop || ui::Screen.Monitors() != LastMonitors;
}

PairPlaces TForm1::CurrentPlaces() const {
    return PairPlaces{ui::Point{Left(), Top()}, ui::Point{Form2->Left(), Form2->Top()}};
}

void TForm1::PlaceOnNewMonitors(PairPlaces before) {
    const ui::Rect desktop = ui::Screen.DesktopRect();
    // Recorded before the layout, whose closing repaint comes back to the paint handler and must find
    // them equal.
    LastDesktop = desktop;
    LastMonitors = ui::Screen.Monitors();
    const bool newWidth = desktop.width != LastScreenWidth;
    LastScreenWidth = desktop.width;
    // Both windows come back within the limits at once, as after a key; a slider bound to the zero
    // keeps the reading it had, which is what the user set and reads.
    const PairPlaces placed = PlacePairOnMonitors(CurrentOrientation, before, CurrentPlaces(),
                                                  Settings.SliderBound == "1", LastMonitors, desktop);
    SetLeft(placed.scale.x);
    SetTop(placed.scale.y);
    Form2->SetLeft(placed.slider.x);
    Form2->SetTop(placed.slider.y);
    // A new width lays the windows out again; re-applying the orientation never shifts the scale and
    // keeps the slider's distance from the zero, so the places above hold.
    if (newWidth) ApplyOrientation();
}

}  // namespace vemto
