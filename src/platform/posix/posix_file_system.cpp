#include "platform/posix/posix_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace ui {
namespace {

// Every write permission bit clear: our stand-in for the read-only attribute, honoured even for root.
constexpr mode_t kAnyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kTempFileMode = 0600;
constexpr mode_t kPermissionBits = 07777;
constexpr size_t kReadChunk = size_t{64} * 1024;
// One fixed name beside the target: a write the program never finished (it was killed) leaves at most
// this one file, which the next write replaces and the next start removes.
constexpr const char* kTempSuffix = ".tmp";
// Symbolic links followed before giving up, as the kernel itself does.
constexpr int kMaxLinkHops = 40;

bool IsReadOnly(const struct stat& info) { return (info.st_mode & kAnyWriteBit) == 0; }

// The folder holding path, for opening it to flush the rename.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The file that path names once every symbolic link at its end is followed, also when the last link
// points at nothing yet; false for a loop or an unreadable link. Writes go to that file, in its own
// folder, so a link stays a link and its target gets the new contents.
bool FollowLinks(const std::string& path, std::string& target) {
    std::string current = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            target = current;
            return true;
        }
        std::string link(static_cast<size_t>(info.st_size) + 1, '\0');
        const ssize_t length = ::readlink(current.c_str(), link.data(), link.size());
        if (length <= 0 || static_cast<size_t>(length) >= link.size()) return false;
        link.resize(static_cast<size_t>(length));
        if (link.front() == '/') {
            current = link;
        } else {
            current = FolderOf(current);
            current += '/';
            current += link;
        }
    }
    return false;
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

    // Takes another descriptor in place of this one.
    void Reset(int fd) {
        Close();
        fd_ = fd;
    }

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

std::string TempNameFor(const std::string& target) { return target + kTempSuffix; }

// The temporary file beside a target, removed again unless it has been renamed over the target. What
// an earlier, unfinished write left under its name is replaced; a link there is never followed.
class TempFile {
public:
    explicit TempFile(const std::string& target) : name_(TempNameFor(target)), fd_(Create(name_)) {}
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
    static int Create(const std::string& name) {
        ::unlink(name.c_str());
        return ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, kTempFileMode);
    }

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

// An existing file may be replaced only when it is a regular file, not read-only, and opens for
// writing: a file the user may not write is never replaced, not even by a rename in a folder they may
// write. Opened without O_TRUNC and closed unwritten, it keeps its bytes and its times.
bool ExistingFileIsWritable(const std::string& target, const struct stat& info) {
    if (!S_ISREG(info.st_mode) || IsReadOnly(info)) return false;
    FileDescriptor file(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    return file.valid();
}

ssize_t WriteAt(int fd, std::string_view bytes, off_t offset) {
    ssize_t written = -1;
    do {
        written = ::pwrite(fd, bytes.data(), bytes.size(), offset);
    } while (written < 0 && errno == EINTR);
    return written;
}

// Reads exactly out.size() bytes from the start of the file; false when it cannot.
bool ReadStart(int fd, std::string& out) {
    size_t done = 0;
    while (done < out.size()) {
        const ssize_t got = ::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

// The file rewritten where it is, for a folder that takes no new file. The whole new contents go over
// the start of the file in one write and only then is the file cut to their length, so at no moment
// does it hold less than the whole old or the whole new contents (the new ones followed, until the
// cut, by what is left of a longer old file). A write that stops short puts the old bytes back.
bool WriteInPlace(const std::string& target, std::string_view bytes) {
    FileDescriptor file(::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY));
    bool oldKept = file.valid();
    if (!oldKept) file.Reset(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    struct stat info {};
    if (!file.valid() || ::fstat(file.get(), &info) != 0) return false;

    // The old bytes that the new ones will cover.
    std::string old(std::min(bytes.size(), static_cast<size_t>(info.st_size)), '\0');
    oldKept = oldKept && ReadStart(file.get(), old);

    const ssize_t written = WriteAt(file.get(), bytes, 0);
    if (std::cmp_equal(written, bytes.size())) {
        return ::ftruncate(file.get(), static_cast<off_t>(bytes.size())) == 0 && ::fsync(file.get()) == 0 &&
               file.Close();
    }
    if (written > 0 && oldKept && WriteAt(file.get(), old, 0) == static_cast<ssize_t>(old.size())) {
        if (::ftruncate(file.get(), info.st_size) == 0) ::fsync(file.get());
    }
    return false;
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
    std::string target;
    if (!FollowLinks(path, target)) return false;
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0) {
        // A file that opens for writing can be written, in its folder's new file or in place.
        return ExistingFileIsWritable(target, info);
    }
    if (errno != ENOENT) return false;
    // A new file needs a folder that takes one.
    return FolderTakesNewFile(target);
}

bool PosixFileSystem::WriteFileAtomically(const std::string& path, std::string_view bytes) {
    std::string target;
    if (!FollowLinks(path, target)) return false;
    struct stat info {};
    const bool exists = ::stat(target.c_str(), &info) == 0;
    if (!exists && errno != ENOENT) return false;
    if (exists && !ExistingFileIsWritable(target, info)) return false;

    TempFile temp(target);
    if (!temp.created()) {
        // A folder that takes no new file (read-only, or out of inodes) may still hold a writable
        // settings file: then the file is rewritten in place, the one case without a rename.
        return exists && WriteInPlace(target, bytes);
    }
    if (!WriteAll(temp.fd(), bytes)) return false;
    const mode_t mode = exists ? (info.st_mode & kPermissionBits) : ModeForNewFile();
    if (::fchmod(temp.fd(), mode) != 0) return false;
    if (::fsync(temp.fd()) != 0) return false;
    if (!temp.Close()) return false;
    if (!temp.RenameOver(target)) return false;
    FlushFolder(target);
    return true;
}

void PosixFileSystem::RemoveUnfinishedWrite(const std::string& path) {
    std::string target;
    if (!FollowLinks(path, target)) return;
    const std::string temp = TempNameFor(target);
    struct stat info {};
    // Only a plain file of that name is ours; anything else there is left alone.
    if (::lstat(temp.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(temp.c_str());
}

bool PosixFileSystem::FileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace ui
