#include "about/Unit1.h"

#include <algorithm>

#include "platform/application.h"

namespace vemto {

namespace {
constexpr int32_t kBoxWidth = 330;
constexpr int32_t kBoxHeight = 250;
}  // namespace

TAboutBox::TAboutBox() : ui::Form("AboutBox") {
    SetCaption("О программе Вемто");
    SetBorderStyle(ui::BorderStyle::bsNone);
    SetFormStyle(ui::FormStyle::fsStayOnTop);
    SetPosition(ui::Position::poDesigned);
    SetBounds(0, 0, kBoxWidth, kBoxHeight);
}

void TAboutBox::ShowBox() {
    if (Visible()) return;
    if (!placed_) {
        // Centred at the first showing, then kept there whatever happens to the screen.
        placed_ = true;
        SetLeft(std::max((ui::Screen.Width() - kBoxWidth) / 2, 0));
        SetTop(std::max((ui::Screen.Height() - kBoxHeight) / 2, 0));
    }
    Show();
}

}  // namespace vemto
