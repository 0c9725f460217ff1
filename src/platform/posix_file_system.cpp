#ifndef _WIN32

#include "platform/posix_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ui {
namespace {

// Every write permission bit clear: our stand-in for the read-only attribute, honoured even for root.
constexpr mode_t kAnyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kPermissionBits = 07777;
constexpr size_t kReadChunk = size_t{64} * 1024;
constexpr const char* kTempSuffix = ".XXXXXX";

bool IsReadOnly(const struct stat& info) { return (info.st_mode & kAnyWriteBit) == 0; }

// The folder holding path, for opening it to flush the rename.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The mode an ordinary new file gets here: what open(..., 0666) would give under the current umask.
// The umask can only be read by setting it, so it is set back at once.
mode_t ModeForNewFile() {
    const mode_t mask = umask(0);
    umask(mask);
    return kNewFileMode & ~mask;
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { Close(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

    // Close reports the deferred write errors of some file systems, so its result counts.
    bool Close() {
        if (fd_ < 0) return true;
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0;
    }

private:
    int fd_;
};

// A temporary file beside a target, removed again unless it has been renamed over the target.
class TempFile {
public:
    explicit TempFile(const std::string& target) : name_(target + kTempSuffix), fd_(mkostemp(name_.data(), O_CLOEXEC)) {}
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile() {
        fd_.Close();
        if (fd_created_ && !renamed_) ::unlink(name_.c_str());
    }

    bool created() const { return fd_created_; }
    int fd() const { return fd_.get(); }
    bool Close() { return fd_.Close(); }

    bool RenameOver(const std::string& target) {
        renamed_ = ::rename(name_.c_str(), target.c_str()) == 0;
        return renamed_;
    }

private:
    std::string name_;
    FileDescriptor fd_;
    bool fd_created_ = fd_.valid();
    bool renamed_ = false;
};

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// Whether a new file can be made in the folder that will hold path; the probe is removed at once.
bool FolderTakesNewFile(const std::string& path) {
    TempFile probe(path);
    return probe.created();
}

// Makes the rename itself durable. The new contents are already in place, so a failure here does not
// make the write fail.
void FlushFolder(const std::string& path) {
    FileDescriptor folder(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.valid()) ::fsync(folder.get());
}

}  // namespace

int64_t PosixFileSystem::EntrySize(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return -1;
    return static_cast<int64_t>(info.st_size);
}

bool PosixFileSystem::ReadFile(const std::string& path, std::string& bytes, size_t limit) {
    bytes.clear();
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.valid()) return false;

    char chunk[kReadChunk];
    while (bytes.size() < limit) {
        const size_t wanted = std::min(sizeof chunk, limit - bytes.size());
        const ssize_t got = ::read(file.get(), chunk, wanted);
        if (got < 0) {
            if (errno == EINTR) continue;
            bytes.clear();
            return false;
        }
        if (got == 0) break;
        bytes.append(chunk, static_cast<size_t>(got));
    }
    return true;
}

bool PosixFileSystem::CanWrite(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode) || IsReadOnly(info)) return false;
        // Opened without O_TRUNC and closed unwritten: the file keeps its bytes and its times.
        // A file that opens for writing can be written, in its folder's new file or in place.
        FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
        return file.valid();
    }
    if (errno != ENOENT) return false;
    // A new file needs a folder that takes one.
    return FolderTakesNewFile(path);
}

namespace {
bool WriteInPlace(const std::string& path, std::string_view bytes) {
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY));
    return file.valid() && WriteAll(file.get(), bytes) && ::fsync(file.get()) == 0 && file.Close();
}
}  // namespace

bool PosixFileSystem::WriteFileAtomically(const std::string& path, std::string_view bytes) {
    struct stat info {};
    const bool exists = ::stat(path.c_str(), &info) == 0;
    if (!exists && errno != ENOENT) return false;
    if (exists && (!S_ISREG(info.st_mode) || IsReadOnly(info))) return false;

    TempFile temp(path);
    if (!temp.created()) {
        // A folder that takes no new file (read-only) may still hold a writable settings file:
        // then the file is rewritten in place, the one case where the write cannot be atomic.
        return exists && WriteInPlace(path, bytes);
    }
    if (!WriteAll(temp.fd(), bytes)) return false;
    const mode_t mode = exists ? (info.st_mode & kPermissionBits) : ModeForNewFile();
    if (::fchmod(temp.fd(), mode) != 0) return false;
    if (::fsync(temp.fd()) != 0) return false;
    if (!temp.Close()) return false;
    if (!temp.RenameOver(path)) return false;
    FlushFolder(path);
    return true;
}

bool PosixFileSystem::FileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace ui

#endif  // _WIN32
