// The scale window's magnifier: the screen beside the zero, three times enlarged.
#include "app/shared_state.h"
#include "platform/application.h"
#include "scale/Vemto.h"
#include "scale/magnifier_rules.h"
#include "scale/magnifier_tick.h"

namespace vemto {

// Enlarges a patch of the screen into a window's view with a single stretched copy, reading
// through the screen context that Form1 owns whichever window is drawn. Nothing is drawn until
// that context exists.
void DrawMagnifier(ui::Form& window, const MagnifierPlacement& placement) {
    ui::ScreenContext* const screen = Form1 != nullptr ? Form1->ScreenDC.get() : nullptr;
    if (screen == nullptr) return;
    const int32_t radius = MagnifierRadius;
    // With a radius of 10 and a desktop starting at 0, a centre at x = 4 becomes 10, so the copy
    // starts at column 0.
    const ui::Point centre =
        KeepPatchOnScreen(ui::Point{window.Left() + placement.source.x, window.Top() + placement.source.y}, radius,
                          ui::Screen.DesktopRect());
    ui::winapi::StretchBlt(window, placement.view.x, placement.view.y, kMagnifierViewSize, kMagnifierViewSize, screen,
                           centre.x - radius, centre.y - radius, 2 * radius, 2 * radius, ui::winapi::SRCCOPY);
}

void TForm1::ScaleMagnifier() {
    if (!IsOrientation(CurrentOrientation)) return;
    DrawMagnifier(*this, ScaleMagnifierPlacement(CurrentOrientation));
}

}  // namespace vemto
