/*
 * Tries ui::PrivateFolder on a POSIX system against whatever may already stand at the wanted name,
 * and then without a usable parent. Each case of the table prepares a fresh parent folder, asks
 * for "vemto" in it under a given user id, and expects either the path or an empty string, which
 * means refusal. A granted folder is then looked at on disk.
 */
#ifndef _WIN32

#include "platform/posix/private_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using vemto::testing::TempFolder;

// lstat reads the entry itself, so a link cannot pass with the mode of its target. A failed call
// gives 0, which never equals the expected 0700.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// What may stand at the name before the program asks for its folder, and whether it gets one there.
TEST(PrivateFolder, IsTakenOnlyWhenItIsARealFolderOfTheUsersOwn) {
    const uid_t me = ::getuid();
    struct Case {
        const char* what;
        // Fills the fresh parent just before the call; an empty body leaves the name free.
        std::function<void(const TempFolder&)> before;
        uid_t asking;
        bool granted;
    };
    const Case cases[] = {
        {"nothing yet: made", [](const TempFolder&) {}, me, true},
        {"the user's own folder", [](const TempFolder& t) { ::mkdir((t / "vemto").c_str(), 0700); }, me, true},
        {"the user's own folder open to others: closed first",
         [](const TempFolder& t) { ::mkdir((t / "vemto").c_str(), 0777); }, me, true},
        // Made by this test's user, asked for by another: someone else's folder to the one asking.
        {"another user's folder", [](const TempFolder& t) { ::mkdir((t / "vemto").c_str(), 0700); }, me + 1, false},
        {"a link to a folder of the user's own",
         [](const TempFolder& t) {
             ::mkdir((t / "mine").c_str(), 0700);
             fs::create_directory_symlink(t / "mine", t / "vemto");
         },
         me, false},
        {"a dangling link", [](const TempFolder& t) { fs::create_symlink(t / "nowhere", t / "vemto"); }, me, false},
        {"a plain file", [](const TempFolder& t) { std::ofstream(t / "vemto") << "x"; }, me, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempFolder parent;
        c.before(parent);
        const std::string got = ui::PrivateFolder(parent.path().string(), "vemto", c.asking);
        if (!c.granted) {
            EXPECT_EQ(got, "");
            continue;
        }
        EXPECT_EQ(got, parent / "vemto");
        EXPECT_TRUE(fs::is_directory(fs::symlink_status(got)));
        // This holds for the folder made with 0777 too, whatever the umask took from that mode.
        EXPECT_EQ(ModeOf(got), mode_t(0700)) << std::oct << ModeOf(got);
    }
}

TEST(PrivateFolder, NoneWithoutAParent) {
    const TempFolder parent;
    EXPECT_EQ(ui::PrivateFolder(parent / "missing", "vemto", ::getuid()), "");
    EXPECT_EQ(ui::PrivateFolder("", "vemto", ::getuid()), "");
}

}  // namespace

#endif
