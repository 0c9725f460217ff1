// The slider window: the marker the user slides along the scale, with its magnifier and reading.
#pragma once

#include "platform/controls.h"
#include "platform/form.h"
#include "platform/timer.h"

namespace vemto {

class TForm2 : public ui::Form {
public:
    TForm2();

    ui::Label Label1;  // horizontal reading
    ui::Label Label2;  // vertical reading
    ui::Label Label3;  // "-": the sign of a negative vertical centimetre reading
    ui::Timer Timer1;

    void FormCreate();
    void FormActivate();
    void FormClose(ui::CloseAction& action);
    void AdjustSliderShapes();
    void FormMouseDown(ui::MouseButton button, ui::ShiftState shift, int32_t x, int32_t y);
    void FormMouseUp(ui::MouseButton button, ui::ShiftState shift, int32_t x, int32_t y);
    void FormKeyDown(ui::Word& key, ui::ShiftState shift);
    void SliderMagnifier();
    void SliderFollowCursor();
    void FormMovedBySystem(ui::Point previous, ui::SystemMove how);
    void UpdateReading();
    void Timer1Timer();
};

}  // namespace vemto
