// How the program starts: the title, the four windows in their order, and the message loop.
#pragma once

namespace vemto {

// The product name as every window and the tray show it.
inline constexpr const char* kProductName = "Вемто";

// Sets the title and icon and creates the four windows in their order: scale, slider, About box,
// settings dialog.
void CreateProgramWindows();

// Creates the four windows (scale, slider, About box, settings dialog) and runs the message loop;
// when a copy already runs for this user and display, wakes that one instead and returns at once.
// The backend and the application object must be installed. On the headless backend the loop
// returns at once with the main window shown, so tests carry on from there.
void RunProgram();

}  // namespace vemto
