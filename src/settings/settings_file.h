// The settings record and its file "Vemto.opt" (beside the executable, or in the user's own settings
// folder when the program's folder cannot hold it: settings_place.h).
//
// The record holds eight short texts; every reader compares them as whole texts with "0", "1" and so on,
// so they stay texts. The file is eight lines "key)value" with CR LF, one byte per character. At start
// the file is loaded; a file of the wrong size is replaced by the defaults without a word, a bad value
// is repaired with a message. The dialog's apply and the scale window's close save the record.
//
// The rules are plain functions; SettingsFile does the file work over an injected ui::FileSystem and
// shows its messages through an injected callback, so tests can run it on a temporary folder or on a
// file system that fails. settings_globals.h binds it to the running program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace vemto {

// Each field is a text of bytes, one byte per character (CP1251 for non-ASCII characters).
struct SettingsRecord {
    std::string RestoreOrientation;  // S11
    std::string FullLength;          // S12
    std::string SliderBound;         // S13
    std::string FastStep;            // S14
    std::string Units;               // S21
    std::string Calibration;         // S22
    std::string ZeroLineStyle;       // S31
    std::string SliderColor;         // S32

    friend bool operator==(const SettingsRecord&, const SettingsRecord&) = default;
};

// Capacities in characters; a longer text assigned to a field keeps only its first characters.
inline constexpr size_t kRestoreOrientationCapacity = 1;
inline constexpr size_t kFullLengthCapacity = 1;
inline constexpr size_t kSliderBoundCapacity = 1;
inline constexpr size_t kFastStepCapacity = 1;
inline constexpr size_t kUnitsCapacity = 2;
inline constexpr size_t kCalibrationCapacity = 2;
inline constexpr size_t kZeroLineStyleCapacity = 1;
inline constexpr size_t kSliderColorCapacity = 1;

void SetDefaultSettings(SettingsRecord& record);

// field := the first `capacity` characters of text.
void AssignSetting(std::string& field, std::string_view text, size_t capacity);

// Reads text as an integer: blanks, an optional sign, then decimal digits or a hexadecimal prefix ("$",
// "x", "X", "0x", "0X") with hexadecimal digits, and nothing after. An invalid text gives the unsigned
// value of the digits before the first offending character (0 when there are none).
struct ParsedInteger {
    int32_t value;
    bool valid;
};
ParsedInteger ParseInteger(std::string_view text);

// The executable's folder without a trailing separator ("" for an executable in the root folder).
std::string ProgramDirectory(std::string_view executablePath);
// folder + separator + "Vemto.opt".
std::string SettingsFileIn(std::string_view folder);
// SettingsFileIn(ProgramDirectory(executablePath)).
std::string SettingsFilePath(std::string_view executablePath);

// The text the file keeps for a value: the value itself when the load will take it, else the number
// the program has been using for it (ParseInteger's value: "0" for "a" or for nothing, "5" for "5a"),
// so that the next start brings back what was in effect instead of repairing the file to defaults.
std::string StoredSettingText(std::string_view value);

// The eight lines of the file for record, CR LF after each, every value as StoredSettingText gives it.
std::string FormatSettingsFile(const SettingsRecord& record);

// The messages of the file work, exact.
inline constexpr std::string_view kSettingsDamagedMessage =
    "Файл настроек поврежден. Восстанавливаются настройки по умолчанию.";
inline constexpr std::string_view kSettingsNotRepairedMessage =
    "Файл настроек поврежден. Ошибка записи на диск. Настройки не восстановлены.";
inline constexpr std::string_view kSettingsNotSavedMessage = "Ошибка записи на диск. Настройки не сохранены.";

class SettingsFile {
public:
    SettingsFile(ui::FileSystem& files, const std::string& path, std::function<void(const std::string&)> showMessage);
    // A file read at the load (a preset the user cannot write) other than the one every write goes to.
    SettingsFile(ui::FileSystem& files, std::string readPath, std::string writePath,
                 std::function<void(const std::string&)> showMessage);

    // Size of the directory entry of the file the load reads, -1 when there is none.
    int64_t SettingsFileSize();

    // The start-up load: defaults, then the values of the file read. A missing, unreadable or wrongly
    // sized file is silently replaced by the default file; the first bad value runs
    // RepairSettingsFile. Both write the file that writes go to.
    void LoadSettings(SettingsRecord& record);

    // Tells the user, puts the defaults into record and writes the default file if it can.
    void RepairSettingsFile(SettingsRecord& record);

    // Whether the file could be written now; the file is not changed.
    bool CanWriteSettingsFile();

    // Replaces the file with the record's eight lines; a failure leaves the old file whole.
    bool WriteSettingsFile(const SettingsRecord& record);

    // The save after the dialog's apply: tells the user when the record could not be written.
    void SaveByApply(const SettingsRecord& record);

    // The save when the scale window closes: only when the orientation is to be restored, renewing it
    // from currentOrientation; failures pass silently.
    void SaveOnClose(SettingsRecord& record, int32_t currentOrientation);

private:
    void Show(std::string_view message);

    ui::FileSystem& files_;
    std::string readPath_;
    std::string writePath_;
    std::function<void(const std::string&)> showMessage_;
};

}  // namespace vemto
