// The design of the settings dialog: its window, every control with its place, size and caption, and
// the handlers hooked to them. Positions are within the parent's client area.
#include <string_view>

#include "settings/Unit3.h"

namespace vemto {
namespace {

constexpr int32_t kClientWidth = 354;
constexpr int32_t kClientHeight = 264;

// Where the pages lie inside the 354 × 217 page control, below its row of tab buttons.
constexpr int32_t kPageLeft = 4;
constexpr int32_t kPageTop = 27;
constexpr int32_t kPageWidth = 346;
constexpr int32_t kPageHeight = 186;

// The edit fields take at most this many characters: one for the fast step, two for the calibration.
constexpr int32_t kFastStepMaxLength = 1;
constexpr int32_t kCalibrationMaxLength = 2;

void Design(ui::Control& control, int32_t left, int32_t top, int32_t width, int32_t height,
            std::string_view caption = {}) {
    // The caption first: a label sizes itself to its text, and the designed size then holds.
    control.SetCaption(caption);
    control.SetBounds(left, top, width, height);
}

}  // namespace

TForm3::TForm3()
    : ui::Form("Form3"),
      PageControl1(this, "PageControl1"),
      TabSheet1(&PageControl1, "TabSheet1"),
      GroupBox1(&TabSheet1, "GroupBox1"),
      CheckBox1(&GroupBox1, "CheckBox1"),
      CheckBox2(&GroupBox1, "CheckBox2"),
      CheckBox3(&GroupBox1, "CheckBox3"),
      GroupBox5(&TabSheet1, "GroupBox5"),
      Label3(&GroupBox5, "Label3"),
      Edit2(&GroupBox5, "Edit2"),
      Label4(&GroupBox5, "Label4"),
      TabSheet2(&PageControl1, "TabSheet2"),
      RadioGroup1(&TabSheet2, "RadioGroup1"),
      RadioButton1(&TabSheet2, "RadioButton1"),
      RadioButton2(&TabSheet2, "RadioButton2"),
      GroupBox2(&TabSheet2, "GroupBox2"),
      Label1(&GroupBox2, "Label1"),
      Edit1(&GroupBox2, "Edit1"),
      Label2(&GroupBox2, "Label2"),
      TabSheet3(&PageControl1, "TabSheet3"),
      GroupBox3(&TabSheet3, "GroupBox3"),
      RadioButton3(&GroupBox3, "RadioButton3"),
      RadioButton4(&GroupBox3, "RadioButton4"),
      GroupBox4(&TabSheet3, "GroupBox4"),
      Panel1(&GroupBox4, "Panel1"),
      Panel2(&GroupBox4, "Panel2"),
      Panel3(&GroupBox4, "Panel3"),
      Panel4(&GroupBox4, "Panel4"),
      Panel5(&GroupBox4, "Panel5"),
      Button1(this, "Button1"),
      Button2(this, "Button2"),
      Button3(this, "Button3"),
      Button4(this, "Button4") {
    SetCaption("Настройка");
    SetBorderStyle(ui::BorderStyle::bsSingle);
    SetCloseBox(true);
    SetFormStyle(ui::FormStyle::fsStayOnTop);
    // Centred the first time it is shown; after that it comes back where the user left it.
    SetPosition(ui::Position::poDesktopCenter);
    SetClientWidth(kClientWidth);
    SetClientHeight(kClientHeight);

    Design(PageControl1, 0, 0, 354, 217);
    PageControl1.SetFlatButtons(true);

    Design(TabSheet1, kPageLeft, kPageTop, kPageWidth, kPageHeight, "Основные");
    Design(GroupBox1, 0, 8, 345, 113, "Расположение и внешний вид");
    Design(CheckBox1, 16, 24, 321, 17, "Восстанавливать при запуске последний угол поворота");
    Design(CheckBox2, 16, 56, 313, 17, "Разворачивать во всю длину горизонтальное основание");
    Design(CheckBox3, 16, 88, 233, 17, "Закрепить за основанием движок");
    Design(GroupBox5, 0, 128, 345, 49, "Перемещение");
    Design(Label3, 56, 24, 112, 13, "Длина быстрого шага");
    Design(Edit2, 184, 17, 25, 21);
    Edit2.SetMaxLength(kFastStepMaxLength);
    Design(Label4, 216, 24, 27, 13, "пикс.");

    Design(TabSheet2, kPageLeft, kPageTop, kPageWidth, kPageHeight, "Единицы");
    // The radio group only frames the two radio buttons, which lie on the page over it.
    Design(RadioGroup1, 0, 8, 345, 57, "Отображать");
    Design(RadioButton1, 16, 32, 73, 17, "Пиксели");
    RadioButton1.SetChecked(true);
    Design(RadioButton2, 184, 32, 89, 17, "Сантиметры");
    Design(GroupBox2, 0, 72, 345, 49, "Калибровка");
    Design(Label1, 56, 24, 105, 13, "В одном сантиметре");
    Design(Edit1, 168, 16, 41, 21);
    Edit1.SetMaxLength(kCalibrationMaxLength);
    Design(Label2, 216, 24, 48, 13, "пикселей");

    Design(TabSheet3, kPageLeft, kPageTop, kPageWidth, kPageHeight, "Оформление");
    Design(GroupBox3, 0, 8, 345, 57, "Отображение нулевой черты основания");
    Design(RadioButton3, 16, 24, 65, 17, "Черная");
    RadioButton3.SetChecked(true);
    Design(RadioButton4, 184, 24, 89, 17, "Контрастная");
    Design(GroupBox4, 0, 72, 345, 105, "Цвет движка");
    Design(Panel1, 32, 32, 57, 57, "Выбран");
    Panel1.SetColor(ui::clMoneyGreen);
    Design(Panel2, 152, 48, 25, 25);
    Panel2.SetColor(ui::clMoneyGreen);
    Design(Panel3, 192, 48, 25, 25);
    Panel3.SetColor(ui::clSkyBlue);
    Design(Panel4, 232, 48, 25, 25);
    Panel4.SetColor(ui::clWhite);
    Design(Panel5, 272, 48, 25, 25);
    Panel5.SetColor(ui::clBlack);

    Design(Button1, 112, 232, 75, 25, "ОК");
    Design(Button2, 192, 232, 75, 25, "Отмена");
    Design(Button3, 272, 232, 75, 25, "Применить");
    Design(Button4, 8, 232, 81, 25, "По умолчанию");

    PageControl1.SetActivePageIndex(0);

    OnPaint = [this] { FormPaint(); };
    OnClose = [](ui::CloseAction& action) { action = ui::CloseAction::caHide; };
    Button1.OnClick = [this] { Button1Click(); };
    Button2.OnClick = [this] { Button2Click(); };
    Button3.OnClick = [this] { Button3Click(); };
    Button4.OnClick = [this] { Button4Click(); };
    Panel2.OnClick = [this] { Panel2Click(); };
    Panel3.OnClick = [this] { Panel3Click(); };
    Panel4.OnClick = [this] { Panel4Click(); };
    Panel5.OnClick = [this] { Panel5Click(); };
}

}  // namespace vemto
