#ifndef _WIN32

#include "platform/posix_file_system.h"

#include <gtest/gtest.h>

#include "temp_folder.h"
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kOldBytes = "S11)0\r\nS12)0\r\nS13)0\r\nS14)5\r\nS21)0\r\nS22)28\r\nS31)0\r\nS32)0\r\n";
constexpr std::string_view kNewBytes = "S11)3\r\nS12)1\r\n";

using vemto::testing::TempFolder;

void WriteBytes(const std::string& path, std::string_view bytes, mode_t mode = 0644) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ::chmod(path.c_str(), mode);
}

std::optional<std::string> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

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
        if (c.entry == Entry::Writable || c.entry == Entry::ReadOnly) { EXPECT_EQ(size, 57); }

        std::string bytes = "stale";
        EXPECT_EQ(files_.ReadFile(path, bytes, 1000), c.readable);
        if (c.readable) { EXPECT_EQ(bytes, kOldBytes); }
        EXPECT_EQ(files_.FileExists(path), c.readable);

        // The can-write test neither cuts nor creates the file and leaves no probe behind.
        EXPECT_EQ(files_.CanWrite(path), c.writable);
        EXPECT_EQ(folder.Entries(), entriesBefore);
        if (c.readable) { EXPECT_EQ(ReadBytes(path), std::string(kOldBytes)); }

        EXPECT_EQ(files_.WriteFileAtomically(path, kNewBytes), c.writable);
        if (c.writable) {
            EXPECT_EQ(ReadBytes(path), std::string(kNewBytes));
        } else if (c.readable) {
            EXPECT_EQ(ReadBytes(path), std::string(kOldBytes));
        }
        if (c.entry == Entry::Directory) { EXPECT_TRUE(fs::is_directory(path)); }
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
    constexpr uintmax_t kTenMegabytes = 10u * 1024u * 1024u;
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

}  // namespace

#endif  // _WIN32
