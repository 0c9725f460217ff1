// The installed program, as an ordinary user starts it from the desktop's menu: `cmake --install` into
// a fresh prefix, then `vemto` found on PATH, run by a user who cannot write the program's folder,
// with a fresh home that is also the working folder. Its settings live in ~/.config/vemto, its help
// pages are found in its own folder, and a second start brings the first one's hidden windows back.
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

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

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
        for (const fs::path& p : {home_, runtime_, fakeBin_}) fs::create_directory(p);
        fs::permissions(runtime_, fs::perms::owner_all);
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
        const std::vector<std::string> set = {
            "DISPLAY=" + x->name(),
            "HOME=" + home_.string(),
            "XDG_RUNTIME_DIR=" + runtime_.string(),
            "PATH=" + fakeBin_.string() + ":" + (prefix_ / "bin").string() + ":/usr/bin:/bin",
        };
        const std::vector<std::string> unset = {
            "XDG_CONFIG_HOME",     "DBUS_SESSION_BUS_ADDRESS", "WAYLAND_DISPLAY",         "XDG_SESSION_TYPE",
            "XDG_CURRENT_DESKTOP", "QT_SCALE_FACTOR",          "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING"};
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

    // Closes the slider window as a window manager would; the program ends.
    void CloseAndWait() {
        e2e::expect::SendCloseRequest(*x, w->slider);
        const auto status = first_->Wait(kDefaultTimeout);
        ASSERT_TRUE(status) << "still running after its slider window was closed";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    }

    fs::path base_, prefix_, home_, runtime_, fakeBin_;
    bool asNobody_ = false;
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
    x->Focus(w->scale);
    x->Key(XK_Escape);
    ASSERT_TRUE(WaitUntil([&] { return !x->Viewable(w->scale) && !x->Viewable(w->slider); }));
    const std::string before = Slurp(UserSettings());

    auto second = StartInstalled("second");
    const auto status = second->Wait(kDefaultTimeout);
    ASSERT_TRUE(status) << "the second start did not end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << Slurp(base_ / "second.err");
    EXPECT_TRUE(WaitUntil([&] { return x->Viewable(w->scale) && x->Viewable(w->slider); }))
        << "the first copy's windows stay hidden";
    EXPECT_EQ(w->Read(), shown);
    EXPECT_TRUE(first_->Running());
    EXPECT_EQ(x->TrayIcons().size(), 1u);
    EXPECT_EQ(Slurp(UserSettings()), before);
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
    const fs::path name = runtime_ / ui::SingleInstanceName(std::to_string(kNobody), x->name());
    const int squatter = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(squatter, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(name.string().size(), sizeof(address.sun_path));
    std::strcpy(address.sun_path, name.c_str());
    // Listening is enough: the kernel accepts a local connection into the backlog by itself.
    ASSERT_EQ(::bind(squatter, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(squatter, 4), 0);
    // Open to everyone, so that connecting to it succeeds.
    ASSERT_EQ(::chmod(name.c_str(), 0777), 0);
    StartFirst(Edge::Up);
    EXPECT_TRUE(first_->Running());
    ::close(squatter);
}

}  // namespace
}  // namespace e2e::vemto
