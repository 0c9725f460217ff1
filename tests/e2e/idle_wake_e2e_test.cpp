// A ruler left alone falls asleep: no thread of it wakes while nothing on the screen changes. Each
// test here lets it fall asleep first, then does what a user or the screen does after a long idle,
// and the ruler must act on it as it does when awake: the view follows a change under a still
// patch, a drag and the keys move the windows, a hands-free drag moves hidden windows.
#include "vemto_windows.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>

#include <dirent.h>

namespace e2e::vemto {
namespace {

// A client point on the scale's bar in EdgeUp, clear of the zero label and of the slider.
constexpr int kGrabX = 300;
constexpr int kGrabY = 20;
// No thread of the program woke for this long: its ticks are parked.
constexpr auto kQuietFor = 1000ms;
constexpr auto kFallAsleepTimeout = 10000ms;

// Context switches of every thread of the process so far: each one is a thread woken (or preempted).
long ContextSwitches(pid_t pid) {
    long total = 0;
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return -1;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream in(dir + "/" + e->d_name + "/status");
        std::string line;
        while (std::getline(in, line)) {
            if (line.starts_with("voluntary_ctxt_switches:") || line.starts_with("nonvoluntary_ctxt_switches:"))
                total += std::stol(line.substr(line.find(':') + 1));
        }
    }
    closedir(d);
    return total;
}

class IdleWakeE2e : public StartedRulerE2e {
protected:
    // Waits until no thread of the program has woken for kQuietFor.
    ::testing::AssertionResult FallsAsleep() {
        long last = ContextSwitches(vemto->pid());
        auto since = std::chrono::steady_clock::now();
        const bool asleep = WaitUntil(
            [&] {
                const long now = ContextSwitches(vemto->pid());
                const auto t = std::chrono::steady_clock::now();
                if (now != last) {
                    last = now;
                    since = t;
                    return false;
                }
                return t - since >= kQuietFor;
            },
            kFallAsleepTimeout);
        if (asleep) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the program kept waking while nothing changed";
    }
};

TEST_F(IdleWakeE2e, TheScreenChangesUnderAStillPatchAfterALongIdle) {
    Start();
    const Rect patch = ScalePatch();
    const Rect view = ScaleView();
    PatternWindow pattern(*x, patch.x, patch.y, patch.width, patch.height, FirstPattern);
    pattern.Lower();
    Image shown;
    ASSERT_TRUE(WaitUntil([&] { return (shown = x->Screenshot(view)) == Enlarged(x->Screenshot(patch)); }));
    const Image before = shown;
    ASSERT_TRUE(FallsAsleep());

    pattern.SetPattern(SecondPattern);
    EXPECT_TRUE(WaitUntil([&] { return (shown = x->Screenshot(view)) == Enlarged(x->Screenshot(patch)); }))
        << "the view did not follow the change under its patch";
    EXPECT_FALSE(shown == before);
}

TEST_F(IdleWakeE2e, ADragStartsAfterALongIdle) {
    Start();
    const auto [gx, gy] = OnScale(kGrabX, kGrabY);
    x->MoveMouse(gx, gy);
    ASSERT_TRUE(FallsAsleep());
    x->Press(1);
    // Held still for a long while, then moved.
    ASSERT_TRUE(FallsAsleep());
    x->MoveMouse(gx + 30, gy + 5);
    const int left = gx + 30 - kGrabX - 4, top = gy + 5 - kGrabY - 23;
    EXPECT_TRUE(w->WaitFor({left, top, L + 75, top - 10}));
    x->Release(1);
}

TEST_F(IdleWakeE2e, KeysAfterALongIdle) {
    Start();
    x->Focus(w->slider);
    ASSERT_TRUE(FallsAsleep());
    x->Key(XK_Right);
    EXPECT_TRUE(w->WaitFor({L + 1, T, L + 75, T - 10}));
    ASSERT_TRUE(FallsAsleep());
    x->Key(XK_Right, kAlt);
    EXPECT_TRUE(w->WaitFor({L + 1, T, L + 76, T - 10}));
}

TEST_F(IdleWakeE2e, AHandsFreeDragGoesOnWithTheWindowsHidden) {
    Start();
    const auto [gx, gy] = OnScale(kGrabX, kGrabY);
    x->DoubleClick(gx, gy);
    x->Focus(w->scale);
    x->Key(XK_Escape);
    ASSERT_TRUE(WaitUntil([&] { return !x->Viewable(w->scale) && !x->Viewable(w->slider); }));
    ASSERT_TRUE(FallsAsleep());

    // The cursor moves: the hidden ruler wakes to follow it (an unmapped window's place is the
    // toolkit's until it is shown, so the X server cannot tell where the ruler has put it).
    const long asleep = ContextSwitches(vemto->pid());
    x->MoveMouse(gx + 150, gy + 200);
    EXPECT_TRUE(WaitUntil([&] { return ContextSwitches(vemto->pid()) != asleep; }))
        << "the hidden ruler slept through the cursor's move";
    ASSERT_TRUE(FallsAsleep());

    // Shown again from the tray, the windows stand where the cursor has taken them (the click on the
    // tray icon moved it there), and go on following it.
    x->ClickTrayIcon();
    ASSERT_TRUE(WaitUntil([&] { return x->Viewable(w->scale) && x->Viewable(w->slider); }));
    for (int step = 0; step < 2; ++step) {
        const auto [cx, cy] = x->PointerPosition();
        const int left = cx - kGrabX - 4, top = cy - kGrabY - 23;
        EXPECT_TRUE(w->WaitFor({left, top, L + 75, top - 10}));
        x->MoveMouse(cx - 200, cy + 100);
    }
}

}  // namespace
}  // namespace e2e::vemto
