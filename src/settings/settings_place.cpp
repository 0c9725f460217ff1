#include "settings/settings_place.h"

#include "settings/settings_file.h"

namespace vemto {

namespace {

// A name that no program file has: the can-write test on it asks whether the folder takes a new file
// (the test leaves nothing behind).
constexpr std::string_view kFolderProbeName = "Vemto.opt.probe";

bool FolderTakesNewFile(ui::FileSystem& files, std::string_view folder) {
    std::string probe(folder);
    probe += ui::kPathSeparator;
    probe += kFolderProbeName;
    return !files.FileExists(probe) && files.CanWrite(probe);
}

}  // namespace

SettingsPlace ChooseSettingsPlace(const SettingsPlaceFacts& facts) {
    if (facts.besideExists && facts.besideWritable) return SettingsPlace::BesideExecutable;
    // A read-only file in a writable folder stays where its owner locked it.
    if (facts.programFolderWritable) return SettingsPlace::BesideExecutable;
    if (!facts.userFolderKnown) return SettingsPlace::BesideExecutable;
    // The user's own file, once there, is theirs whatever lies beside the program.
    if (facts.userFileExists) return SettingsPlace::UserFolder;
    if (!facts.userFolderWritable) return SettingsPlace::BesideExecutable;
    // Here a file beside is one the user cannot write: a preset, loaded until the user's file exists.
    return facts.besideExists ? SettingsPlace::PresetThenUserFolder : SettingsPlace::UserFolder;
}

SettingsPaths ChooseSettingsPaths(ui::FileSystem& files, std::string_view executablePath,
                                  const std::string& userFolder) {
    const std::string programFolder = ProgramDirectory(executablePath);
    std::string beside = SettingsFileIn(programFolder);
    SettingsPlaceFacts facts;
    facts.besideExists = files.FileExists(beside);
    facts.besideWritable = facts.besideExists && files.CanWrite(beside);
    if (facts.besideExists && facts.besideWritable) return {beside, beside};
    facts.programFolderWritable = FolderTakesNewFile(files, programFolder);

    // The user's folder is looked at, and made, only when the program's own folder cannot serve.
    const std::string userFile = SettingsFileIn(userFolder);
    facts.userFolderKnown = !userFolder.empty();
    if (facts.userFolderKnown && !facts.programFolderWritable) {
        facts.userFileExists = files.FileExists(userFile);
        facts.userFolderWritable = files.CreateFolders(userFolder) && FolderTakesNewFile(files, userFolder);
    }
    switch (ChooseSettingsPlace(facts)) {
        case SettingsPlace::BesideExecutable: break;
        case SettingsPlace::UserFolder: return {userFile, userFile};
        case SettingsPlace::PresetThenUserFolder: return {beside, userFile};
    }
    return {beside, beside};
}

}  // namespace vemto
