#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include "temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "../common/settings_bytes.h"
#include "platform/posix/posix_file_system.h"

namespace vemto {
// GoogleTest finds this by argument-dependent lookup when it prints a failed comparison, so it
// must stay in the namespace of SettingsRecord. The bars keep empty fields visible.
void PrintTo(const SettingsRecord& r, std::ostream* os) {
    *os << "{" << r.RestoreOrientation << "|" << r.FullLength << "|" << r.SliderBound << "|" << r.FastStep << "|"
        << r.Units << "|" << r.Calibration << "|" << r.ZeroLineStyle << "|" << r.SliderColor << "}";
}
}  // namespace vemto

namespace {

namespace fs = std::filesystem;
using vemto::SettingsFile;
using vemto::SettingsRecord;

// "The settings file is damaged. Default settings are being restored." Expected when the size is
// acceptable but a value is not; a wrong size gives the defaults without a message.
const std::string kDamaged = "Файл настроек поврежден. Восстанавливаются настройки по умолчанию.";
// "The settings file is damaged. Disk write error. Settings not restored." It follows kDamaged
// when the repaired file cannot be written.
const std::string kNotRepaired = "Файл настроек поврежден. Ошибка записи на диск. Настройки не восстановлены.";
// "Disk write error. Settings not saved." Expected from a failed apply; a failed save on close
// stays silent.
const std::string kNotSaved = "Ошибка записи на диск. Настройки не сохранены.";

// The file written with the default values, byte for byte.
const std::string kDefaultFile = vemto_tests::SettingsValues{}.Bytes();
// The fields run in the order of the file's lines, S11 to S32, so the fourth is FastStep and the
// sixth is Calibration. These values and kDefaultFile must describe the same settings, since a
// load that falls back is checked against both.
const SettingsRecord kDefaults{"0", "0", "0", "5", "0", "28", "0", "0"};

// Lines joined with CR LF after each.
std::string Lines(std::initializer_list<std::string_view> lines) {
    // A key with its bracket takes four bytes and CR LF two, so a line with a one-character value
    // has 7 bytes. Eight such lines make 56, and a two-character calibration makes 57.
    std::string text;
    for (std::string_view line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

using vemto::testing::TempFolder;

using vemto::testing::ReadBytes;
using vemto::testing::WriteBytes;

// Random bytes without a decimal digit: no value read from them can be valid.
std::string RandomBytesWithoutDigits(size_t size, unsigned seed) {
    // The fixed seed keeps a failing row repeatable. Digits are thrown away without counting, so
    // the loop runs until the string has exactly the requested size.
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes;
    while (bytes.size() < size) {
        const char c = static_cast<char>(byte(generator));
        if (c < '0' || c > '9') bytes += c;
    }
    return bytes;
}

// What is at the settings path before the load.
enum class Setup { Missing, File, ReadOnlyFile, Directory, TenMegabytes, UnwritableFolder };

// One row of the load table: what is put on disk first, then the record, file and messages
// expected after one load.
struct LoadCase {
    std::string name;
    Setup setup;
    std::string bytes;  // the file's bytes for File and ReadOnlyFile
    size_t size;        // the size the case is about, checked against bytes
    SettingsRecord record;
    std::optional<std::string> fileAfter;  // nullopt: the file is as it was
    // In the order shown; empty means that the load must say nothing.
    std::vector<std::string> messages;
};

// The rows separate the two checks a load makes. A size other than 56 or 57 gives the defaults
// silently, while an acceptable size with an unreadable value gives them with kDamaged. The size
// alone proves little: a three-digit calibration without the final CR LF is 7 * 7 + 2 + 5 = 56
// bytes, so it is accepted and 285 is read as 28.
std::vector<LoadCase> LoadCases() {
    // Every value here differs from its default, so a load that wrongly fell back to the defaults
    // could not match the expected record.
    const std::string valid57 = Lines({"S11)2", "S12)1", "S13)1", "S14)9", "S21)1", "S22)37", "S31)1", "S32)3"});
    const std::string valid56 = Lines({"S11)0", "S12)1", "S13)0", "S14)3", "S21)1", "S22)7", "S31)0", "S32)2"});
    // "ab" is two characters, so the file has 57 bytes, passes the size check and fails only on
    // the value. Two rows share it, so that they differ only in whether the file can be repaired.
    const std::string badCalibration = Lines({"S11)1", "S12)0", "S13)0", "S14)5", "S21)0", "S22)ab", "S31)0", "S32)0"});
    // In the Ctrl-Z row the octal escape matters: it ends after three digits, while a hexadecimal
    // one would swallow the 3 and 1 that follow. The stray CR and the extra digit in "S11)12" each
    // add one byte to a 56-byte file, which keeps those rows at 57 and so past the size check.
    return {
        {"missing file", Setup::Missing, "", 0, kDefaults, kDefaultFile, {}},
        {"57 bytes, every value valid",
         Setup::File,
         valid57,
         57,
         {"2", "1", "1", "9", "1", "37", "1", "3"},
         std::nullopt,
         {}},
        {"56 bytes, one-digit calibration",
         Setup::File,
         valid56,
         56,
         {"0", "1", "0", "3", "1", "7", "0", "2"},
         std::nullopt,
         {}},
        {"55 bytes, empty calibration",
         Setup::File,
         Lines({"S11)1", "S12)1", "S13)0", "S14)5", "S21)0", "S22)", "S31)0", "S32)0"}),
         55,
         kDefaults,
         kDefaultFile,
         {}},
        {"58 bytes, three-digit calibration",
         Setup::File,
         Lines({"S11)1", "S12)0", "S13)0", "S14)5", "S21)0", "S22)285", "S31)0", "S32)0"}),
         58,
         kDefaults,
         kDefaultFile,
         {}},
        {"56 bytes, three-digit calibration, no final line break",
         Setup::File,
         Lines({"S11)4", "S12)0", "S13)0", "S14)5", "S21)0", "S22)285", "S31)0"}) + "S32)1",
         56,
         {"4", "0", "0", "5", "0", "28", "0", "1"},
         std::nullopt,
         {}},
        {"LF line ends only",
         Setup::File,
         "S11)3\nS12)1\nS13)0\nS14)5\nS21)0\nS22)28\nS31)0\nS32)0\n",
         49,
         kDefaults,
         kDefaultFile,
         {}},
        {"Ctrl-Z after the last line",
         Setup::File,
         valid56 + "\x1A",
         57,
         {"0", "1", "0", "3", "1", "7", "0", "2"},
         std::nullopt,
         {}},
        {"Ctrl-Z at the start of line 7: lines 7 and 8 read empty",
         Setup::File,
         Lines({"S11)0", "S12)0", "S13)0", "S14)5", "S21)0", "S22)28",
                "\03231)0",  // Ctrl-Z (octal 032), then "31)0"
                "S32)0"}),
         57,
         kDefaults,
         kDefaultFile,
         {kDamaged}},
        {"a CR inside a line is dropped",
         Setup::File,
         Lines({"S11)0", "S12)0", "S13)0", "S14)\r7", "S21)0", "S22)7", "S31)0", "S32)0"}),
         57,
         {"0", "0", "0", "7", "0", "7", "0", "0"},
         std::nullopt,
         {}},
        {"characters after the value are ignored",
         Setup::File,
         Lines({"S11)12", "S12)0", "S13)0", "S14)5", "S21)0", "S22)7", "S31)0", "S32)0"}),
         57,
         {"1", "0", "0", "5", "0", "7", "0", "0"},
         std::nullopt,
         {}},
        {"keys are not compared",
         Setup::File,
         Lines({"X11)3", "S99)0", "abc)1", "S14)4", "S2X)0", "S22)30", "S31)0", "S32)1"}),
         57,
         {"3", "0", "1", "4", "0", "30", "0", "1"},
         std::nullopt,
         {}},
        {"bad calibration, writable file", Setup::File, badCalibration, 57, kDefaults, kDefaultFile, {kDamaged}},
        {"bad calibration, read-only file",
         Setup::ReadOnlyFile,
         badCalibration,
         57,
         kDefaults,
         std::nullopt,
         {kDamaged, kNotRepaired}},
        {"non-digit fast step",
         Setup::File,
         Lines({"S11)3", "S12)1", "S13)1", "S14)a", "S21)1", "S22)40", "S31)1", "S32)2"}),
         57,
         kDefaults,
         kDefaultFile,
         {kDamaged}},
        {"empty fast step with a two-digit calibration",
         Setup::File,
         Lines({"S11)0", "S12)0", "S13)0", "S14)", "S21)0", "S22)28", "S31)0", "S32)0"}),
         56,
         kDefaults,
         kDefaultFile,
         {kDamaged}},
        {"bad last value: the values before it are dropped too",
         Setup::File,
         Lines({"S11)4", "S12)1", "S13)1", "S14)9", "S21)1", "S22)37", "S31)1", "S32)x"}),
         57,
         kDefaults,
         kDefaultFile,
         {kDamaged}},
        {"read-only file, every value valid",
         Setup::ReadOnlyFile,
         valid57,
         57,
         {"2", "1", "1", "9", "1", "37", "1", "3"},
         std::nullopt,
         {}},
        {"read-only file, wrong size", Setup::ReadOnlyFile, valid57 + "9", 58, kDefaults, std::nullopt, {}},
        {"random bytes, 57", Setup::File, RandomBytesWithoutDigits(57, 1), 57, kDefaults, kDefaultFile, {kDamaged}},
        {"random bytes, 56", Setup::File, RandomBytesWithoutDigits(56, 2), 56, kDefaults, kDefaultFile, {kDamaged}},
        {"random bytes, 300", Setup::File, RandomBytesWithoutDigits(300, 3), 300, kDefaults, kDefaultFile, {}},
        {"empty file", Setup::File, "", 0, kDefaults, kDefaultFile, {}},
        {"10 MB file", Setup::TenMegabytes, "", 0, kDefaults, kDefaultFile, {}},
        {"a directory named Vemto.opt", Setup::Directory, "", 0, kDefaults, std::nullopt, {}},
        {"a program folder that takes no file", Setup::UnwritableFolder, "", 0, kDefaults, std::nullopt, {}},
    };
}

// Runs every row against real files, with a new SettingsFile for each, so no state of the object
// carries over.
TEST(SettingsFileLoad, EachFileGivesItsRecordFileAndMessages) {
    constexpr uintmax_t kTenMegabytes = uintmax_t{10} * 1024 * 1024;
    for (const LoadCase& c : LoadCases()) {
        SCOPED_TRACE(c.name);
        // Catches a miscounted literal, which would otherwise test a different size rule than the
        // row's name says. A mismatch ends the whole test, not just this row. Setups that don't
        // use bytes leave both at empty and 0.
        ASSERT_EQ(c.bytes.size(), c.size);
        TempFolder folder;
        std::string path = folder / "Vemto.opt";
        switch (c.setup) {
            case Setup::Missing: break;
            case Setup::File: WriteBytes(path, c.bytes, 0644); break;
            case Setup::ReadOnlyFile: WriteBytes(path, c.bytes, 0444); break;
            case Setup::Directory: fs::create_directory(path); break;
            case Setup::TenMegabytes:
                // The file starts with valid default lines and is then extended with zero bytes,
                // so its size is the reason to reject it. The load must cut it back to exactly
                // kDefaultFile.
                WriteBytes(path, kDefaultFile, 0644);
                fs::resize_file(path, kTenMegabytes);
                break;
            // /proc takes no new file, not even from root.
            case Setup::UnwritableFolder: path = "/proc/Vemto.opt"; break;
        }

        ui::PosixFileSystem files;
        std::vector<std::string> shown;
        SettingsFile file(files, path, [&](const std::string& text) { shown.push_back(text); });
        // A field that the load left alone would still hold "junk" and fail the comparison.
        SettingsRecord record{"junk", "junk", "junk", "junk", "junk", "junk", "junk", "junk"};
        file.LoadSettings(record);

        EXPECT_EQ(record, c.record);
        EXPECT_EQ(shown, c.messages);
        // With no expected bytes, the check depends on the setup: a file must keep its bytes, a
        // directory must still be a directory, and nothing may appear under /proc. Missing and
        // TenMegabytes have no branch of their own, so their rows must give fileAfter.
        if (c.fileAfter) {
            EXPECT_EQ(ReadBytes(path), *c.fileAfter);
        } else if (c.setup == Setup::File || c.setup == Setup::ReadOnlyFile) {
            EXPECT_EQ(ReadBytes(path), c.bytes);
        } else if (c.setup == Setup::Directory) {
            EXPECT_TRUE(fs::is_directory(path));
        } else if (c.setup == Setup::UnwritableFolder) {
            EXPECT_FALSE(fs::exists(path));
        }
    }
}

// The second row covers an executable directly under the root: the directory comes back empty,
// without a separator, yet the settings path still begins with one.
TEST(SettingsFilePath, SitsBesideTheExecutable) {
    struct PathCase {
        std::string executable;
        std::string directory;
        std::string settings;
    };
    const std::string sep(1, ui::kPathSeparator);
    const std::string usr = sep + "usr" + sep + "lib" + sep + "vemto";
    const PathCase cases[] = {
        {usr + sep + "Vemto", usr, usr + sep + "Vemto.opt"},
        {sep + "Vemto", "", sep + "Vemto.opt"},
    };
    for (const PathCase& c : cases) {
        EXPECT_EQ(vemto::ProgramDirectory(c.executable), c.directory) << c.executable;
        EXPECT_EQ(vemto::SettingsFilePath(c.executable), c.settings) << c.executable;
    }
}

// A file system in memory whose writes can be made to fail after the can-write test has passed, as a
// full disk or an I/O error would.
class FakeFileSystem final : public ui::FileSystem {
public:
    // Path to contents; a path without an entry is a missing file. Tests read and set it directly
    // to see the bytes without going through SettingsFile.
    std::map<std::string, std::string> files;
    // Makes both the can-write test and the write itself fail, for every path.
    bool readOnly = false;
    // Fails only the write, while CanWrite still answers true. This reaches the code that handles
    // an error after the test has passed.
    bool writesFail = false;
    // Counts attempts, including failed ones, so a test can tell a save that was tried from one
    // that was skipped.
    int writes = 0;

    // A missing file gives -1, which keeps it distinct from an empty one, whose size is 0.
    int64_t EntrySize(const std::string& path) override {
        const auto it = files.find(path);
        return it == files.end() ? -1 : static_cast<int64_t>(it->second.size());
    }
    bool ReadFile(const std::string& path, std::string& bytes, size_t limit) override {
        const auto it = files.find(path);
        if (it == files.end()) return false;
        // Gives at most limit bytes; substr accepts a limit beyond the end and then returns the
        // whole contents.
        bytes = it->second.substr(0, limit);
        return true;
    }
    bool CanWrite(const std::string&) override { return !readOnly; }
    // A failure returns before the map is touched, so the old bytes stay whole and a missing file
    // stays missing.
    bool WriteFileAtomically(const std::string& path, std::string_view bytes) override {
        ++writes;
        if (readOnly || writesFail) return false;
        files[path] = std::string(bytes);
        return true;
    }
    bool FileExists(const std::string& path) override { return files.contains(path); }
};

// GoogleTest builds a new fixture for each test, but the rows inside one test share it, so their
// loops must reset the file, flags or messages they depend on.
class SettingsFileSaveTest : public ::testing::Test {
protected:
    const std::string path_ = "/opt/vemto/Vemto.opt";
    FakeFileSystem files_;
    std::vector<std::string> shown_;
    // Declared last because members are initialised in order and this one is built from files_ and
    // path_. It works on files_ itself, so flags set later in a test take effect.
    SettingsFile file_{files_, path_, [this](const std::string& text) { shown_.push_back(text); }};
};

TEST_F(SettingsFileSaveTest, ApplyWritesTheRecordAsTheLoadWillTakeIt) {
    // In the second row the literal is split after "\xC1" because a hexadecimal escape takes in
    // every hex digit that follows, and the 7 would become part of it. That value starts with a
    // non-digit, so it is saved as 0.
    struct ApplyCase {
        const char* name;
        SettingsRecord applied;
        std::string file;
    };
    // "\xC1" is CP1251 "Б". Valid values go to the file as they are; the others as the number the
    // program reads from them, which the load takes back.
    const ApplyCase cases[] = {
        {"valid values as they are",
         {"3", "1", "1", "9", "1", "-7", "1", "2"},
         Lines({"S11)3", "S12)1", "S13)1", "S14)9", "S21)1", "S22)-7", "S31)1", "S32)2"})},
        {"empty and non-digit values as their number",
         {"3", "1", "1", "", "1",
          "\xC1"
          "7",
          "1", "2"},
         Lines({"S11)3", "S12)1", "S13)1", "S14)0", "S21)1", "S22)0", "S31)1", "S32)2"})},
        {"digits before the first wrong character",
         {"0", "0", "0", "a", "0", "4+", "0", "0"},
         Lines({"S11)0", "S12)0", "S13)0", "S14)0", "S21)0", "S22)4", "S31)0", "S32)0"})},
    };
    for (const ApplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from the default file, so a save that did nothing would leave bytes that
        // don't match.
        files_.files[path_] = kDefaultFile;
        file_.SaveByApply(c.applied);
        EXPECT_EQ(files_.files[path_], c.file);
        EXPECT_TRUE(shown_.empty());

        SettingsRecord loaded;
        file_.LoadSettings(loaded);
        EXPECT_TRUE(shown_.empty());
        // Compares numbers, not text, because a save may normalise the value: "4+" is written and
        // loaded as "4", and both parse to 4. Likewise an empty fast step comes back as "0".
        EXPECT_EQ(vemto::ParseInteger(loaded.FastStep).value, vemto::ParseInteger(c.applied.FastStep).value);
        EXPECT_EQ(vemto::ParseInteger(loaded.Calibration).value, vemto::ParseInteger(c.applied.Calibration).value);
    }
}

// The two rows fail at different points, the first before any write can succeed and the second
// after CanWrite has said yes. The user must see the same single message for both.
TEST_F(SettingsFileSaveTest, AFailedApplyTellsTheUserAndKeepsTheOldBytes) {
    struct FailureCase {
        const char* name;
        bool readOnly;
        bool writesFail;
    };
    const FailureCase cases[] = {{"read-only file", true, false}, {"write fails after the test", false, true}};
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        files_.files[path_] = kDefaultFile;
        files_.readOnly = c.readOnly;
        files_.writesFail = c.writesFail;
        // The previous row left its message here, and the check below expects exactly one.
        shown_.clear();
        const SettingsRecord applied{"2", "1", "0", "7", "1", "30", "0", "3"};
        // The record is taken by const reference: a failed save cannot change it.
        file_.SaveByApply(applied);
        EXPECT_EQ(files_.files[path_], kDefaultFile);
        EXPECT_EQ(shown_, std::vector<std::string>{kNotSaved});
    }
}

// The program still runs on the defaults although the damaged file could not be replaced.
TEST_F(SettingsFileSaveTest, ARepairWhoseWriteFailsShowsBothMessagesAndLeavesTheDamage) {
    const std::string damaged = Lines({"S11)1", "S12)0", "S13)0", "S14)5", "S21)0", "S22)ab", "S31)0", "S32)0"});
    files_.files[path_] = damaged;
    files_.writesFail = true;
    SettingsRecord record;
    file_.LoadSettings(record);
    EXPECT_EQ(record, kDefaults);
    EXPECT_EQ(files_.files[path_], damaged);
    // The outer parentheses keep the macro from taking the comma inside the braces as an argument
    // separator.
    EXPECT_EQ(shown_, (std::vector<std::string>{kDamaged, kNotRepaired}));
}

// A missing file is not damage, so failing to create the default one is not reported. The record
// must hold the defaults all the same.
TEST_F(SettingsFileSaveTest, AFailedDefaultFileAtStartIsSilent) {
    files_.writesFail = true;
    SettingsRecord record;
    file_.LoadSettings(record);
    EXPECT_EQ(record, kDefaults);
    // One attempt and no retry, which also shows that the silence doesn't come from skipping the
    // write.
    EXPECT_EQ(files_.writes, 1);
    EXPECT_FALSE(files_.FileExists(path_));
    EXPECT_TRUE(shown_.empty());
}

// A record whose RestoreOrientation is "0" is left alone and nothing is written. Otherwise the
// current orientation replaces that field and the whole record is saved, so in the second row "2"
// becomes "4" and the other lines change too.
TEST_F(SettingsFileSaveTest, CloseSavesOnlyWhenTheOrientationIsRestored) {
    struct CloseCase {
        const char* name;
        std::string restore;
        int32_t orientation;
        bool writesFail;
        std::string fileAfter;
        // The field changes even if the write fails: the third row ends with "3" in the record and
        // the old bytes in the file.
        std::string restoreAfter;
    };
    const std::string before = Lines({"S11)2", "S12)1", "S13)0", "S14)5", "S21)0", "S22)28", "S31)0", "S32)0"});
    const CloseCase cases[] = {
        {"not restored: the file is not touched", "0", 4, false, before, "0"},
        {"restored: the orientation is renewed", "2", 4, false,
         Lines({"S11)4", "S12)0", "S13)1", "S14)8", "S21)0", "S22)28", "S31)1", "S32)0"}), "4"},
        {"restored, the write fails: silently", "2", 3, true, before, "3"},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        files_.files[path_] = before;
        files_.writesFail = c.writesFail;
        files_.writes = 0;
        // The other fields differ from the file's in several places, so writing this record would
        // be visible in the bytes.
        SettingsRecord record{c.restore, "0", "1", "8", "0", "28", "1", "0"};
        file_.SaveOnClose(record, c.orientation);
        EXPECT_EQ(files_.files[path_], c.fileAfter);
        EXPECT_EQ(record.RestoreOrientation, c.restoreAfter);
        EXPECT_EQ(files_.writes, c.restore == "0" ? 0 : 1);
        EXPECT_TRUE(shown_.empty());
    }
}

// A read-only file on disk through a whole run: it loads, every apply is refused with the message, and
// the close save fails without one.
TEST(SettingsFileReadOnlyRun, LoadsRefusesApplyAndFailsCloseSilently) {
    TempFolder folder;
    const std::string path = folder / "Vemto.opt";
    const std::string bytes = Lines({"S11)3", "S12)1", "S13)0", "S14)5", "S21)0", "S22)28", "S31)0", "S32)1"});
    WriteBytes(path, bytes, 0444);

    ui::PosixFileSystem files;
    std::vector<std::string> shown;
    SettingsFile file(files, path, [&](const std::string& text) { shown.push_back(text); });
    SettingsRecord record;
    file.LoadSettings(record);
    EXPECT_EQ(record, (SettingsRecord{"3", "1", "0", "5", "0", "28", "0", "1"}));
    EXPECT_TRUE(shown.empty());

    // "9" is a valid fast step, so the refusal can come only from the file being read-only.
    record.FastStep = "9";
    file.SaveByApply(record);
    EXPECT_EQ(shown, std::vector<std::string>{kNotSaved});

    // RestoreOrientation is "3", not "0", so the close really tries to save. The count stays at 1,
    // the message from the apply.
    file.SaveOnClose(record, 1);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(ReadBytes(path), bytes);
}

// A preset read at the load, with the writes going to another file: a valid preset gives its values
// and nothing is written; a preset the load cannot take gives the defaults in the other file, with the
// messages a damaged file of the user's own would give; the preset is never touched.
TEST(SettingsFilePreset, TheLoadReadsThePresetAndEveryWriteGoesToTheOtherFile) {
    struct Case {
        const char* name;
        std::string preset;
        SettingsRecord record;
        std::optional<std::string> writtenAfterLoad;  // nullopt: nothing written
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"valid preset",
         Lines({"S11)2", "S12)1", "S13)1", "S14)9", "S21)1", "S22)37", "S31)1", "S32)3"}),
         {"2", "1", "1", "9", "1", "37", "1", "3"},
         std::nullopt,
         {}},
        {"wrong size", Lines({"S11)2", "S12)1"}), kDefaults, kDefaultFile, {}},
        {"bad value",
         Lines({"S11)1", "S12)0", "S13)0", "S14)5", "S21)0", "S22)ab", "S31)0", "S32)0"}),
         kDefaults,
         kDefaultFile,
         {kDamaged}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        fs::create_directory(folder.path() / "program");
        fs::create_directory(folder.path() / "user");
        const std::string preset = folder.path() / "program" / "Vemto.opt";
        const std::string own = folder.path() / "user" / "Vemto.opt";
        WriteBytes(preset, c.preset, 0444);

        ui::PosixFileSystem files;
        std::vector<std::string> shown;
        SettingsFile file(files, preset, own, [&](const std::string& text) { shown.push_back(text); });
        SettingsRecord record;
        file.LoadSettings(record);
        EXPECT_EQ(record, c.record);
        EXPECT_EQ(shown, c.messages);
        if (c.writtenAfterLoad) {
            EXPECT_EQ(ReadBytes(own), *c.writtenAfterLoad);
        } else {
            EXPECT_FALSE(fs::exists(own));
        }

        record.FastStep = "4";
        file.SaveByApply(record);
        EXPECT_EQ(shown, c.messages) << "the apply is not refused";
        EXPECT_EQ(ReadBytes(own), vemto::FormatSettingsFile(record));
        EXPECT_EQ(ReadBytes(preset), c.preset);
    }
}

}  // namespace
