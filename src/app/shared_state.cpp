#include "app/shared_state.h"

namespace vemto {

TForm1* Form1 = nullptr;
TForm2* Form2 = nullptr;
TAboutBox* AboutBox = nullptr;
TForm3* Form3 = nullptr;

Orientation CurrentOrientation = OrientationNone;
Orientation PreviousOrientation = OrientationNone;
int32_t MagnifierRadius = 0;
ui::ScreenDCHandle ScreenDC;
int32_t FastStepPixels = 0;
bool FirstResize = false;
int32_t LastScreenWidth = 0;
ui::Rect LastDesktop;
bool ScaleDragging = false;
bool HandsFreeDrag = false;
int32_t ScaleGrabX = 0;
int32_t ScaleGrabY = 0;
int32_t SliderOffsetX = 0;
int32_t SliderOffsetY = 0;
bool SliderDragging = false;
int32_t SliderGrabX = 0;
int32_t SliderGrabY = 0;
bool SliderColorPending = false;

void ResetSharedState() {
    Form1 = nullptr;
    Form2 = nullptr;
    AboutBox = nullptr;
    Form3 = nullptr;
    CurrentOrientation = OrientationNone;
    PreviousOrientation = OrientationNone;
    MagnifierRadius = 0;
    ScreenDC.reset();
    FastStepPixels = 0;
    FirstResize = false;
    LastScreenWidth = 0;
    LastDesktop = ui::Rect{};
    ScaleDragging = false;
    HandsFreeDrag = false;
    ScaleGrabX = ScaleGrabY = 0;
    SliderOffsetX = SliderOffsetY = 0;
    SliderDragging = false;
    SliderGrabX = SliderGrabY = 0;
    SliderColorPending = false;
}

}  // namespace vemto
