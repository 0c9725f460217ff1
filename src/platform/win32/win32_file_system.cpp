#include "win32_file_system.h"

#include "win32_internal.h"

namespace ui::win32 {

namespace {

std::wstring FolderOf(const std::wstring& path) {
    const auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash);
}

// A fresh, empty file in the folder (the name is unique); empty string when none can be made.
std::wstring CreateTemporaryBeside(const std::wstring& path) {
    wchar_t name[MAX_PATH + 16] = {};
    if (GetTempFileNameW(FolderOf(path).c_str(), L"vem", 0, name) == 0) return std::wstring();
    // Wine hands back the name even when the folder refused the file.
    if (GetFileAttributesW(name) == INVALID_FILE_ATTRIBUTES) return std::wstring();
    return name;
}

class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() {
        if (Valid()) CloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool Valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
    HANDLE Get() const { return h_; }
    bool Close() {
        const bool ok = CloseHandle(h_) != FALSE;
        h_ = INVALID_HANDLE_VALUE;
        return ok;
    }

private:
    HANDLE h_;
};

}  // namespace

int64_t Win32FileSystem::EntrySize(const std::string& path) {
    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileW(Wide(path).c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return -1;
    FindClose(find);
    return (int64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool Win32FileSystem::ReadFile(const std::string& path, std::string& bytes, size_t limit) {
    Handle file(CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) return false;
    bytes.assign(limit, '\0');
    DWORD read = 0;
    if (!::ReadFile(file.Get(), bytes.data(), DWORD(limit), &read, nullptr)) {
        bytes.clear();
        return false;
    }
    bytes.resize(read);
    return true;
}

namespace {
bool RefusesWrites(DWORD attributes) {
    return (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0;
}

// Opened for writing without cutting it: the file keeps its bytes until written.
HANDLE OpenForWriting(const std::wstring& path) {
    return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

// The whole new content at offset 0 in one write, then the file cut to its length: the fallback for
// a folder that takes no new file, the one case where a write cannot be atomic.
bool WriteInPlace(HANDLE file, std::string_view bytes) {
    DWORD written = 0;
    return SetFilePointer(file, 0, nullptr, FILE_BEGIN) == 0 &&
           ::WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size() &&
           SetEndOfFile(file) && FlushFileBuffers(file);
}
}  // namespace

bool Win32FileSystem::CanWrite(const std::string& path) {
    const std::wstring wide = Wide(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (RefusesWrites(attributes)) return false;
        // A file that opens for writing can be written: through a new file beside it, or in place.
        Handle file(OpenForWriting(wide));
        return file.Valid();
    }
    // A new file needs a folder that takes one.
    const std::wstring probe = CreateTemporaryBeside(wide);
    if (probe.empty()) return false;
    DeleteFileW(probe.c_str());
    return true;
}

bool Win32FileSystem::WriteFileAtomically(const std::string& path, std::string_view bytes) {
    const std::wstring wide = Wide(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && RefusesWrites(attributes)) return false;
    // A file that cannot be opened for writing is never replaced.
    Handle existing(exists ? OpenForWriting(wide) : INVALID_HANDLE_VALUE);
    if (exists && !existing.Valid()) return false;
    const std::wstring temporary = CreateTemporaryBeside(wide);
    if (temporary.empty()) return exists && WriteInPlace(existing.Get(), bytes) && existing.Close();
    // The target is replaced by name below; our own handle on it must not stand in the way.
    if (exists) existing.Close();
    bool ok = false;
    {
        Handle file(
            CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.Valid()) {
            DWORD written = 0;
            ok = ::WriteFile(file.Get(), bytes.data(), DWORD(bytes.size()), &written, nullptr) &&
                 written == bytes.size() && FlushFileBuffers(file.Get());
            ok = file.Close() && ok;
        }
    }
    ok = ok && MoveFileExW(temporary.c_str(), wide.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) DeleteFileW(temporary.c_str());
    return ok;
}

bool Win32FileSystem::FileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace ui::win32
