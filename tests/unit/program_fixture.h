// Starts the whole program on the headless backend in a fresh folder of its own, as a user would
// start it: with or without a settings file, on a screen of a given size.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "about/Unit1.h"
#include "app/program.h"
#include "app/shared_state.h"
#include "platform/headless/headless_backend.h"
#include "scale/Vemto.h"
#include "settings/Unit3.h"
#include "settings/settings_file.h"
#include "slider/Unit2.h"

namespace vemto::testing {

class ProgramFixture {
public:
    ProgramFixture();
    ~ProgramFixture();

    // The folder holding the (imaginary) executable and its settings file.
    const std::filesystem::path& Folder() const { return folder_; }
    std::filesystem::path SettingsPath() const { return folder_ / "Vemto.opt"; }
    void WriteSettings(const std::string& bytes) const;
    std::optional<std::string> ReadSettings() const;

    // Runs the program start: the four windows and the first layout.
    void Start();
    // The same start in two halves, so a test can look at the windows as they are created, before
    // the message loop shows the main window and its first resize lays them out.
    void CreateWindows();
    void RunMessageLoop();
    // What happens once the message loop has ended: the windows are destroyed, last created first.
    void EndMessageLoop();
    ui::headless::HeadlessBackend& Backend() { return session_.Backend(); }

private:
    std::filesystem::path folder_;
    ui::headless::HeadlessSession session_;
};

// A settings file of the eight values, in the program's own line layout.
std::string SettingsBytes(const std::string& s11, const std::string& s12, const std::string& s13,
                          const std::string& s14, const std::string& s21, const std::string& s22,
                          const std::string& s31, const std::string& s32);

}  // namespace vemto::testing
