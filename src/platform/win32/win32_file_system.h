// The program's file operations on Windows. The read-only attribute refuses writes; every write goes
// to a temporary file beside the target which then replaces it, so a failed write leaves the old file.
// A writable file in a folder that takes no new file is rewritten in place.
#pragma once

#ifdef _WIN32

#include "platform/files.h"

namespace ui::win32 {

class Win32FileSystem final : public FileSystem {
public:
    int64_t EntrySize(const std::string& path) override;
    bool ReadFile(const std::string& path, std::string& bytes, size_t limit) override;
    bool CanWrite(const std::string& path) override;
    bool WriteFileAtomically(const std::string& path, std::string_view bytes) override;
    bool FileExists(const std::string& path) override;
};

}  // namespace ui::win32

#endif
