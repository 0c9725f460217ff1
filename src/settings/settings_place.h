// Where the settings file lives.
//
// Beside the executable whenever that place is usable: a writable "Vemto.opt" already there, or a
// program folder that takes new files (the build folder, a portable copy). An installed program
// sits in a folder its users cannot write; its file then goes to the user's own settings folder
// ($XDG_CONFIG_HOME/vemto or ~/.config/vemto; %APPDATA%\Vemto), which is created for it. When the
// system names no such folder, or it can be neither found nor made writable, the file stays beside
// the executable, with the outcomes an unwritable program folder always had: the defaults, nothing
// written silently at start and close, and the write messages at a repair or an apply.
//
// A file beside an installed program that its users cannot write is a preset (an administrator's,
// or a copy on a read-only medium): while the user has no file of their own yet, the start loads the
// preset and every write goes to the user's file, which from then on is the one the program reads.
// The preset itself is never written.
//
// The rule is a plain function of plain facts; the facts are gathered through the file system.
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"

namespace vemto {

struct SettingsPlaceFacts {
    bool besideExists = false;           // "Vemto.opt" beside the executable
    bool besideWritable = false;         // ... and it can be written
    bool programFolderWritable = false;  // the executable's folder takes a new file
    bool userFolderKnown = false;        // the system names a per-user settings folder
    bool userFileExists = false;         // "Vemto.opt" in it
    bool userFolderWritable = false;     // it exists (or could be made) and takes a new file
};

enum class SettingsPlace {
    BesideExecutable,
    UserFolder,
    // The start reads the preset beside the executable; the writes go to the user's folder.
    PresetThenUserFolder,
};

SettingsPlace ChooseSettingsPlace(const SettingsPlaceFacts& facts);

// The file the start-up load reads and the file every write of the run goes to; the same file but
// for a preset.
struct SettingsPaths {
    std::string read;
    std::string write;

    friend bool operator==(const SettingsPaths&, const SettingsPaths&) = default;
};

// The settings files for a program at executablePath, with userFolder the per-user settings folder
// ("" for none): the facts are read from files, and the user folder is created when the program's
// own folder cannot hold the file.
SettingsPaths ChooseSettingsPaths(ui::FileSystem& files, std::string_view executablePath,
                                  const std::string& userFolder);

}  // namespace vemto
