#include "settings/Unit3.h"

namespace vemto {

namespace {
constexpr int32_t kClientWidth = 354;
constexpr int32_t kClientHeight = 264;
}  // namespace

TForm3::TForm3() : ui::Form("Form3") {
    SetCaption("Настройка");
    SetBorderStyle(ui::BorderStyle::bsSingle);
    SetFormStyle(ui::FormStyle::fsStayOnTop);
    SetPosition(ui::Position::poDesktopCenter);
    SetClientWidth(kClientWidth);
    SetClientHeight(kClientHeight);
    OnClose = [](ui::CloseAction& action) { action = ui::CloseAction::caHide; };
}

void TForm3::ShowDialog() {
    if (!Visible()) Show();
}

}  // namespace vemto
