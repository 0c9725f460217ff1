// The program-wide state through which the scale window, the slider window and the settings dialog
// cooperate, and the one reference to each of the four windows. Everything runs on the GUI thread.
#pragma once

#include <cstdint>

#include "app/orientation.h"
#include "platform/system.h"

namespace vemto {

class TForm1;
class TForm2;
class TForm3;
class TAboutBox;

// The four windows, created once at start and valid until the end.
extern TForm1* Form1;     // the scale window, the main window
extern TForm2* Form2;     // the slider window
extern TAboutBox* AboutBox;
extern TForm3* Form3;     // the settings dialog

// Half the side of the screen patch that both magnifiers enlarge.
inline constexpr int32_t kMagnifierRadius = 10;

extern Orientation CurrentOrientation;
extern Orientation PreviousOrientation;
extern int32_t MagnifierRadius;
extern ui::ScreenDCHandle ScreenDC;
extern int32_t FastStepPixels;
extern bool FirstResize;
extern int32_t LastScreenWidth;
// The desktop of every monitor as the scale window last painted on it; a change clamps both windows.
extern ui::Rect LastDesktop;
extern bool ScaleDragging;
extern bool HandsFreeDrag;
extern int32_t ScaleGrabX;
extern int32_t ScaleGrabY;
extern int32_t SliderOffsetX;
extern int32_t SliderOffsetY;
extern bool SliderDragging;
extern int32_t SliderGrabX;
extern int32_t SliderGrabY;
extern bool SliderColorPending;

// Everything zero or false, as at program start.
void ResetSharedState();

}  // namespace vemto
