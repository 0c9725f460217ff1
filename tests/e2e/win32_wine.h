// What the Windows suites share: the Wine prefixes, starting the Windows build under Wine, and the
// comparison of its windows with the Qt build's.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "harness.h"

namespace e2e::win32 {

using namespace std::chrono_literals;

// Wine starts slowly, the first time in a prefix most of all.
inline constexpr auto kWineTimeout = 60s;

// The suite's own prefix, made once (see EnsureWinePrefix).
std::filesystem::path SuitePrefix();
// Makes the prefix once under a lock (making one takes half a minute).
void EnsureWinePrefix(const std::string& display, const std::filesystem::path& prefix = SuitePrefix());
// Ends the prefix's server and waits until it has gone, so the next program starts a new one (and
// the registry it held is on disk).
void StopWineServer(const std::filesystem::path& prefix = SuitePrefix());

Program::Options WineOptions(std::optional<std::string> settings, const std::filesystem::path& prefix = SuitePrefix());
Program::Options QtOptions(const std::string& settings);
std::string SettingsWithOrientation(const std::string& s11);

// The scale and the slider are frameless windows showing their client areas alone; the layer's
// outer rectangle (Left, Top and the window size) has its 4/23/4/4 frame around them.
Rect OuterOf(XServer& x, XWindow window);

// Runs the probe (a Windows program built beside Vemto.exe) in the program's Wine session; its output.
std::string RunProbe(XServer& x, const std::vector<std::string>& arguments);

// Opens the scale's context menu with a right click on its bar and chooses the item `downs` rows
// down with the keys (a disabled row still takes a step; separators do not).
void ChooseContextCommand(XServer& x, XWindow scale, int downs);

class WindowsBuild : public E2eTest {
protected:
    // The prefix the program runs in.
    virtual std::filesystem::path Prefix() const { return SuitePrefix(); }
    virtual void PreparePrefix() { EnsureWinePrefix(x->name(), Prefix()); }

    Program& StartWindows(std::optional<std::string> settings = std::nullopt);
    // The Windows windows by their captions: the scale "1", the slider "Движок". Wine unmaps and
    // maps a frameless window again as it first hands it to the X window manager (on its first
    // activation): a window counts as shown once it has stayed viewable for a while.
    XWindow WaitForShown(const std::string& title);
    XWindow WaitForScale() { return WaitForShown("1"); }
    XWindow WaitForSlider() { return WaitForShown("Движок"); }

    // Esc on the slider, as a user gives it; true once both windows are hidden.
    bool HideByEsc(XWindow scale, XWindow slider);

    // Both builds with the same settings on screens of the same size: every pixel of both windows'
    // client areas agrees, the ones their shapes leave out included, but for the texts drawn by
    // each system's own fonts.
    void ExpectTheQtBuildsClientPixels(const std::string& s11);
};

}  // namespace e2e::win32
