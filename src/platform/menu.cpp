/*
 * Opens menus by handing them to whichever backend is current.
 */
#include "menu.h"

#include "backend.h"

namespace ui {

void PopupMenu::Popup(int32_t x, int32_t y) { CurrentBackend().PopupMenu(*this, Point{x, y}); }

}  // namespace ui
