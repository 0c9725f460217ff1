/*
 * Sets up a temporary program folder, points the headless backend at an executable path inside it
 * and passes the start and end of the program on to the real functions.
 */
#include "program_fixture.h"

#include <fstream>
#include <iterator>
#include <random>

#include "platform/application.h"

namespace vemto::testing {

ProgramFixture::ProgramFixture() {
    std::random_device random;
    folder_ = std::filesystem::temp_directory_path() / ("vemto-test-" + std::to_string(random()));
    std::filesystem::create_directories(folder_);
    // Members are built before this body runs, so the backend's session already exists here.
    Backend().SetExecutablePath((folder_ / "Vemto").string());
}

ProgramFixture::~ProgramFixture() {
    std::error_code ignored;
    // Gives the owner's rights back first, as a folder without them could not be emptied. The
    // error codes keep the destructor from throwing.
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(folder_, ignored);
}

void ProgramFixture::WriteSettings(const std::string& bytes) const {
    std::ofstream out(SettingsPath(), std::ios::binary);
    out << bytes;
}

std::optional<std::string> ProgramFixture::ReadSettings() const {
    std::ifstream in(SettingsPath(), std::ios::binary);
    // A missing file gives nullopt, an empty one an empty string.
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ProgramFixture::Start() { RunProgram(); }

void ProgramFixture::CreateWindows() { CreateProgramWindows(); }

void ProgramFixture::RunMessageLoop() { ui::Application->Run(); }

void ProgramFixture::EndMessageLoop() { ui::Application->DestroyForms(); }

}  // namespace vemto::testing
