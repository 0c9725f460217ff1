// The installed program, as an ordinary user starts it from the desktop's menu: `cmake --install` into
// a fresh prefix, then `vemto` found on PATH, run by a user who cannot write the program's folder,
// with a fresh home that is also the working folder. Its settings live in ~/.config/vemto, its help
// pages are found in its own folder, and a second start brings the first one's hidden windows back.
#include "file_text.h"
#include "platform/instance_name.h"
#include "vemto_expect.h"
#include "vemto_windows.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstring>
#include <fstream>
#include <sstream>

#if !defined(VEMTO_BINARY_DIR) || !defined(VEMTO_CMAKE_COMMAND)
#error "VEMTO_BINARY_DIR and VEMTO_CMAKE_COMMAND must name the build folder and cmake"
#endif

namespace e2e::vemto {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;
// Tray menu items counted with Down from a freshly opened menu: Settings, Help.
constexpr int kTrayHelp = 2;

using e2e::Slurp;
using e2e::WriteText;

// A socket of this test's user listening at `path`, open to everyone, so that connecting to it
// succeeds. Listening is enough: the kernel accepts a local connection into the backlog by itself.
class Listener {
public:
    explicit Listener(const fs::path& path) : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (fd_ < 0 || path.string().size() >= sizeof(address.sun_path)) throw std::runtime_error("no socket");
        std::strcpy(address.sun_path, path.c_str());
        if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd_, 4) != 0 ||
            ::chmod(path.c_str(), 0777) != 0)
            throw std::runtime_error("cannot listen at " + path.string());
    }
    ~Listener() { ::close(fd_); }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

private:
    int fd_;
};

class InstalledE2e : public E2eTest {
protected:
    void SetUp() override {
        E2eTest::SetUp();
        std::string pattern = (fs::temp_directory_path() / "vemto-install-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        base_ = pattern;
        fs::permissions(base_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
        prefix_ = base_ / "prefix";
        Process install({.argv = {VEMTO_CMAKE_COMMAND, "--install", VEMTO_BINARY_DIR, "--prefix", prefix_.string()},
                         .env = Environment({}),
                         .cwd = {},
                         .stdoutPath = base_ / "install.log",
                         .stderrPath = base_ / "install.err",
                         .passFds = {}});
        const auto status = install.Wait(60000ms);
        ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << Slurp(base_ / "install.err");
        // What a package gives an ordinary user: a program folder that is not theirs to write.
        fs::permissions(prefix_ / "lib" / "vemto",
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);

        home_ = base_ / "home";
        runtime_ = base_ / "runtime";
        fakeBin_ = base_ / "bin";
        sharedTmp_ = base_ / "tmp";
        for (const fs::path& p : {home_, runtime_, fakeBin_, sharedTmp_}) fs::create_directory(p);
        fs::permissions(runtime_, fs::perms::owner_all);
        // The shared temporary folder as /tmp is: everyone may make names in it, none remove another's.
        fs::permissions(sharedTmp_, fs::perms::all | fs::perms::sticky_bit);
        // The desktop's document opener, as `xdg-open` is to Qt: it writes down what it was handed.
        WriteText(fakeBin_ / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$HOME/opened\"\n");
        fs::permissions(fakeBin_ / "xdg-open", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                                   fs::perms::others_read | fs::perms::others_exec);
        asNobody_ = geteuid() == 0;
        if (asNobody_) {
            for (const fs::path& p : {home_, runtime_}) ASSERT_EQ(chown(p.c_str(), kNobody, kNobody), 0);
        }
    }

    void TearDown() override {
        first_.reset();
        E2eTest::TearDown();
        std::error_code ec;
        if (!base_.empty()) {
            fs::permissions(prefix_ / "lib" / "vemto", fs::perms::owner_all, fs::perm_options::add, ec);
            fs::remove_all(base_, ec);
        }
    }

    fs::path ProgramFolder() const { return prefix_ / "lib" / "vemto"; }
    fs::path UserSettings() const { return home_ / ".config" / "vemto" / "Vemto.opt"; }

    // Writes ~/.config/vemto/Vemto.opt as the user's own file.
    void PlaceUserSettings(const std::string& bytes) {
        fs::create_directories(UserSettings().parent_path());
        WriteText(UserSettings(), bytes);
        if (asNobody_) {
            for (const fs::path& p : {home_ / ".config", UserSettings().parent_path(), UserSettings()})
                ASSERT_EQ(chown(p.c_str(), kNobody, kNobody), 0);
        }
    }

    // `vemto`, found on PATH, the way the menu entry's Exec=vemto runs it.
    std::unique_ptr<Process> StartInstalled(const std::string& name) {
        std::vector<std::string> argv = {"env", "vemto"};
        if (asNobody_) argv.insert(argv.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"});
        std::vector<std::string> set = {
            "DISPLAY=" + (display_.empty() ? x->name() : display_),
            "HOME=" + home_.string(),
            "TMPDIR=" + sharedTmp_.string(),
            "PATH=" + fakeBin_.string() + ":" + (prefix_ / "bin").string() + ":/usr/bin:/bin",
        };
        std::vector<std::string> unset = {"XDG_CONFIG_HOME", "XDG_CACHE_HOME",          "DBUS_SESSION_BUS_ADDRESS",
                                          "WAYLAND_DISPLAY", "XDG_SESSION_TYPE",        "XDG_CURRENT_DESKTOP",
                                          "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING"};
        if (withRuntimeFolder_) {
            set.push_back("XDG_RUNTIME_DIR=" + runtime_.string());
        } else {
            unset.emplace_back("XDG_RUNTIME_DIR");
        }
        return std::make_unique<Process>(Process::Command{.argv = argv,
                                                          .env = Environment(set, unset),
                                                          .cwd = home_,
                                                          .stdoutPath = base_ / (name + ".out"),
                                                          .stderrPath = base_ / (name + ".err"),
                                                          .passFds = {}});
    }

    // Starts the first copy and waits until it shows orientation e with its tray icon docked.
    void StartFirst(Edge e) {
        first_ = StartInstalled("first");
        w.emplace(*x);
        ASSERT_TRUE(w->Find()) << Slurp(base_ / "first.err");
        ASSERT_TRUE(WaitUntil([&] { return w->ShowsOrientation(e); })) << Name(e);
        ASSERT_NE(x->WaitForTrayIcon(), kNoWindow);
    }

    // Hides the first copy's windows with Esc, then starts a second copy, which must hand over to the
    // first and end: the first copy shows its windows again and stays the only one.
    void SecondStartWakesTheFirst() {
        x->Focus(w->scale);
        x->Key(XK_Escape);
        ASSERT_TRUE(WaitUntil([&] { return !x->Viewable(w->scale) && !x->Viewable(w->slider); }));
        auto second = StartInstalled("second");
        const auto status = second->Wait(kDefaultTimeout);
        ASSERT_TRUE(status) << "the second start did not end";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << Slurp(base_ / "second.err");
        EXPECT_TRUE(WaitUntil([&] { return x->Viewable(w->scale) && x->Viewable(w->slider); }))
            << "the first copy's windows stay hidden";
        EXPECT_TRUE(first_->Running());
        EXPECT_EQ(x->TrayIcons().size(), 1u);
    }

    // Closes the slider window as a window manager would; the program ends.
    void CloseAndWait() {
        e2e::expect::SendCloseRequest(*x, w->slider);
        const auto status = first_->Wait(kDefaultTimeout);
        ASSERT_TRUE(status) << "still running after its slider window was closed";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    }

    fs::path base_, prefix_, home_, runtime_, fakeBin_, sharedTmp_;
    bool asNobody_ = false;
    // How the next start is made: the display's name ("" for the server's own) and whether the session
    // gives it a runtime folder (XDG_RUNTIME_DIR).
    std::string display_;
    bool withRuntimeFolder_ = true;
    std::unique_ptr<Process> first_;
    std::optional<Windows> w;
};

TEST_F(InstalledE2e, TheInstallLaysOutTheProgramWithALauncherOnPath) {
    const fs::path link = prefix_ / "bin" / "vemto";
    ASSERT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), fs::path("../lib/vemto/Vemto"));
    EXPECT_TRUE(fs::exists(ProgramFolder() / "help" / "index.html"));
    EXPECT_TRUE(fs::exists(ProgramFolder() / "help" / "problems" / "index.html"));
    const std::string entry = Slurp(prefix_ / "share" / "applications" / "alt.vemto.Vemto.desktop");
    EXPECT_NE(entry.find("\nExec=vemto\n"), std::string::npos);
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        EXPECT_TRUE(fs::exists(prefix_ / "share" / "icons" / "hicolor" / name / "apps" / "vemto.png")) << name;
    }
    EXPECT_TRUE(fs::exists(prefix_ / "share" / "metainfo" / "alt.vemto.Vemto.metainfo.xml"));
}

TEST_F(InstalledE2e, SettingsLiveInTheUsersConfigFolderAndNothingBesideTheProgram) {
    StartFirst(Edge::Up);
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(UserSettings()); })) << "no ~/.config/vemto/Vemto.opt";
    EXPECT_EQ(Slurp(UserSettings()), e2e::expect::kDefaultSettingsFile);
    EXPECT_FALSE(fs::exists(ProgramFolder() / "Vemto.opt"));
    CloseAndWait();

    // The user's file gives the start orientation, and the close saves the last one there.
    Settings standing;
    standing.restore = "3";
    PlaceUserSettings(standing.Bytes());
    StartFirst(Edge::Right);
    x->Focus(w->scale);
    x->KeypadDigit(8);
    ASSERT_TRUE(WaitUntil([&] { return w->ShowsOrientation(Edge::Up); }));
    CloseAndWait();
    Settings lying = standing;
    lying.restore = "1";
    EXPECT_EQ(Slurp(UserSettings()), lying.Bytes());
    EXPECT_FALSE(fs::exists(ProgramFolder() / "Vemto.opt"));
    const std::string errors = Slurp(base_ / "first.err");
    EXPECT_EQ(errors.find("ermission"), std::string::npos) << errors;
}

// An administrator's preset beside the installed program, which the user can write neither in nor
// over (the user is nobody when the suite runs as root; the folder and the file are read-only for their
// owner otherwise): the first start takes its values, the close saves the whole record in the user's
// own file, and the preset keeps its bytes.
TEST_F(InstalledE2e, APresetBesideTheProgramIsLoadedAndTheChangesGoToTheUsersFile) {
    // Every value but the length changed (the turns below are checked at the short length).
    Settings preset = vemto_tests::EveryValueChanged();
    preset.restore = "3";
    preset.fullLength = "0";
    const fs::path presetFile = ProgramFolder() / "Vemto.opt";
    fs::permissions(ProgramFolder(), fs::perms::owner_write, fs::perm_options::add);
    WriteText(presetFile, preset.Bytes());
    fs::permissions(presetFile, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(ProgramFolder(), fs::perms::owner_write, fs::perm_options::remove);

    StartFirst(Edge::Right);
    EXPECT_FALSE(fs::exists(UserSettings())) << "the load alone writes nothing";
    x->Focus(w->scale);
    x->KeypadDigit(8);
    ASSERT_TRUE(WaitUntil([&] { return w->ShowsOrientation(Edge::Up); }));
    CloseAndWait();
    Settings saved = preset;
    saved.restore = "1";
    EXPECT_EQ(Slurp(UserSettings()), saved.Bytes());
    EXPECT_EQ(Slurp(presetFile), preset.Bytes());

    // From now on the user's own file is the one read.
    StartFirst(Edge::Up);
    CloseAndWait();
    EXPECT_EQ(Slurp(presetFile), preset.Bytes());
}

TEST_F(InstalledE2e, TheHelpCommandHandsTheDesktopThePageInTheProgramsFolder) {
    StartFirst(Edge::Up);
    const XWindow menu = OpenMenu(*x, [&] { x->ClickTrayIcon(3); });
    ASSERT_NE(menu, kNoWindow);
    for (int i = 0; i < kTrayHelp; ++i) x->Key(XK_Down);
    const XWindow submenu = OpenMenu(*x, [&] { x->Key(XK_Right); });
    ASSERT_NE(submenu, kNoWindow);
    ASSERT_TRUE(ChooseItem(*x, submenu, 0));
    const fs::path opened = home_ / "opened";
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(opened) && !Slurp(opened).empty(); }))
        << "the desktop was handed nothing";
    const std::string url = Slurp(opened).substr(0, Slurp(opened).find('\n'));
    const std::string scheme = "file://";
    ASSERT_EQ(url.rfind(scheme, 0), 0u) << url;
    const fs::path page = url.substr(scheme.size());
    EXPECT_TRUE(page.is_absolute()) << url;
    EXPECT_TRUE(fs::exists(page)) << url;
    EXPECT_TRUE(fs::equivalent(page, ProgramFolder() / "help" / "index.html")) << url;
}

TEST_F(InstalledE2e, ASecondStartShowsTheHiddenWindowsAndEnds) {
    StartFirst(Edge::Up);
    const Placement shown = w->Read();
    const std::string before = Slurp(UserSettings());
    SecondStartWakesTheFirst();
    EXPECT_EQ(w->Read(), shown);
    EXPECT_EQ(Slurp(UserSettings()), before);
}

// ":N" and "unix:N" name one server, reached through the same local socket: a start given either
// name finds the ruler already there.
TEST_F(InstalledE2e, ASecondStartNamingTheDisplayAnotherWayWakesTheFirst) {
    ASSERT_EQ(x->name().rfind(':', 0), 0u) << x->name();
    StartFirst(Edge::Up);
    display_ = "unix" + x->name() + ".0";
    SecondStartWakesTheFirst();
}

TEST_F(InstalledE2e, ARulerThatEndsInOrderLeavesNoSocketBehind) {
    StartFirst(Edge::Up);
    ASSERT_FALSE(fs::is_empty(runtime_)) << "the ruler made no socket; this test shows nothing";
    CloseAndWait();
    std::string left;
    for (const auto& entry : fs::directory_iterator(runtime_)) left += entry.path().filename().string() + " ";
    EXPECT_EQ(left, "");
}

// Without a runtime folder, the socket lies in a folder of the user's own in the shared temporary
// folder, or in the user's cache folder when another user has taken that name. What another user
// puts at the names there (a listening socket and a link at the names used before, a folder at the
// new one) neither keeps the ruler from being woken nor makes it write through the link.
TEST_F(InstalledE2e, WithoutARuntimeFolderOtherUsersNamesInTheSharedFolderChangeNothing) {
    if (!asNobody_) GTEST_SKIP() << "needs root, to be a user other than the one the program runs as";
    struct Case {
        const char* what;
        bool folderTaken;
        fs::path expectedFolder;
    };
    const fs::path ownInShared = sharedTmp_ / ("vemto-" + std::to_string(kNobody));
    const Case cases[] = {
        {"the user's folder in the shared folder", false, ownInShared},
        {"another user's folder at that name: the cache folder", true, home_ / ".cache" / "vemto"},
    };
    withRuntimeFolder_ = false;
    const std::string name = ui::SingleInstanceName(std::to_string(kNobody), x->name());
    const fs::path linkTarget = base_ / "made-through-the-link";
    const Listener squatter(sharedTmp_ / name);
    fs::create_symlink(linkTarget, sharedTmp_ / (name + ".lock"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.folderTaken) fs::create_directory(ownInShared);  // made by this test's user, root
        StartFirst(Edge::Up);
        SecondStartWakesTheFirst();
        EXPECT_FALSE(fs::exists(fs::symlink_status(linkTarget)));
        struct stat folder {};
        ASSERT_EQ(::lstat(c.expectedFolder.c_str(), &folder), 0) << c.expectedFolder;
        EXPECT_TRUE(S_ISDIR(folder.st_mode));
        EXPECT_EQ(folder.st_uid, kNobody);
        EXPECT_EQ(folder.st_mode & 077, 0u) << std::oct << folder.st_mode;
        EXPECT_TRUE(fs::is_socket(c.expectedFolder / name)) << "the socket is elsewhere";
        CloseAndWait();
        fs::remove_all(ownInShared);
    }
}

// A copy that crashed leaves its socket behind; the next start takes it over and runs.
TEST_F(InstalledE2e, ASocketLeftByACrashedCopyDoesNotBlockTheNextStart) {
    StartFirst(Edge::Up);
    ::kill(first_->pid(), SIGKILL);
    first_->Wait(kDefaultTimeout);
    ASSERT_TRUE(WaitUntil([&] { return !x->Exists(w->scale); }));
    bool socketLeft = false;
    for (const auto& entry : fs::directory_iterator(runtime_)) socketLeft |= entry.is_socket();
    EXPECT_TRUE(socketLeft) << "the crashed copy left no socket; this test shows nothing";
    StartFirst(Edge::Up);
    EXPECT_TRUE(first_->Running());
}

// Another user listening at the program's socket name (possible where the name lies in a shared
// folder) is not a running copy: the start goes on instead of handing over to it and ending.
TEST_F(InstalledE2e, AnotherUsersSocketAtTheNameDoesNotStopTheStart) {
    if (!asNobody_) GTEST_SKIP() << "needs root, to be a user other than the one the program runs as";
    const Listener squatter(runtime_ / ui::SingleInstanceName(std::to_string(kNobody), x->name()));
    StartFirst(Edge::Up);
    EXPECT_TRUE(first_->Running());
}

}  // namespace
}  // namespace e2e::vemto
