#ifndef _WIN32

#include "platform/posix/posix_file_system.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include "../common/settings_bytes.h"
#include "settings/settings_file.h"
#include "temp_folder.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string kOldBytes = vemto_tests::SettingsValues{}.Bytes();
constexpr std::string_view kNewBytes = "S11)3\r\nS12)1\r\n";

using vemto::testing::TempFolder;

using vemto::testing::ReadBytes;
using vemto::testing::WriteBytes;

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

class PosixFileSystemTest : public ::testing::Test {
protected:
    TempFolder folder_;
    ui::PosixFileSystem files_;
};

// What each kind of entry gives; the entry itself must come out of every call unchanged.
enum class Entry { Missing, Writable, ReadOnly, Directory, InMissingFolder };

struct EntryCase {
    const char* name;
    Entry entry;
    bool hasSize;
    bool readable;
    bool writable;
};

constexpr EntryCase kEntryCases[] = {
    {"missing file", Entry::Missing, false, false, true},
    {"writable file", Entry::Writable, true, true, true},
    {"file without any write bit", Entry::ReadOnly, true, true, false},
    {"directory", Entry::Directory, true, false, false},
    {"file in a missing folder", Entry::InMissingFolder, false, false, false},
};

TEST_F(PosixFileSystemTest, EachKindOfEntryAnswersAndIsLeftAsItWas) {
    for (const EntryCase& c : kEntryCases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        std::string path = folder / "Vemto.opt";
        switch (c.entry) {
            case Entry::Missing: break;
            case Entry::Writable: WriteBytes(path, kOldBytes, 0644); break;
            case Entry::ReadOnly: WriteBytes(path, kOldBytes, 0444); break;
            case Entry::Directory: fs::create_directory(path); break;
            case Entry::InMissingFolder: path = folder / "no-such-folder/Vemto.opt"; break;
        }
        const std::set<std::string> entriesBefore = folder.Entries();

        const int64_t size = files_.EntrySize(path);
        EXPECT_EQ(size >= 0, c.hasSize);
        if (c.entry == Entry::Writable || c.entry == Entry::ReadOnly) {
            EXPECT_EQ(size, 57);
        }

        std::string bytes = "stale";
        EXPECT_EQ(files_.ReadFile(path, bytes, 1000), c.readable);
        if (c.readable) {
            EXPECT_EQ(bytes, kOldBytes);
        }
        EXPECT_EQ(files_.FileExists(path), c.readable);

        // The can-write test neither cuts nor creates the file and leaves no probe behind.
        EXPECT_EQ(files_.CanWrite(path), c.writable);
        EXPECT_EQ(folder.Entries(), entriesBefore);
        if (c.readable) {
            EXPECT_EQ(ReadBytes(path), std::string(kOldBytes));
        }

        EXPECT_EQ(files_.WriteFileAtomically(path, kNewBytes), c.writable);
        if (c.writable) {
            EXPECT_EQ(ReadBytes(path), std::string(kNewBytes));
        } else if (c.readable) {
            EXPECT_EQ(ReadBytes(path), std::string(kOldBytes));
        }
        if (c.entry == Entry::Directory) {
            EXPECT_TRUE(fs::is_directory(path));
        }
        // Nothing but the target itself may be left over.
        std::set<std::string> expected = entriesBefore;
        if (c.writable) expected.insert("Vemto.opt");
        EXPECT_EQ(folder.Entries(), expected);
    }
}

TEST_F(PosixFileSystemTest, CanWriteKeepsTheFilesTimeAndBytes) {
    const std::string path = folder_ / "Vemto.opt";
    WriteBytes(path, kOldBytes);
    const fs::file_time_type before = fs::last_write_time(path);
    ASSERT_TRUE(files_.CanWrite(path));
    EXPECT_EQ(fs::last_write_time(path), before);
    EXPECT_EQ(ReadBytes(path), std::string(kOldBytes));
}

TEST_F(PosixFileSystemTest, AFolderThatTakesNoFileRefusesEvenRoot) {
    // /proc takes no new file whoever asks, so it stands for an unwritable program folder.
    const std::string path = "/proc/Vemto.opt";
    EXPECT_FALSE(files_.CanWrite(path));
    EXPECT_FALSE(files_.WriteFileAtomically(path, kNewBytes));
    EXPECT_EQ(files_.EntrySize(path), -1);
}

TEST_F(PosixFileSystemTest, AWriteKeepsTheOldModeAndANewFileGetsAnOrdinaryOne) {
    const std::string old = folder_ / "old.opt";
    WriteBytes(old, kOldBytes, 0640);
    ASSERT_TRUE(files_.WriteFileAtomically(old, kNewBytes));
    EXPECT_EQ(ModeOf(old), mode_t{0640});

    const mode_t mask = ::umask(022);
    const std::string fresh = folder_ / "new.opt";
    ASSERT_TRUE(files_.WriteFileAtomically(fresh, kNewBytes));
    ::umask(mask);
    EXPECT_EQ(ModeOf(fresh), mode_t{0644});
    EXPECT_EQ(ReadBytes(fresh), std::string(kNewBytes));
}

TEST_F(PosixFileSystemTest, ReadStopsAtTheLimit) {
    const std::string path = folder_ / "big.opt";
    constexpr uintmax_t kTenMegabytes = uintmax_t{10} * 1024 * 1024;
    WriteBytes(path, kOldBytes);
    fs::resize_file(path, kTenMegabytes);
    EXPECT_EQ(files_.EntrySize(path), static_cast<int64_t>(kTenMegabytes));
    std::string bytes;
    ASSERT_TRUE(files_.ReadFile(path, bytes, 57));
    EXPECT_EQ(bytes, kOldBytes);
}

// Makes every write beyond a few bytes fail with EFBIG for this process, as a full disk would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, savedHandler_);
    }

private:
    rlimit saved_{};
    void (*savedHandler_)(int) = nullptr;
};

TEST_F(PosixFileSystemTest, AWriteThatFailsHalfwayLeavesTheOldFileWhole) {
    const std::string path = folder_ / "Vemto.opt";
    WriteBytes(path, kOldBytes);
    const std::string longer(200, '7');
    bool written = true;
    {
        FileSizeLimit limit(10);
        ASSERT_TRUE(files_.CanWrite(path));
        written = files_.WriteFileAtomically(path, longer);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(ReadBytes(path), std::string(kOldBytes));
    EXPECT_EQ(folder_.Entries(), std::set<std::string>{"Vemto.opt"});
}

// ---- Links ----

bool IsLink(const std::string& path) { return fs::is_symlink(fs::symlink_status(path)); }

TEST_F(PosixFileSystemTest, ALinkIsWrittenThroughAndStaysALink) {
    struct LinkCase {
        const char* name;
        bool targetExists;
        bool relative;
        bool linkToLink;
    };
    const LinkCase cases[] = {
        {"link to a file elsewhere", true, false, false}, {"relative link", true, true, false},
        {"link to a link to a file", true, false, true},  {"dangling link", false, false, false},
        {"dangling relative link", false, true, false},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        fs::create_directory(folder.path() / "program");
        fs::create_directory(folder.path() / "dotfiles");
        const std::string target = folder / "dotfiles/vemto.opt";
        const std::string path = folder / "program/Vemto.opt";
        if (c.targetExists) WriteBytes(target, kOldBytes, 0640);
        const std::string linkText = c.relative ? "../dotfiles/vemto.opt" : target;
        if (c.linkToLink) {
            fs::create_symlink(linkText, folder / "dotfiles/middle");
            fs::create_symlink(folder / "dotfiles/middle", path);
        } else {
            fs::create_symlink(linkText, path);
        }

        EXPECT_TRUE(files_.CanWrite(path));
        ASSERT_TRUE(files_.WriteFileAtomically(path, kNewBytes));
        EXPECT_TRUE(IsLink(path));
        EXPECT_EQ(ReadBytes(target), std::string(kNewBytes));
        EXPECT_EQ(ReadBytes(path), std::string(kNewBytes));
        if (c.targetExists) {
            EXPECT_EQ(ModeOf(target), mode_t{0640});
        }
        // Nothing is left over beside the link or beside its target.
        EXPECT_EQ(TempFolder::EntriesOf(folder.path() / "program"), std::set<std::string>{"Vemto.opt"});
        std::set<std::string> besideTarget{"vemto.opt"};
        if (c.linkToLink) besideTarget.insert("middle");
        EXPECT_EQ(TempFolder::EntriesOf(folder.path() / "dotfiles"), besideTarget);
    }
}

TEST_F(PosixFileSystemTest, ALinkLoopIsRefused) {
    const std::string path = folder_ / "Vemto.opt";
    fs::create_symlink(folder_ / "other", path);
    fs::create_symlink(path, folder_ / "other");
    EXPECT_FALSE(files_.CanWrite(path));
    EXPECT_FALSE(files_.WriteFileAtomically(path, kNewBytes));
    EXPECT_EQ(folder_.Entries(), (std::set<std::string>{"Vemto.opt", "other"}));
}

// ---- Another user's rights ----

// Root may write anywhere, so what an ordinary user may not do is tried as one: as "nobody" when the
// tests run as root, else as the user running them. The body runs in a child process and gives back
// a small number for the parent to check.
constexpr uid_t kNobody = 65534;

bool RunningAsRoot() { return ::geteuid() == 0; }

int RunAsTheUser(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (RunningAsRoot() && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            ::_exit(100);
        }
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Gives the entry to the user the bodies run as (nothing to do when that is the one running the tests).
void GiveToTheUser(const std::string& path) {
    if (RunningAsRoot()) {
        EXPECT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
    }
}

// Lets the user the bodies run as reach the test's folder.
void OpenToTheUser(const TempFolder& folder) { ::chmod(folder.path().c_str(), 0755); }

// The result bits of a body that tries the can-write test and a write.
constexpr int kCanWrite = 1;
constexpr int kWritten = 2;
int TryCanWriteAndWrite(const std::string& path, std::string_view bytes) {
    ui::PosixFileSystem files;
    int result = files.CanWrite(path) ? kCanWrite : 0;
    if (files.WriteFileAtomically(path, bytes)) result |= kWritten;
    return result;
}

TEST_F(PosixFileSystemTest, AFileTheUserCannotOpenForWritingIsNeverReplaced) {
    // The folder is the user's; the file in it is not theirs to write (root's own 0644 file, or for an
    // ordinary user a file whose owner bits forbid writing though a group may write it).
    OpenToTheUser(folder_);
    const std::string folder = folder_ / "program";
    fs::create_directory(folder);
    GiveToTheUser(folder);
    const std::string path = folder + "/Vemto.opt";
    WriteBytes(path, kOldBytes, RunningAsRoot() ? 0644 : 0464);
    const std::string link = folder + "/link.opt";
    fs::create_symlink(path, link);

    EXPECT_EQ(RunAsTheUser([&] { return TryCanWriteAndWrite(path, kNewBytes); }), 0);
    EXPECT_EQ(RunAsTheUser([&] { return TryCanWriteAndWrite(link, kNewBytes); }), 0);
    EXPECT_EQ(ReadBytes(path), std::string(kOldBytes));
    EXPECT_FALSE(IsLink(path));
    EXPECT_TRUE(IsLink(link));
    EXPECT_EQ(TempFolder::EntriesOf(folder), (std::set<std::string>{"Vemto.opt", "link.opt"}));
}

TEST_F(PosixFileSystemTest, InAFolderThatTakesNoFileTheFileIsRewrittenInPlaceWholeOrNotAtAll) {
    // 56 bytes: one-character calibration.
    const std::string old56 = vemto_tests::SettingsValues{.restore = "1", .calibration = "7"}.Bytes();
    const std::string new57 = vemto_tests::EveryValueChanged().Bytes();
    ASSERT_EQ(old56.size(), 56u);
    ASSERT_EQ(new57.size(), 57u);
    struct InPlaceCase {
        const char* name;
        std::string before;
        std::string written;
        rlim_t sizeLimit;  // 0: none
        bool expectWritten;
    };
    const InPlaceCase cases[] = {
        {"longer contents", old56, new57, 0, true},
        {"shorter contents: cut to length", new57, old56, 0, true},
        {"the write stops halfway: the old contents come back", old56, new57, 56, false},
        {"a huge old file", std::string(100000, 'x'), new57, 0, true},
    };
    for (const InPlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder root;
        OpenToTheUser(root);
        const std::string folder = root / "program";
        fs::create_directory(folder);
        const std::string path = folder + "/Vemto.opt";
        WriteBytes(path, c.before, 0644);
        GiveToTheUser(path);
        // The folder takes no new file from the user: not theirs when running as root, read-only else.
        ::chmod(folder.c_str(), 0555);

        const int result = RunAsTheUser([&] {
            if (c.sizeLimit != 0) {
                std::signal(SIGXFSZ, SIG_IGN);
                const rlimit limit{c.sizeLimit, c.sizeLimit};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            return TryCanWriteAndWrite(path, c.written);
        });
        ::chmod(folder.c_str(), 0755);
        EXPECT_EQ(result, kCanWrite | (c.expectWritten ? kWritten : 0));
        EXPECT_EQ(ReadBytes(path), c.expectWritten ? c.written : c.before);
        EXPECT_EQ(TempFolder::EntriesOf(folder), std::set<std::string>{"Vemto.opt"});
    }
}

// ---- Kills during a save ----

// A save killed while it writes its new contents: the size limit's signal ends the child in the
// middle of writing the temporary file, as a kill would.
void KillDuringASave(const std::string& path) {
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{10, 10};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ui::PosixFileSystem files;
        files.WriteFileAtomically(path, std::string(200, '7'));
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
}

TEST_F(PosixFileSystemTest, KilledSavesLeaveTheOldFileAndNothingAfterTheNextStart) {
    const std::string path = folder_ / "Vemto.opt";
    WriteBytes(path, kOldBytes);
    for (int kill = 0; kill < 3; ++kill) {
        KillDuringASave(path);
        EXPECT_EQ(ReadBytes(path), std::string(kOldBytes));
        // However often it is killed, at most one file is left beside the settings.
        EXPECT_LE(folder_.Entries().size(), 2u);
    }
    EXPECT_EQ(folder_.Entries().size(), 2u) << "the kill left nothing to clean up: the test shows nothing";

    // The next start.
    vemto::SettingsFile settings(files_, path, [](const std::string&) {});
    vemto::SettingsRecord record;
    settings.LoadSettings(record);
    EXPECT_EQ(folder_.Entries(), std::set<std::string>{"Vemto.opt"});
    EXPECT_EQ(ReadBytes(path), std::string(kOldBytes));
    EXPECT_EQ(record.Calibration, "28");

    // A write after a kill is not hindered by what the kill left.
    KillDuringASave(path);
    ASSERT_TRUE(files_.WriteFileAtomically(path, kNewBytes));
    EXPECT_EQ(folder_.Entries(), std::set<std::string>{"Vemto.opt"});
}

TEST_F(PosixFileSystemTest, TheStartLeavesAnythingElseBesideTheFileAlone) {
    const std::string path = folder_ / "Vemto.opt";
    WriteBytes(path, kOldBytes);
    WriteBytes(folder_ / "Vemto.opt.backup", kOldBytes);
    fs::create_directory(folder_ / "Vemto.opt.tmp");
    files_.RemoveUnfinishedWrite(path);
    EXPECT_EQ(folder_.Entries(), (std::set<std::string>{"Vemto.opt", "Vemto.opt.backup", "Vemto.opt.tmp"}));
}

}  // namespace

#endif  // _WIN32
