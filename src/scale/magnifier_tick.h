// One magnifier tick, shared by the scale window and the slider window.
#pragma once

#include "platform/form.h"
#include "scale/magnifier_rules.h"

namespace vemto {

// Copies the screen patch at the window's source point, kept wholly on the screen, into the
// window's 60 x 60 view, each screen pixel a 3 x 3 block.
void DrawMagnifier(ui::Form& window, const MagnifierPlacement& placement);

}  // namespace vemto
