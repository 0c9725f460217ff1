#include "qt_single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>

#include "platform/instance_name.h"
#include "platform/posix/private_folder.h"

namespace ui::qt {

namespace {

constexpr std::string_view kWakeRequest = "wake\n";
constexpr std::string_view kWakeAnswer = "awake\n";
// A running copy answers at once; these only bound a start against a copy that hangs.
constexpr int kAnswerTimeoutMs = 2000;
constexpr auto kLockTimeout = std::chrono::seconds(3);
constexpr auto kLockRetry = std::chrono::milliseconds(10);
constexpr int kBacklog = 4;
constexpr std::string_view kLockSuffix = ".lock";
// A caller says no more than the request; anything longer is not one of ours.
constexpr std::size_t kMaximumRequest = 64;

// A descriptor closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

bool IsFolder(const char* path) {
    struct stat st {};
    return path != nullptr && *path != '\0' && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsAbsoluteFolder(const char* path) { return path != nullptr && *path == '/' && IsFolder(path); }

// The folder for the socket: the session's runtime folder, private to the user by its own rules.
// Without one, a folder of the user's own in the temporary folder; if someone else has taken that
// name, one in the user's cache folder. "" when there is none.
std::string SocketFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (IsAbsoluteFolder(runtime)) return runtime;
    const uid_t user = ::getuid();
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = PrivateFolder(IsAbsoluteFolder(tmp) ? tmp : "/tmp", "vemto-" + std::to_string(user), user);
    if (!folder.empty()) return folder;
    std::string cache;
    const char* cacheHome = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    if (IsAbsoluteFolder(cacheHome)) {
        cache = cacheHome;
    } else if (IsAbsoluteFolder(home)) {
        cache = std::string(home) + "/.cache";
        ::mkdir(cache.c_str(), S_IRWXU);  // as the XDG rules make it; one already there is fine
    }
    return cache.empty() ? std::string() : PrivateFolder(cache, "vemto", user);
}

std::string SocketPath() {
    std::string folder = SocketFolder();
    if (folder.empty()) return {};
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    const char* display = std::getenv("DISPLAY");
    return folder + '/' + SingleInstanceName(std::to_string(::getuid()), display != nullptr ? display : "");
}

// False when the path does not fit a socket address: such a copy runs without being wakeable.
bool AddressOf(const std::string& path, sockaddr_un& address) {
    address = sockaddr_un{};
    if (path.empty()) return false;
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(std::size_t(n));
    }
    return true;
}

// Wakes the copy listening at path; false when none answers the connection.
bool WakeRunningCopy(const sockaddr_un& address) {
    Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.get() < 0) return false;
    // A local connection is accepted by the kernel at once, or refused: a socket left by a crashed
    // copy refuses it.
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) return false;
    // Only a copy run by the same user counts: in a shared temporary folder another user could
    // listen at the name and keep this user's ruler from ever starting.
    ucred peer{};
    socklen_t size = sizeof(peer);
    if (::getsockopt(socket.get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::getuid()) return false;
    WriteAll(socket.get(), kWakeRequest);
    // The answer says the windows have been asked back; a copy too busy to answer still runs.
    pollfd answer{socket.get(), POLLIN, 0};
    while (::poll(&answer, 1, kAnswerTimeoutMs) < 0 && errno == EINTR) {
    }
    return true;
}

// Holds the lock beside the socket for one decision; a start goes on without it after a while,
// since nothing may keep the ruler from running. The kernel drops it if the copy dies.
class DecisionLock {
public:
    explicit DecisionLock(const std::string& path)
        : file_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR)) {
        if (file_.get() < 0) return;
        const auto giveUp = std::chrono::steady_clock::now() + kLockTimeout;
        while (::flock(file_.get(), LOCK_EX | LOCK_NB) != 0 && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(kLockRetry);
        }
    }

private:
    Descriptor file_;  // closing it releases the lock
};

}  // namespace

struct SingleInstance::Caller {
    explicit Caller(int fd) : socket(fd) {}
    Descriptor socket;
    std::unique_ptr<QSocketNotifier> notifier;
    std::string said;
};

SingleInstance::SingleInstance() = default;

SingleInstance::~SingleInstance() {
    callers_.clear();
    notifier_.reset();
    if (listening_ < 0) return;
    ::close(listening_);
    // Nothing left behind by a copy that ends in order. The socket goes only if it is still the one
    // this copy made; the lock only if no start is deciding right now (it holds the lock then, and
    // a start after it must find the same lock file, or two could decide at once).
    struct stat st {};
    if (::lstat(path_.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_dev == socketDevice_ &&
        st.st_ino == socketInode_)
        ::unlink(path_.c_str());
    const std::string lockPath = path_ + std::string(kLockSuffix);
    const Descriptor lock(::open(lockPath.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
    if (lock.get() >= 0 && ::flock(lock.get(), LOCK_EX | LOCK_NB) == 0) ::unlink(lockPath.c_str());
}

bool SingleInstance::Claim(std::function<void()> onWake) {
    const std::string path = SocketPath();
    sockaddr_un address{};
    if (!AddressOf(path, address)) return true;
    const DecisionLock lock(path + std::string(kLockSuffix));
    if (WakeRunningCopy(address)) return false;

    onWake_ = std::move(onWake);
    ::unlink(path.c_str());
    Descriptor listening(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    // A copy that cannot listen still runs; it only cannot be woken.
    if (listening.get() < 0) return true;
    if (::bind(listening.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) return true;
    // Only the user's own starts may wake it.
    ::chmod(path.c_str(), S_IRUSR | S_IWUSR);
    if (::listen(listening.get(), kBacklog) != 0) return true;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        socketDevice_ = st.st_dev;
        socketInode_ = st.st_ino;
    }
    path_ = path;
    listening_ = listening.release();
    notifier_ = std::make_unique<QSocketNotifier>(listening_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { AcceptCallers(); });
    return true;
}

void SingleInstance::AcceptCallers() {
    for (;;) {
        const int fd = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR) continue;
            return;  // none left waiting
        }
        auto caller = std::make_unique<Caller>(fd);
        caller->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        Caller* raw = caller.get();
        QObject::connect(caller->notifier.get(), &QSocketNotifier::activated, caller->notifier.get(),
                         [this, raw] { Read(*raw); });
        callers_.push_back(std::move(caller));
    }
}

void SingleInstance::Read(Caller& caller) {
    char buffer[kMaximumRequest];
    const ssize_t n = ::recv(caller.socket.get(), buffer, sizeof(buffer), 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n > 0) caller.said.append(buffer, std::size_t(n));
    const bool woken = caller.said.find(kWakeRequest) != std::string::npos;
    if (woken) WriteAll(caller.socket.get(), kWakeAnswer);
    if (woken || n <= 0 || caller.said.size() > kMaximumRequest) {
        Drop(caller);  // `caller` is gone from here on
        if (woken && onWake_) onWake_();
    }
}

void SingleInstance::Drop(const Caller& caller) {
    // The notifier being dropped is the one whose signal runs this: Qt allows deleting it later only.
    auto it = std::find_if(callers_.begin(), callers_.end(), [&](const auto& c) { return c.get() == &caller; });
    if (it == callers_.end()) return;
    (*it)->notifier->setEnabled(false);
    (*it)->notifier.release()->deleteLater();
    callers_.erase(it);
}

}  // namespace ui::qt
