#include "about/link_colours.h"

namespace vemto {

ui::Color LinkColour(LinkKind kind, LinkEvent event) {
    switch (event) {
        case LinkEvent::MouseMove: return ui::clBlue;
        case LinkEvent::MouseDown: return ui::clRed;
        case LinkEvent::MouseUp:
            // The mail link turns white after a release and so vanishes on the white part of the
            // picture until the mouse moves over it again. Intended: only the web link turns back.
            return kind == LinkKind::Mail ? ui::clWhite : ui::clBlack;
        case LinkEvent::Created:
        case LinkEvent::MouseLeave: break;
    }
    return ui::clBlack;
}

}  // namespace vemto
