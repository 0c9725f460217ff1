// Two slow steps of the start taken on a thread of their own, while the main thread sets up the
// toolkit and makes the windows, which need neither yet:
//   - the font configuration (some sixty XML files of the system's font rules, and the font caches),
//     which the toolkit would read on the main thread when the first label is measured;
//   - the session bus connection, which the toolkit's accessibility and the tray icon wait on from
//     the main thread the first time they ask for it: a round trip to the bus, or, where the session
//     has none, a failed attempt to start one. Asked for here first, it is ready when they ask.
#pragma once

#include <latch>
#include <thread>

namespace ui::qt {

class StartupWarmUp {
public:
    // Starts on the font configuration at once.
    StartupWarmUp();
    ~StartupWarmUp() { Finish(); }
    StartupWarmUp(const StartupWarmUp&) = delete;
    StartupWarmUp& operator=(const StartupWarmUp&) = delete;

    // The program goes on to make its windows: the bus can be asked for (the toolkit needs its
    // application object first). A start that ends before, as a second copy does, never asks it.
    void WindowsComing();
    // Waits until the font configuration is read; called before the toolkit first asks for a font,
    // so that it finds the configuration ready instead of reading a copy of its own beside this one.
    void WaitForFonts();
    // Waits for the thread to end, which stops short of the bus if no windows came; before the
    // application object goes.
    void Finish();

private:
    std::latch fontsRead_{1};
    std::latch windowsSignalled_{1};
    bool signalled_ = false;
    bool windowsComing_ = false;  // written before windowsSignalled_ counts down, read after it
    std::thread worker_;          // last: it starts once the latches exist
};

}  // namespace ui::qt
