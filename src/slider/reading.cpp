// The slider's reading: its distance from the scale's zero, in pixels or centimetres, every tick.
#include <cstdlib>

#include "app/shared_state.h"
#include "scale/Vemto.h"
#include "settings/settings_file.h"
#include "slider/Unit2.h"

namespace vemto {

void TForm2::UpdateReading() {
    const bool pixels = Settings.Units == "0";
    // The calibration as a number, read once for both readings.
    const int32_t k = pixels ? 0 : ParseInteger(Settings.Calibration).value;

    const int32_t dx = Left() - Form1->Left();
    if (pixels) {
        FormatPixels(dx, ReadingText);
    } else {
        FormatCentimetres(static_cast<int32_t>(static_cast<int64_t>(k) * dx), ReadingText);
    }
    Label1.SetCaption(ReadingText.View());

    const int32_t dy = Top() - Form1->Top();
    Label3.SetVisible(dy < 0 && Settings.Units == "1" && IsVertical(CurrentOrientation));
    if (pixels) {
        FormatPixels(dy, ReadingText);
    } else {
        const int64_t magnitude = dy < 0 ? -static_cast<int64_t>(dy) : dy;
        FormatCentimetres(static_cast<int32_t>(static_cast<int64_t>(k) * magnitude), ReadingText);
    }
    Label2.SetCaption(ReadingText.View());
}

}  // namespace vemto
