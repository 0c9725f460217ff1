#include "settings/settings_file.h"

#include <array>
#include <utility>

namespace vemto {

namespace {

constexpr std::string_view kSettingsFileName = "Vemto.opt";

// The file's accepted sizes: one- or two-character calibration, every other value one character.
constexpr int64_t kSmallestSettingsFileSize = 56;
constexpr int64_t kExpectedSettingsFileSize = 57;

// A line is the three-character key, ")" and the value; the key is never compared.
constexpr size_t kValueOffset = 4;
constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr char kEndOfText = '\x1A';  // Ctrl-Z
constexpr std::string_view kLineBreak = "\r\n";

constexpr char kBlank = ' ';
constexpr unsigned kDecimalBase = 10;
constexpr unsigned kHexBase = 16;

struct FieldLayout {
    std::string_view key;
    std::string SettingsRecord::*field;
    size_t capacity;
    // Only the calibration may take two characters from its line.
    size_t charactersRead;
};

// The lines of the file, in file order.
constexpr std::array<FieldLayout, 8> kFields{{
    {"S11", &SettingsRecord::RestoreOrientation, kRestoreOrientationCapacity, 1},
    {"S12", &SettingsRecord::FullLength, kFullLengthCapacity, 1},
    {"S13", &SettingsRecord::SliderBound, kSliderBoundCapacity, 1},
    {"S14", &SettingsRecord::FastStep, kFastStepCapacity, 1},
    {"S21", &SettingsRecord::Units, kUnitsCapacity, 1},
    {"S22", &SettingsRecord::Calibration, kCalibrationCapacity, 2},
    {"S31", &SettingsRecord::ZeroLineStyle, kZeroLineStyleCapacity, 1},
    {"S32", &SettingsRecord::SliderColor, kSliderColorCapacity, 1},
}};

// The value of c as a digit of base, or -1.
int DigitValue(char c, unsigned base) {
    if (c >= '0' && c <= '9') return c - '0';
    if (base == kHexBase) {
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    }
    return -1;
}

// Reads the file's text line by line. A CR never belongs to a line: before a LF it is part of the line
// break, anywhere else it is dropped. Ctrl-Z ends the text; past the end every line is empty.
class LineReader {
public:
    explicit LineReader(std::string_view bytes) : text_(bytes.substr(0, bytes.find(kEndOfText))) {}

    std::string Next() {
        std::string line;
        while (position_ < text_.size()) {
            const char c = text_[position_++];
            if (c == kLineFeed) break;
            if (c != kCarriageReturn) line += c;
        }
        return line;
    }

private:
    std::string_view text_;
    size_t position_ = 0;
};

}  // namespace

void SetDefaultSettings(SettingsRecord& record) {
    record.RestoreOrientation = "0";
    record.FullLength = "0";
    record.SliderBound = "0";
    record.FastStep = "5";
    record.Units = "0";
    record.Calibration = "28";
    record.ZeroLineStyle = "0";
    record.SliderColor = "0";
}

void AssignSetting(std::string& field, std::string_view text, size_t capacity) {
    field.assign(text.substr(0, capacity));
}

ParsedInteger ParseInteger(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == kBlank) ++i;

    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    unsigned base = kDecimalBase;
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        base = kHexBase;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = kHexBase;
        i += 2;
    }

    // Unsigned arithmetic: a long text wraps instead of overflowing; the program's texts are at most
    // two characters long.
    uint32_t magnitude = 0;
    size_t digits = 0;
    for (; i < text.size(); ++i) {
        const int digit = DigitValue(text[i], base);
        if (digit < 0) break;
        magnitude = magnitude * base + static_cast<uint32_t>(digit);
        ++digits;
    }

    const bool valid = digits > 0 && i == text.size();
    const uint32_t signedBits = (valid && negative) ? 0u - magnitude : magnitude;
    return {static_cast<int32_t>(signedBits), valid};
}

std::string ProgramDirectory(std::string_view executablePath) {
    const size_t separator = executablePath.rfind(ui::kPathSeparator);
    if (separator == std::string_view::npos) return {};
    return std::string(executablePath.substr(0, separator));
}

std::string SettingsFileIn(std::string_view folder) {
    std::string path(folder);
    path += ui::kPathSeparator;
    path += kSettingsFileName;
    return path;
}

std::string StoredSettingText(std::string_view value) {
    const ParsedInteger parsed = ParseInteger(value);
    if (parsed.valid) return std::string(value);
    return std::to_string(parsed.value);
}

std::string SettingsFilePath(std::string_view executablePath) {
    return SettingsFileIn(ProgramDirectory(executablePath));
}

std::string FormatSettingsFile(const SettingsRecord& record) {
    std::string text;
    for (const FieldLayout& layout : kFields) {
        text += layout.key;
        text += ')';
        text += StoredSettingText(record.*layout.field);
        text += kLineBreak;
    }
    return text;
}

SettingsFile::SettingsFile(ui::FileSystem& files, const std::string& path,
                           std::function<void(const std::string&)> showMessage)
    : SettingsFile(files, path, path, std::move(showMessage)) {}

SettingsFile::SettingsFile(ui::FileSystem& files, std::string readPath, std::string writePath,
                           std::function<void(const std::string&)> showMessage)
    : files_(files),
      readPath_(std::move(readPath)),
      writePath_(std::move(writePath)),
      showMessage_(std::move(showMessage)) {}

int64_t SettingsFile::SettingsFileSize() { return files_.EntrySize(readPath_); }

void SettingsFile::LoadSettings(SettingsRecord& record) {
    // A save that was cut short (the program killed during it) has left the old file whole; what it
    // left beside the file goes now.
    files_.RemoveUnfinishedWrite(writePath_);
    SetDefaultSettings(record);

    // Never more than an accepted file holds: a huge file fails the size test unread.
    std::string bytes;
    const bool opened = files_.ReadFile(readPath_, bytes, static_cast<size_t>(kExpectedSettingsFileSize));
    const int64_t size = opened ? SettingsFileSize() : -1;
    if (size < kSmallestSettingsFileSize || size > kExpectedSettingsFileSize) {
        // The default file; at start-up nobody asked for a write, so a failure passes silently.
        WriteSettingsFile(record);
        return;
    }

    LineReader lines(bytes);
    for (const FieldLayout& layout : kFields) {
        const std::string line = lines.Next();
        if (line.size() <= kValueOffset) {
            RepairSettingsFile(record);
            return;
        }
        std::string& field = record.*layout.field;
        AssignSetting(field, std::string_view(line).substr(kValueOffset, layout.charactersRead), layout.capacity);
        if (!ParseInteger(field).valid) {
            RepairSettingsFile(record);
            return;
        }
    }
}

void SettingsFile::RepairSettingsFile(SettingsRecord& record) {
    Show(kSettingsDamagedMessage);
    SetDefaultSettings(record);
    // A write that fails after the test is the same disk error to the user as a failed test.
    if (!CanWriteSettingsFile() || !WriteSettingsFile(record)) Show(kSettingsNotRepairedMessage);
}

bool SettingsFile::CanWriteSettingsFile() { return files_.CanWrite(writePath_); }

bool SettingsFile::WriteSettingsFile(const SettingsRecord& record) {
    return files_.WriteFileAtomically(writePath_, FormatSettingsFile(record));
}

void SettingsFile::SaveByApply(const SettingsRecord& record) {
    if (!CanWriteSettingsFile() || !WriteSettingsFile(record)) Show(kSettingsNotSavedMessage);
}

void SettingsFile::SaveOnClose(SettingsRecord& record, int32_t currentOrientation) {
    if (record.RestoreOrientation == "0") return;
    AssignSetting(record.RestoreOrientation, std::to_string(currentOrientation), kRestoreOrientationCapacity);
    WriteSettingsFile(record);
}

void SettingsFile::Show(std::string_view message) {
    if (showMessage_) showMessage_(std::string(message));
}

}  // namespace vemto
