// Wayland desktops that place every window themselves (sway, weston) take no X client's word for
// where its windows go: the ruler and the slider land where the desktop puts them, the reading
// (the distance between the two) is then wrong and the arrow keys move nothing. The program cannot
// help that there, so it tells the user, once, what works and what does not.
#pragma once

namespace ui::qt {

// A form, once the desktop's placing was over, stood elsewhere than the program asked. On a
// Wayland session the first such report shows the notice; any other report does nothing.
void NotePlacedElsewhere();

}  // namespace ui::qt
