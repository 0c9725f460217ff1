// The settings dialog's handlers: fill from the record, apply to the record and the windows, the
// defaults and the colour choice. The design of the window is in settings_dialog_layout.cpp.
#include "settings/Unit3.h"

#include <array>
#include <string>

#include "app/shared_state.h"
#include "scale/Vemto.h"
#include "scale/layout_rules.h"
#include "settings/cp1251.h"
#include "settings/settings_file.h"
#include "settings/settings_globals.h"
#include "slider/Unit2.h"

namespace vemto {
namespace {

// The four slider colours, the SliderColor digit of each, and the colour of texts that read on it.
struct SliderColorChoice {
    ui::Color color;
    const char* digit;
    ui::Color textColor;
};
constexpr std::array<SliderColorChoice, 4> kSliderColors = {{
    {ui::clMoneyGreen, "0", ui::clBlack},
    {ui::clSkyBlue, "1", ui::clBlack},
    {ui::clWhite, "2", ui::clBlack},
    {ui::clBlack, "3", ui::clWhite},
}};

// "0"/"1" for a box or a radio button.
const char* Flag(bool on) { return on ? "1" : "0"; }

// Puts a record's values into the dialog's controls. Fields are CP1251 bytes, the edit fields UTF-8.
void FillControls(TForm3& dialog, const SettingsRecord& record) {
    dialog.Edit2.SetText(Cp1251ToUtf8(record.FastStep));
    dialog.Edit1.SetText(Cp1251ToUtf8(record.Calibration));
    dialog.CheckBox1.SetChecked(record.RestoreOrientation != "0");
    dialog.CheckBox2.SetChecked(record.FullLength != "0");
    dialog.CheckBox3.SetChecked(record.SliderBound != "0");
    if (record.Units == "0") {
        dialog.RadioButton1.SetChecked(true);
    } else {
        dialog.RadioButton2.SetChecked(true);
    }
    if (record.ZeroLineStyle == "0") {
        dialog.RadioButton3.SetChecked(true);
    } else {
        dialog.RadioButton4.SetChecked(true);
    }
    // A value that names none of the colours leaves the panel as it is.
    for (const SliderColorChoice& choice : kSliderColors) {
        if (record.SliderColor == choice.digit) {
            dialog.Panel1.SetColor(choice.color);
            dialog.Panel1.SetFontColor(choice.textColor);
        }
    }
}

}  // namespace

void TForm3::ShowDialog() {
    if (Visible()) return;
    fillOnPaint_ = true;
    Show();
}

void TForm3::FormPaint() {
    // Only the paint of a showing puts the values in force into the controls: on a desktop any
    // window, menu or tooltip passing over the dialog repaints it, and a fill then would undo the
    // user's changes not yet applied and take the focus from the field being typed in.
    if (!fillOnPaint_) return;
    fillOnPaint_ = false;
    FillControls(*this, Settings);
    SetFocusTo(Button1);
}

void TForm3::ApplySettings() {
    const std::string orientation = std::to_string(static_cast<int32_t>(CurrentOrientation));
    AssignSetting(Settings.RestoreOrientation, CheckBox1.Checked() ? orientation : "0", kRestoreOrientationCapacity);

    // Only a first guess at the width: ApplyOrientation below sets the final size.
    Form1->SetWidth(HorizontalScaleLength(CheckBox2.Checked()));
    AssignSetting(Settings.FullLength, Flag(CheckBox2.Checked()), kFullLengthCapacity);

    AssignSetting(Settings.SliderBound, Flag(CheckBox3.Checked()), kSliderBoundCapacity);

    // Stored as typed; anything but a digit moves by 0 pixels until changed.
    AssignSetting(Settings.FastStep, Utf8ToCp1251(Edit2.Text()), kFastStepCapacity);
    FastStepPixels = ParseInteger(Settings.FastStep).value;

    AssignSetting(Settings.Units, Flag(!RadioButton1.Checked()), kUnitsCapacity);

    AssignSetting(Settings.ZeroLineStyle, Flag(!RadioButton3.Checked()), kZeroLineStyleCapacity);
    Form1->ApplyOrientation();

    // Stored as typed; the reading makes what it can of it.
    AssignSetting(Settings.Calibration, Utf8ToCp1251(Edit1.Text()), kCalibrationCapacity);

    for (const SliderColorChoice& choice : kSliderColors) {
        if (Panel1.GetColor() == choice.color) {
            AssignSetting(Settings.SliderColor, choice.digit, kSliderColorCapacity);
            for (ui::Label* label : {&Form2->Label1, &Form2->Label2, &Form2->Label3}) {
                label->SetFontColor(choice.textColor);
            }
        }
    }
    Form2->SetColor(Panel1.GetColor());

    SaveSettingsByApply();
}

void TForm3::Button1Click() {
    ApplySettings();
    Close();
}

void TForm3::Button2Click() { Close(); }

void TForm3::Button3Click() { ApplySettings(); }

void TForm3::Button4Click() {
    SettingsRecord defaults;
    SetDefaultSettings(defaults);
    FillControls(*this, defaults);
}

void TForm3::Panel2Click() { ChooseColor(Panel2, ui::clBlack); }
void TForm3::Panel3Click() { ChooseColor(Panel3, ui::clBlack); }
void TForm3::Panel4Click() { ChooseColor(Panel4, ui::clBlack); }
void TForm3::Panel5Click() { ChooseColor(Panel5, ui::clWhite); }

void TForm3::ChooseColor(const ui::Panel& panel, ui::Color captionColor) {
    Panel1.SetColor(panel.GetColor());
    Panel1.SetFontColor(captionColor);
}

}  // namespace vemto
