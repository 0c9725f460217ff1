// The colour of an About box link after each mouse event over it. The colour depends on the last
// event alone, so the whole behaviour is one small table.
#pragma once

#include "platform/color.h"

namespace vemto {

enum class LinkKind { Mail, Web };
enum class LinkEvent { Created, MouseMove, MouseDown, MouseUp, MouseLeave };

ui::Color LinkColour(LinkKind kind, LinkEvent event);

}  // namespace vemto
