// What an installed program needs beyond the build folder: where its settings file goes when its own
// folder is not the user's to write, where its help pages are found, and one running copy per user
// and display.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/instance_name.h"
#include "platform/posix/posix_file_system.h"
#include "program_fixture.h"
#include "scale/help_pages.h"
#include "settings/settings_place.h"
#include "temp_folder.h"

namespace vemto::testing {
namespace {

namespace fs = std::filesystem;

// ---- the settings place ------------------------------------------------------------------------

TEST(SettingsPlace, BesideTheExecutableWhenUsableElseInTheUsersFolder) {
    using P = SettingsPlace;
    struct Case {
        const char* name;
        SettingsPlaceFacts facts;
        P place;
    };
    // besideExists, besideWritable, programFolderWritable, userFolderKnown, userFileExists, userFolderWritable
    const Case cases[] = {
        {"writable file beside, writable folder", {true, true, true, true, false, true}, P::BesideExecutable},
        {"writable file beside in a read-only folder", {true, true, false, true, true, true}, P::BesideExecutable},
        {"read-only file beside in a writable folder", {true, false, true, true, true, true}, P::BesideExecutable},
        {"no file, writable folder (build folder, portable copy)",
         {false, false, true, true, false, true},
         P::BesideExecutable},
        {"no file, read-only folder, user folder writable", {false, false, false, true, false, true}, P::UserFolder},
        {"read-only file in a read-only folder (a preset), user folder writable, no user file yet",
         {true, false, false, true, false, true},
         P::PresetThenUserFolder},
        {"a preset, and the user's own file already there", {true, false, false, true, true, true}, P::UserFolder},
        {"a preset, the user's folder cannot be made or written",
         {true, false, false, true, false, false},
         P::BesideExecutable},
        {"read-only folder, user file there but its folder read-only",
         {false, false, false, true, true, false},
         P::UserFolder},
        {"read-only folder, no user folder named", {false, false, false, false, false, false}, P::BesideExecutable},
        {"read-only file, read-only folder, no user folder named",
         {true, false, false, false, false, false},
         P::BesideExecutable},
        {"read-only folder, user folder cannot be made or written",
         {false, false, false, true, false, false},
         P::BesideExecutable},
    };
    for (const Case& c : cases) EXPECT_EQ(ChooseSettingsPlace(c.facts), c.place) << c.name;
}

// The real file system, with folders the "user" may not write: new files, writes and new folders in
// them are refused, as a program folder under /usr refuses them to an ordinary user.
class RefusingFolders final : public ui::FileSystem {
public:
    explicit RefusingFolders(std::vector<fs::path> refused) : refused_(std::move(refused)) {}

    int64_t EntrySize(const std::string& path) override { return real_.EntrySize(path); }
    bool ReadFile(const std::string& path, std::string& bytes, size_t limit) override {
        return real_.ReadFile(path, bytes, limit);
    }
    bool CanWrite(const std::string& path) override { return !Refused(path) && real_.CanWrite(path); }
    bool WriteFileAtomically(const std::string& path, std::string_view bytes) override {
        return !Refused(path) && real_.WriteFileAtomically(path, bytes);
    }
    bool FileExists(const std::string& path) override { return real_.FileExists(path); }
    bool CreateFolders(const std::string& path) override {
        // A new folder is a new entry in the folder that holds it.
        if (!fs::is_directory(path) && Refused(path)) return false;
        return real_.CreateFolders(path);
    }

private:
    bool Refused(const std::string& path) const {
        const fs::path parent = fs::path(path).parent_path();
        return std::find(refused_.begin(), refused_.end(), parent) != refused_.end();
    }
    ui::PosixFileSystem real_;
    std::vector<fs::path> refused_;
};

// Where the load reads and the writes go.
enum class At { Beside, User };

struct PathCase {
    const char* name;
    bool refuseProgramFolder;
    bool fileBeside;
    bool userFolderNamed;
    bool refuseUserFolder;
    At read;
    At write;
};

TEST(SettingsPlace, FactsAreReadFromTheFilesAndTheUsersFolderIsMadeOnlyWhenUsed) {
    const PathCase cases[] = {
        {"build folder", false, false, true, false, At::Beside, At::Beside},
        {"installed, no file beside", true, false, true, false, At::User, At::User},
        {"installed with a file beside (writable by the user)", false, true, true, false, At::Beside, At::Beside},
        {"installed with a preset beside (not the user's to write)", true, true, true, false, At::Beside, At::User},
        {"installed with a preset, the user folder cannot be made", true, true, true, true, At::Beside, At::Beside},
        {"installed, no user folder named", true, false, false, false, At::Beside, At::Beside},
        {"installed, the user folder cannot be made", true, false, true, true, At::Beside, At::Beside},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        const fs::path program = temp.path() / "lib" / "vemto";
        fs::create_directories(program);
        const fs::path config = temp.path() / "home" / ".config";
        const fs::path user = config / "vemto";
        if (c.fileBeside) std::ofstream(program / "Vemto.opt") << "x";
        std::vector<fs::path> refused;
        if (c.refuseProgramFolder) refused.push_back(program);
        if (c.refuseUserFolder) refused.push_back(config);
        RefusingFolders files(refused);

        const SettingsPaths chosen =
            ChooseSettingsPaths(files, (program / "Vemto").string(), c.userFolderNamed ? user.string() : "");
        const auto file = [&](At at) { return ((at == At::User ? user : program) / "Vemto.opt").string(); };
        EXPECT_EQ(chosen.read, file(c.read));
        EXPECT_EQ(chosen.write, file(c.write));
        EXPECT_EQ(fs::exists(user), c.write == At::User);
        // The probes leave nothing behind.
        EXPECT_EQ(fs::exists(program / "Vemto.opt"), c.fileBeside);
        if (fs::exists(user)) {
            EXPECT_TRUE(fs::is_empty(user));
        }
    }
}

// A whole run of an installed program: the default file appears in the user's folder, a file there
// gives the start orientation, the close saves there, and nothing is ever written beside the program.
TEST(SettingsPlace, AnInstalledProgramLoadsAndSavesInTheUsersFolder) {
    ProgramFixture program;
    TempFolder home;
    const fs::path user = home.path() / ".config" / "vemto";
    RefusingFolders files({program.Folder()});
    program.Backend().SetFileSystem(&files);
    program.Backend().SetUserSettingsFolder(user.string());
    {
        program.Start();
        EXPECT_TRUE(program.Backend().Messages().empty());
        program.EndMessageLoop();
    }
    ASSERT_TRUE(fs::exists(user / "Vemto.opt"));
    EXPECT_EQ(fs::file_size(user / "Vemto.opt"), 57u);
    EXPECT_FALSE(program.ReadSettings().has_value());

    std::ofstream(user / "Vemto.opt", std::ios::binary) << SettingsBytes({.restore = "3"});
    ProgramFixture second;
    second.Backend().SetFileSystem(&files);
    second.Backend().SetExecutablePath((program.Folder() / "Vemto").string());
    second.Backend().SetUserSettingsFolder(user.string());
    second.Start();
    EXPECT_EQ(CurrentOrientation, EdgeRight);
    second.Backend().KeyDown(*Form1, ui::winapi::VK_NUMPAD8);
    EXPECT_EQ(CurrentOrientation, EdgeUp);
    Form2->Close();
    second.EndMessageLoop();
    std::ifstream in(user / "Vemto.opt", std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(saved, SettingsBytes({.restore = "1"}));
    EXPECT_FALSE(program.ReadSettings().has_value());
}

// An administrator's preset beside an installed program: the first start loads it, the user's changes
// go, the whole record, to the user's own file, which the next start reads; the preset stays as it was.
TEST(SettingsPlace, AnInstalledProgramLoadsThePresetBesideItAndSavesInTheUsersFolder) {
    ProgramFixture program;
    TempFolder home;
    const fs::path user = home.path() / ".config" / "vemto";
    vemto_tests::SettingsValues preset = vemto_tests::EveryValueChanged();
    preset.restore = "3";
    program.WriteSettings(preset.Bytes());
    RefusingFolders files({program.Folder()});
    program.Backend().SetFileSystem(&files);
    program.Backend().SetUserSettingsFolder(user.string());
    program.Start();
    EXPECT_TRUE(program.Backend().Messages().empty());
    EXPECT_EQ(CurrentOrientation, EdgeRight);
    EXPECT_EQ(Settings.Calibration, "35");
    EXPECT_EQ(FastStepPixels, 7);
    EXPECT_FALSE(fs::exists(user / "Vemto.opt")) << "the load alone writes nothing";
    program.Backend().KeyDown(*Form1, ui::winapi::VK_NUMPAD8);
    EXPECT_EQ(CurrentOrientation, EdgeUp);
    Form2->Close();
    program.EndMessageLoop();
    vemto_tests::SettingsValues saved = preset;
    saved.restore = "1";
    std::ifstream in(user / "Vemto.opt", std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), saved.Bytes());
    EXPECT_EQ(program.ReadSettings(), preset.Bytes());

    // The user's file now wins over the preset.
    std::ofstream(user / "Vemto.opt", std::ios::binary | std::ios::trunc) << SettingsBytes({.restore = "4"});
    ProgramFixture second;
    second.Backend().SetFileSystem(&files);
    second.Backend().SetExecutablePath((program.Folder() / "Vemto").string());
    second.Backend().SetUserSettingsFolder(user.string());
    second.Start();
    EXPECT_EQ(CurrentOrientation, EdgeLeft);
    EXPECT_EQ(Settings.Calibration, "28");
    second.EndMessageLoop();
    EXPECT_EQ(program.ReadSettings(), preset.Bytes());
}

// ---- the help pages ----------------------------------------------------------------------------

TEST(HelpPages, WorkingFolderFirstThenTheProgramsOwnFolder) {
    struct Case {
        bool inWorkingFolder;
        bool inProgramFolder;
        const char* expectedFolder;  // "work" or "program"
    };
    const Case cases[] = {
        {true, true, "work"},
        {true, false, "work"},
        {false, true, "program"},
        {false, false, "work"},  // opens nothing: the page is not there
    };
    for (const bool troubleshooting : {false, true}) {
        const fs::path page =
            troubleshooting ? fs::path("help") / "problems" / "index.html" : fs::path("help") / "index.html";
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.inWorkingFolder) + std::to_string(c.inProgramFolder) + page.string());
            TempFolder temp;
            const fs::path work = temp.path() / "work";
            const fs::path program = temp.path() / "program";
            for (const auto& [folder, has] :
                 {std::pair{work, c.inWorkingFolder}, std::pair{program, c.inProgramFolder}}) {
                fs::create_directories((folder / page).parent_path());
                if (has) std::ofstream(folder / page) << "<html></html>";
            }
            ui::PosixFileSystem files;
            EXPECT_EQ(FindHelpPage(files, work.string(), program.string(), troubleshooting),
                      (temp.path() / c.expectedFolder / page).string());
        }
    }
}

TEST(HelpPages, TheHelpCommandOpensTheProgramFoldersPageFromAnyWorkingFolder) {
    ProgramFixture program;
    const fs::path page = program.Folder() / "help" / "problems" / "index.html";
    fs::create_directories(page.parent_path());
    std::ofstream(page) << "<html></html>";
    TempFolder work;
    const fs::path previous = fs::current_path();
    fs::current_path(work.path());
    program.Start();
    program.Backend().ChooseMenuItem(Form1->N12);
    fs::current_path(previous);
    ASSERT_EQ(program.Backend().OpenedDocuments().size(), 1u);
    EXPECT_EQ(program.Backend().OpenedDocuments()[0], page.string());
}

// ---- one running copy --------------------------------------------------------------------------

TEST(SingleInstance, ASecondStartWakesTheRunningCopyAndTouchesNothing) {
    ProgramFixture program;
    program.Backend().SetOtherCopyRunning(true);
    program.Start();
    EXPECT_EQ(program.Backend().OtherCopyWakes(), 1);
    EXPECT_FALSE(program.ReadSettings().has_value());
    EXPECT_FALSE(program.Backend().Tray().present);
    EXPECT_EQ(program.Backend().TimerCount(), 0u);
}

TEST(SingleInstance, WokenByALaterStartTheHiddenWindowsComeBackAsFromTheTray) {
    ProgramFixture program;
    program.Start();
    auto& backend = program.Backend();
    ASSERT_TRUE(backend.ClaimedSingleInstance());
    EXPECT_EQ(backend.OtherCopyWakes(), 0);
    backend.KeyDown(*Form1, ui::winapi::VK_ESCAPE);
    ASSERT_FALSE(Form1->Visible());
    backend.SecondStart();
    EXPECT_TRUE(Form1->Visible());
    EXPECT_TRUE(Form2->Visible());
    EXPECT_EQ(Form1->N22.Caption(), "Скрыть       Esc");
    EXPECT_EQ(backend.ActiveWindow(), Form1);
    EXPECT_FALSE(backend.LoopQuit());
}

// The windows are gone once the program has ended, but the claim of the running copy lasts until the
// backend goes: a later start arriving in between must not reach a destroyed window.
TEST(SingleInstance, AStartArrivingAfterTheWindowsAreDestroyedReachesNone) {
    ProgramFixture program;
    program.Start();
    program.EndMessageLoop();
    EXPECT_EQ(Form1, nullptr);
    EXPECT_EQ(Form2, nullptr);
    EXPECT_EQ(AboutBox, nullptr);
    EXPECT_EQ(Form3, nullptr);
    program.Backend().SecondStart();
    EXPECT_EQ(program.Backend().ActiveWindow(), nullptr);
}

TEST(SingleInstance, OneNamePerUserAndDisplay) {
    struct Case {
        const char* user;
        const char* display;
        const char* name;
    };
    const Case cases[] = {
        {"1000", ":0", "vemto-1000-:0"},
        {"1000", ":0.0", "vemto-1000-:0"},  // the screen number names no other display
        {"1000", ":1", "vemto-1000-:1"},
        {"1000", "unix:0", "vemto-1000-:0"},  // the local socket, named: the same server as ":0"
        {"1000", "unix:0.1", "vemto-1000-:0"},
        {"1000", "unix:10", "vemto-1000-:10"},
        {"1001", ":0", "vemto-1001-:0"},
        {"1000", "localhost:10.0", "vemto-1000-localhost:10"},
        {"1000", "", "vemto-1000-"},
        {"1000", "/tmp/launch/org.x:0", "vemto-1000-_tmp_launch_org.x:0"},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::SingleInstanceName(c.user, c.display), c.name) << c.display;
}

}  // namespace
}  // namespace vemto::testing
