// The few file operations the program needs, reached through the backend so tests can fail them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ui {

// Separator between folder and file names on this system ("\\" on Windows, "/" elsewhere).
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Size in bytes of the directory entry at path, whatever kind of entry it is; -1 when there is none.
    virtual int64_t EntrySize(const std::string& path) = 0;

    // Reads at most limit bytes of a regular file. False when it cannot be opened for reading.
    virtual bool ReadFile(const std::string& path, std::string& bytes, size_t limit) = 0;

    // Whether the file could be written now, without changing it: false for a read-only file, for a
    // path that is not a regular file, or when the file could not be created in its folder.
    virtual bool CanWrite(const std::string& path) = 0;

    // Replaces the whole file with bytes, atomically: the new contents go to a temporary file beside
    // it which is then renamed over it, so a failure leaves the old file whole. A read-only file, and
    // a file that cannot be opened for writing, are refused. True when the new contents are in place.
    virtual bool WriteFileAtomically(const std::string& path, std::string_view bytes) = 0;

    // Removes what a write to path that never finished (the program was killed during it) may have
    // left beside the file. A file system whose writes leave nothing behind has nothing to do.
    virtual void RemoveUnfinishedWrite(const std::string& /*path*/) {}

    // Whether a regular file exists at path.
    virtual bool FileExists(const std::string& path) = 0;

    // Makes the folder and every missing folder above it (path in UTF-8). True when the folder
    // exists afterwards.
    virtual bool CreateFolders(const std::string& path);
};

// The file system of the running backend.
FileSystem& Files();

}  // namespace ui

namespace ui {
// Full path of the running program's executable.
std::string ExecutablePath();
// The folder for this user's own settings, whether it exists or not; "" when the system names none.
std::string UserSettingsFolder();
// The process's working folder, absolute; "" when it cannot be told.
std::string WorkingFolder();
}  // namespace ui
