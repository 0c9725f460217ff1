#include "private_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace ui {

namespace {
constexpr mode_t kOwnerOnly = S_IRWXU;
constexpr mode_t kOthersBits = S_IRWXG | S_IRWXO;
}  // namespace

std::string PrivateFolder(const std::string& parent, const std::string& name, uid_t user) {
    if (parent.empty() || name.empty()) return {};
    std::string path = parent;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    path += '/';
    path += name;
    if (::mkdir(path.c_str(), kOwnerOnly) != 0 && errno != EEXIST) return {};
    // Opened without following a link, then judged by what was opened: nothing can be swapped in
    // between the check and the use of the descriptor.
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return {};
    struct stat st {};
    bool ours = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == user;
    if (ours && (st.st_mode & kOthersBits) != 0) ours = ::fchmod(fd, kOwnerOnly) == 0;
    ::close(fd);
    return ours ? path : std::string();
}

}  // namespace ui
