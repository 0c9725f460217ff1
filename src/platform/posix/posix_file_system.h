// The program's file operations on Linux and other POSIX systems.
//
// A file with no write permission bit at all stands for the Windows read-only attribute: it is refused
// for writing even when the process could write it anyway (as root does); so is a file the process
// cannot open for writing, whatever its folder allows. Every write goes to a temporary file of a fixed
// name beside the target which then replaces it by rename, so a failed write never leaves a
// half-written or empty file behind; for the same reason the can-write test also checks that the
// folder takes a new file. A symbolic link is written through: its target is replaced, in the
// target's own folder, and the link stays. In a folder that takes no new file the file is rewritten
// in place, new contents over old in one write before the file is cut to length.
#pragma once

#include "platform/files.h"

namespace ui {

class PosixFileSystem final : public FileSystem {
public:
    int64_t EntrySize(const std::string& path) override;
    bool ReadFile(const std::string& path, std::string& bytes, size_t limit) override;
    bool CanWrite(const std::string& path) override;
    bool WriteFileAtomically(const std::string& path, std::string_view bytes) override;
    bool FileExists(const std::string& path) override;
    void RemoveUnfinishedWrite(const std::string& path) override;
};

}  // namespace ui
