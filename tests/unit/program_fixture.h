// Starts the whole program on the headless backend in a fresh folder of its own, as a user would
// start it: with or without a settings file, on a screen of a given size.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "../common/settings_bytes.h"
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

using vemto_tests::SettingsValues;
// The bytes of a settings file of these values: SettingsBytes({.restore = "3", .units = "1"}).
inline std::string SettingsBytes(const SettingsValues& values) { return values.Bytes(); }

}  // namespace vemto::testing
