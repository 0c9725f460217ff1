// The settings dialog "Настройка": a modeless, stay-on-top window whose controls are a working copy
// of the settings record. Each showing fills the controls from the record; "Применить"
// and "ОК" take the record back from the controls, apply it to the scale and slider windows at once and
// save the file; "По умолчанию" puts the defaults into the controls only.
//
// The controls are declared in tab order: the layer has no tab order of its own, and the backends
// (Qt among them) follow the order in which the controls are created.
#pragma once

#include "platform/controls.h"
#include "platform/form.h"

namespace vemto {

class TForm3 : public ui::Form {
public:
    TForm3();

    ui::PageControl PageControl1;

    ui::TabSheet TabSheet1;  // "Основные"
    ui::GroupBox GroupBox1;
    ui::CheckBox CheckBox1;  // S11
    ui::CheckBox CheckBox2;  // S12
    ui::CheckBox CheckBox3;  // S13
    ui::GroupBox GroupBox5;
    ui::Label Label3;
    ui::Edit Edit2;  // S14
    ui::Label Label4;

    ui::TabSheet TabSheet2;  // "Единицы"
    ui::RadioGroup RadioGroup1;
    ui::RadioButton RadioButton1;  // S21 = "0"
    ui::RadioButton RadioButton2;  // S21 = "1"
    ui::GroupBox GroupBox2;
    ui::Label Label1;
    ui::Edit Edit1;  // S22
    ui::Label Label2;

    ui::TabSheet TabSheet3;  // "Оформление"
    ui::GroupBox GroupBox3;
    ui::RadioButton RadioButton3;  // S31 = "0"
    ui::RadioButton RadioButton4;  // S31 = "1"
    ui::GroupBox GroupBox4;
    ui::Panel Panel1;  // the chosen slider colour, S32
    ui::Panel Panel2;
    ui::Panel Panel3;
    ui::Panel Panel4;
    ui::Panel Panel5;

    ui::Button Button1;  // "ОК"
    ui::Button Button2;  // "Отмена"
    ui::Button Button3;  // "Применить"
    ui::Button Button4;  // "По умолчанию"

    // Makes the dialog visible; nothing changes if it is visible already. Not modal. The paint of its
    // showing fills the controls from the record in force.
    void ShowDialog();

    void FormPaint();
    void ApplySettings();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Panel2Click();
    void Panel3Click();
    void Panel4Click();
    void Panel5Click();

private:
    // The next paint is the one of a showing: it fills the controls. A later repaint (another window
    // or a tooltip passed over the dialog) leaves what the user has typed or ticked and not applied.
    bool fillOnPaint_ = false;

    // Panel1 takes the colour of the clicked panel, its caption the text colour that reads on it.
    void ChooseColor(const ui::Panel& panel, ui::Color captionColor);
};

}  // namespace vemto
