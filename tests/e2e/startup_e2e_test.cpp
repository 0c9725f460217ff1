// The real program starting, laying out its two windows, and ending, driven and read back through the
// X server: the settings file it finds (or not) beside itself, the start orientation and length it
// takes from it, the window shapes pixel by pixel, the tray icon, the repair messages, the save when
// the slider window is closed or a termination signal comes, and the inputs that must not bring it
// down.
#include "harness.h"
#include "vemto_expect.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <sys/wait.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <random>

namespace e2e {
namespace {

namespace fs = std::filesystem;
using namespace expect;

using StartupE2e = E2eTest;

// The program ends normally (exit code 0) and takes its windows and its tray icon with it.
void ExpectTheEnd(XServer& x, Program& vemto) {
    const auto status = vemto.WaitForExit();
    ASSERT_TRUE(status.has_value()) << "the program still runs";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;
    EXPECT_TRUE(WaitUntil([&] { return x.TrayIcons().empty(); })) << "the tray icon stays after the end";
    EXPECT_EQ(x.FindForm("Form1"), kNoWindow);
    EXPECT_EQ(x.FindForm("Form2"), kNoWindow);
}

// The same end after a window manager's close of the slider window.
void CloseSliderAndExpectTheEnd(XServer& x, Program& vemto) {
    const XWindow slider = x.FindForm("Form2");
    ASSERT_NE(slider, kNoWindow);
    SendCloseRequest(x, slider);
    ExpectTheEnd(x, vemto);
}

// No information box is up now.
::testing::AssertionResult NoMessageBox(XServer& x) {
    const auto boxes = WindowsTitled(x, "Information");
    if (boxes.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << boxes.size() << " information box(es) shown";
}

// --- No settings file ----------------------------------------------------------------------------

TEST_F(StartupE2e, WithoutSettingsFileCreatesTheDefaultFileAndLaysOutEdgeUp) {
    StartVemto();
    Layout layout;
    ASSERT_TRUE(WaitForLayout(*x, kEdgeUp, false, &layout));
    // The program's own coordinates: slider at scale left + 75, top - 10.
    EXPECT_EQ(ProgramLeft(layout.sliderGeometry), ProgramLeft(layout.scaleGeometry) + 75);
    EXPECT_EQ(ProgramTop(layout.sliderGeometry), ProgramTop(layout.scaleGeometry) - 10);

    const auto file = vemto->ReadSettings();
    ASSERT_TRUE(file.has_value()) << "no settings file beside the program";
    EXPECT_EQ(file->size(), 57u);
    EXPECT_EQ(*file, kDefaultSettingsFile);
    EXPECT_NE(x->WaitForTrayIcon(), kNoWindow) << "no tray icon docked in the tray";
    EXPECT_TRUE(NoMessageBox(*x));
    EXPECT_TRUE(vemto->Running());
}

// The first frame the scale shows is its picture, not what lay beneath it (here the bare root's black)
// until the program gets round to painting: the screen is read the moment the server reports the
// map, before the program can have heard of it, and compared with the settled picture away from the
// parts that change by themselves (the magnifier at the zero, the slider with its reading).
TEST_F(StartupE2e, TheScalesFirstFrameIsItsPicture) {
    Display* dpy = x->display();
    XSelectInput(dpy, x->root(), SubstructureNotifyMask);
    x->Sync();
    StartVemto();
    std::optional<Image> firstFrame;
    Geometry scale;
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (!firstFrame && std::chrono::steady_clock::now() < deadline) {
        if (XPending(dpy) == 0) {
            pollfd connection{ConnectionNumber(dpy), POLLIN, 0};
            ::poll(&connection, 1, 50);
            continue;
        }
        XEvent event;
        XNextEvent(dpy, &event);
        if (event.type != MapNotify || x->StringProperty(event.xmap.window, "_VEMTO_FORM") != "Form1") continue;
        scale = x->GeometryOf(event.xmap.window);
        firstFrame = x->Screenshot(scale);
    }
    XSelectInput(dpy, x->root(), NoEventMask);
    ASSERT_TRUE(firstFrame.has_value()) << "the scale never mapped";

    Layout layout;
    ASSERT_TRUE(WaitForLayout(*x, kEdgeUp, false, &layout));
    ASSERT_EQ(layout.scaleGeometry, scale) << "the scale moved after it mapped";
    const Image settled = x->SettledScreenshot(scale);
    // Right of the slider, to the scale's far end: the graduation and its numbers.
    const int from = layout.sliderGeometry.x + layout.sliderGeometry.width - scale.x;
    ASSERT_LT(from, scale.width - 1);
    const Rect still{from, 0, scale.width - from, scale.height};
    const Image first = firstFrame->Crop(still);
    const Image picture = settled.Crop(still);
    int differing = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int px = 0; px < picture.width(); ++px) differing += first.At(px, y) == picture.At(px, y) ? 0 : 1;
    EXPECT_EQ(differing, 0) << "pixels of the first frame that are not the scale's picture, of "
                            << picture.width() * picture.height();
}

TEST_F(StartupE2e, TheTrayIconIsThereWhileTheRepairMessageIsStillUpAndItsClicksDoNoHarm) {
    // The icon is registered before the settings are read: it shows while the start waits on the box.
    // Until the other windows exist it answers nothing: no window comes up, no menu opens.
    Settings s;
    s.fastStep = "a";
    StartVemto(Start(s.Bytes()));
    const XWindow box = WaitForMessageBox(*x);
    ASSERT_NE(box, kNoWindow);
    ASSERT_NE(x->WaitForTrayIcon(), kNoWindow);
    x->ClickTrayIcon(1);
    x->ClickTrayIcon(3);
    EXPECT_FALSE(vemto->WaitForExit(std::chrono::seconds(2)).has_value()) << "the program ended";
    for (const char* form : {"Form1", "Form2"}) {
        const XWindow w = x->FindForm(form);
        EXPECT_TRUE(w == kNoWindow || !x->Viewable(w)) << form << " came up before the message was answered";
    }
    ASSERT_TRUE(DismissMessageBox(*x, box));
    EXPECT_TRUE(WaitForLayout(*x, kEdgeUp, false));
    EXPECT_EQ(vemto->ReadSettings(), kDefaultSettingsFile);
    EXPECT_TRUE(vemto->Running());
}

// --- Start orientation and length ----------------------------------------------------------------

struct OrientationRow {
    const char* s11;
    int orientation;
};
void PrintTo(const OrientationRow& r, std::ostream* os) { *os << "S11 \"" << r.s11 << "\""; }

class StartOrientation : public E2eTest, public ::testing::WithParamInterface<OrientationRow> {};

TEST_P(StartOrientation, TakesTheOrientationAndTheSliderShapeFromS11) {
    const OrientationRow row = GetParam();
    Settings s;
    s.restore = row.s11;
    const std::string bytes = s.Bytes();
    StartVemto(Start(bytes));

    // The slider window carries its orientation's shape from the moment it shows, before any layout.
    const XWindow slider = x->WaitForMappedForm("Form2");
    ASSERT_NE(slider, kNoWindow);
    const Geometry first = x->GeometryOf(slider);
    EXPECT_EQ(
        MaskDifference(RasterOutline(SliderOutline(row.orientation), first.width, first.height), ShapeMask(*x, slider)),
        "")
        << "the slider window's shape when it first showed";

    ASSERT_TRUE(WaitForLayout(*x, row.orientation, false));
    // A file with valid values is read and left alone.
    EXPECT_EQ(vemto->ReadSettings(), bytes);
    EXPECT_TRUE(NoMessageBox(*x));
    EXPECT_NE(x->WaitForTrayIcon(), kNoWindow);
}

INSTANTIATE_TEST_SUITE_P(StartupE2e, StartOrientation,
                         ::testing::Values(OrientationRow{"0", kEdgeUp}, OrientationRow{"1", kEdgeUp},
                                           OrientationRow{"2", kEdgeDown}, OrientationRow{"3", kEdgeRight},
                                           OrientationRow{"4", kEdgeLeft}),
                         [](const auto& info) { return std::string("S11_") + info.param.s11; });

struct LengthRow {
    const char* s11;
    const char* s12;
    int orientation;
    bool fullLength;
};
void PrintTo(const LengthRow& r, std::ostream* os) { *os << "S11 \"" << r.s11 << "\" S12 \"" << r.s12 << "\""; }

class StartLength : public E2eTest, public ::testing::WithParamInterface<LengthRow> {};

TEST_P(StartLength, FullLengthOtherThanZeroGivesTheLongScale) {
    const LengthRow row = GetParam();
    Settings s;
    s.restore = row.s11;
    s.fullLength = row.s12;
    StartVemto(Start(s.Bytes()));
    EXPECT_TRUE(WaitForLayout(*x, row.orientation, row.fullLength));
}

INSTANTIATE_TEST_SUITE_P(StartupE2e, StartLength,
                         ::testing::Values(LengthRow{"0", "1", kEdgeUp, true}, LengthRow{"2", "1", kEdgeDown, true},
                                           LengthRow{"1", "7", kEdgeUp, true}, LengthRow{"2", "0", kEdgeDown, false},
                                           // The vertical scale has one length whatever S12 says.
                                           LengthRow{"3", "1", kEdgeRight, false}),
                         [](const auto& info) {
                             return std::string("S11_") + info.param.s11 + "_S12_" + info.param.s12;
                         });

// --- The end: closing the slider window ----------------------------------------------------------

TEST_F(StartupE2e, ClosingTheSliderWindowEndsTheProgramAndSavesNothingWhenS11IsZero) {
    // Other keys than the program writes: a save would show as the keys put right.
    Settings s;
    s.keys = {"X11", "X12", "X13", "X14", "X21", "X22", "X31", "X32"};
    s.fullLength = "1";
    const std::string bytes = s.Bytes();
    StartVemto(Start(bytes));
    ASSERT_TRUE(WaitForLayout(*x, kEdgeUp, true));
    ASSERT_NE(x->WaitForTrayIcon(), kNoWindow);
    CloseSliderAndExpectTheEnd(*x, *vemto);
    EXPECT_EQ(vemto->ReadSettings(), bytes) << "the file changed although S11 is \"0\"";
}

TEST_F(StartupE2e, ClosingTheSliderWindowSavesTheWholeRecordWhenS11IsNotZero) {
    Settings s;
    s.keys = {"X11", "X12", "X13", "X14", "X21", "X22", "X31", "X32"};
    s.restore = "3";
    s.fastStep = "7";
    s.calibration = "4";  // a one-character calibration: a 56-byte file
    StartVemto(Start(s.Bytes()));
    ASSERT_TRUE(WaitForLayout(*x, kEdgeRight, false));
    CloseSliderAndExpectTheEnd(*x, *vemto);
    Settings saved = s;
    saved.keys = Settings{}.keys;
    EXPECT_EQ(vemto->ReadSettings(), saved.Bytes());
}

TEST_F(StartupE2e, ClosingTheSliderWindowSavesTheOrientationShownThen) {
    Settings s;
    s.restore = "2";
    StartVemto(Start(s.Bytes()));
    Layout layout;
    ASSERT_TRUE(WaitForLayout(*x, kEdgeDown, false, &layout));
    // Keypad 4 on the scale window turns the scale to EdgeLeft.
    x->Focus(layout.scale);
    x->KeypadDigit(4);
    ASSERT_TRUE(WaitUntil([&] {
        const XWindow scale = x->FindForm("Form1");
        return scale != kNoWindow && x->GeometryOf(scale).height == ScaleClientHeight(kEdgeLeft);
    })) << "keypad 4 did not turn the scale";
    CloseSliderAndExpectTheEnd(*x, *vemto);
    Settings saved = s;
    saved.restore = "4";
    EXPECT_EQ(vemto->ReadSettings(), saved.Bytes());
}

// Logging out, a shutdown, Ctrl+C or a closed terminal end the program as its own Close does: the
// close save, then exit code 0.
TEST_F(StartupE2e, EndSignalsCloseTheProgramWithItsSave) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(::testing::Message() << "signal " << signal);
        Settings s;
        s.restore = "1";
        s.sliderBound = "1";
        s.calibration = "31";
        StartVemto(Start(s.Bytes()));
        Layout layout;
        ASSERT_TRUE(WaitForLayout(*x, kEdgeUp, false, &layout));
        ASSERT_NE(x->WaitForTrayIcon(), kNoWindow);
        // Keypad 4 on the scale window turns the scale to EdgeLeft.
        x->Focus(layout.scale);
        x->KeypadDigit(4);
        ASSERT_TRUE(WaitUntil([&] { return x->GeometryOf(layout.scale).height == ScaleClientHeight(kEdgeLeft); }))
            << "keypad 4 did not turn the scale";
        ASSERT_EQ(::kill(vemto->pid(), signal), 0);
        ExpectTheEnd(*x, *vemto);
        Settings saved = s;
        saved.restore = "4";
        EXPECT_EQ(vemto->ReadSettings(), saved.Bytes());
    }
}

TEST_F(StartupE2e, ABrokenXConnectionNeverEndsTheProgramBySigpipe) {
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(::testing::Message() << "run " << run);
        StartVemto(Start(kDefaultSettingsFile));
        Layout layout;
        ASSERT_TRUE(WaitForLayout(*x, kEdgeUp, false, &layout));
        // The server drops the program's connection, as when the X server goes away under it.
        XKillClient(x->display(), layout.scale);
        x->Sync();
        const std::optional<int> status = vemto->WaitForExit();
        ASSERT_TRUE(status.has_value()) << "the program did not end";
        EXPECT_FALSE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGPIPE) << "ended by SIGPIPE";
    }
}

// The X server gone under the program (the session's end, a crash, a remote display dropped), the
// program ends without closing its windows, and still makes its close's save: the orientation shown
// then is the one the next start restores.
TEST_F(StartupE2e, TheDisplayGoneTheCloseSaveIsStillMade) {
    enum class Gone { ConnectionDropped, ServerEnded };
    for (const Gone gone : {Gone::ConnectionDropped, Gone::ServerEnded}) {
        SCOPED_TRACE(gone == Gone::ServerEnded ? "the server ended" : "the connection dropped");
        if (!x) x = std::make_unique<XServer>(ServerOptions());
        Settings s;
        s.restore = "1";
        StartVemto(Start(s.Bytes()));
        Layout layout;
        ASSERT_TRUE(WaitForLayout(*x, kEdgeUp, false, &layout));
        // Keypad 6 on the scale window turns the scale to EdgeRight.
        x->Focus(layout.scale);
        x->KeypadDigit(6);
        ASSERT_TRUE(WaitUntil([&] { return x->GeometryOf(layout.scale).height == ScaleClientHeight(kEdgeRight); }))
            << "keypad 6 did not turn the scale";
        if (gone == Gone::ServerEnded) {
            x.reset();
        } else {
            XKillClient(x->display(), layout.scale);
            x->Sync();
        }
        const std::optional<int> status = vemto->WaitForExit();
        ASSERT_TRUE(status.has_value()) << "the program did not end";
        Settings saved = s;
        saved.restore = "3";
        EXPECT_EQ(vemto->ReadSettings(), saved.Bytes());
    }
}

// --- Damaged settings ----------------------------------------------------------------------------

TEST_F(StartupE2e, DamagedFileShowsTheRepairMessageThenRunsWithTheDefaults) {
    Settings s;
    s.restore = "3";  // read before the bad value, then dropped with everything else
    s.fastStep = "a";
    const std::string bytes = s.Bytes();
    ASSERT_EQ(bytes.size(), 57u);
    StartVemto(Start(bytes));

    const XWindow box = WaitForMessageBox(*x);
    ASSERT_NE(box, kNoWindow) << "no repair message";
    // The start waits on the box: nothing is laid out or written yet.
    EXPECT_FALSE(x->FindForm("Form1") != kNoWindow && x->Viewable(x->FindForm("Form1")));
    EXPECT_EQ(vemto->ReadSettings(), bytes);
    ASSERT_TRUE(DismissMessageBox(*x, box));

    ASSERT_TRUE(WaitForLayout(*x, kEdgeUp, false));
    EXPECT_TRUE(NoMessageBox(*x)) << "a second message after a repair that could write";
    EXPECT_EQ(vemto->ReadSettings(), kDefaultSettingsFile);
}

TEST_F(StartupE2e, DamagedReadOnlyFileShowsBothMessagesAndStaysAsItWas) {
    Settings s;
    s.restore = "4";
    s.calibration = "ab";
    const std::string bytes = s.Bytes();
    StartVemto(Start(bytes).Unprivileged().SettingsWritable(false));

    const XWindow first = WaitForMessageBox(*x);
    ASSERT_NE(first, kNoWindow) << "no repair message";
    ASSERT_TRUE(DismissMessageBox(*x, first));
    const XWindow second = WaitForMessageBox(*x);
    ASSERT_NE(second, kNoWindow) << "no message that the repair could not write";
    ASSERT_TRUE(DismissMessageBox(*x, second));

    ASSERT_TRUE(WaitForLayout(*x, kEdgeUp, false));
    EXPECT_TRUE(NoMessageBox(*x));
    EXPECT_EQ(vemto->ReadSettings(), bytes);
    CloseSliderAndExpectTheEnd(*x, *vemto);
    EXPECT_EQ(vemto->ReadSettings(), bytes);
}

// --- High-DPI settings of the environment --------------------------------------------------------

struct DpiRow {
    const char* name;
    std::vector<std::string> env;
    const char* s11;
    int orientation;
};
void PrintTo(const DpiRow& r, std::ostream* os) { *os << r.name << " S11 \"" << r.s11 << "\""; }

class HighDpiEnvironment : public E2eTest, public ::testing::WithParamInterface<DpiRow> {};

TEST_P(HighDpiEnvironment, LaysOutInDevicePixels) {
    const DpiRow& row = GetParam();
    Settings s;
    s.restore = row.s11;
    StartVemto(Start(s.Bytes()).Env(row.env));
    const int o = row.orientation;
    Layout layout;
    ASSERT_TRUE(WaitForLayout(*x, o, false, &layout));
    // The graduation is drawn one picture pixel to one screen pixel: near the zero, ticks at every
    // second position, 25, 10 or 15 pixels deep, and nothing else up to depth 28.
    const Geometry& g = layout.scaleGeometry;
    std::string wrong;
    const bool oneToOne = WaitUntil([&] {
        const Image shot = x->Screenshot(g);
        for (int i = 0; i < 42; ++i)
            for (int d = 0; d < 29; ++d) {
                const Point c = ScaleClientPoint(o, i, d);
                if (shot.At(c.x, c.y) != (d < TickLength(i) ? Darkest(o) : kYellow)) {
                    wrong = "position " + std::to_string(i) + " depth " + std::to_string(d);
                    return false;
                }
            }
        return true;
    });
    EXPECT_TRUE(oneToOne) << "the graduation near the zero is not one pixel per picture pixel, first at " << wrong;
}

INSTANTIATE_TEST_SUITE_P(
    StartupE2e, HighDpiEnvironment,
    ::testing::Values(DpiRow{"QtScaleFactor", {"QT_SCALE_FACTOR=2"}, "0", kEdgeUp},
                      DpiRow{"QtScaleFactor", {"QT_SCALE_FACTOR=2"}, "4", kEdgeLeft},
                      DpiRow{"QtScreenScaleFactors", {"QT_SCREEN_SCALE_FACTORS=2"}, "2", kEdgeDown},
                      DpiRow{"HighDpiScalingOn",
                             {"QT_ENABLE_HIGHDPI_SCALING=1", "QT_SCALE_FACTOR=2", "QT_FONT_DPI=192"},
                             "3",
                             kEdgeRight}),
    [](const auto& info) { return std::string(info.param.name) + "_S11_" + info.param.s11; });

// --- Bad input -----------------------------------------------------------------------------------

std::string RandomBytes(size_t n, unsigned seed, int lowest = 0, int highest = 255) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> byte(lowest, highest);
    std::string out(n, '\0');
    for (char& c : out) c = char(byte(rng));
    return out;
}

// After bad input the program runs on with the defaults: EdgeUp, 500 pixels, tray icon; and it still
// ends normally.
void ExpectRunningWithDefaults(XServer& x, Program& vemto) {
    EXPECT_TRUE(WaitForLayout(x, kEdgeUp, false));
    EXPECT_NE(x.WaitForTrayIcon(), kNoWindow);
    EXPECT_TRUE(vemto.Running());
}

TEST_F(StartupE2e, RandomBytesOfAWrongSizeAreReplacedWithoutAWord) {
    StartVemto(Start(RandomBytes(1000, 7)));
    ExpectRunningWithDefaults(*x, *vemto);
    EXPECT_TRUE(NoMessageBox(*x));
    EXPECT_EQ(vemto->ReadSettings(), kDefaultSettingsFile);
    CloseSliderAndExpectTheEnd(*x, *vemto);
}

TEST_F(StartupE2e, RandomBytesOfTheRightSizeGetTheRepairMessage) {
    // 57 bytes from 0x80..0xff: no line break, so the first line's value is a byte that is no digit.
    const std::string bytes = RandomBytes(57, 11, 0x80, 0xff);
    StartVemto(Start(bytes));
    const XWindow box = WaitForMessageBox(*x);
    ASSERT_NE(box, kNoWindow);
    EXPECT_EQ(vemto->ReadSettings(), bytes);
    ASSERT_TRUE(DismissMessageBox(*x, box));
    ExpectRunningWithDefaults(*x, *vemto);
    EXPECT_TRUE(NoMessageBox(*x));
    EXPECT_EQ(vemto->ReadSettings(), kDefaultSettingsFile);
    CloseSliderAndExpectTheEnd(*x, *vemto);
}

// Any bytes of the two accepted sizes: eight random lines all carrying digits where the values
// stand is too unlikely to happen, so each of these files is damaged and gets the repair.
struct RandomFileRow {
    size_t size;
    unsigned seed;
};
void PrintTo(const RandomFileRow& r, std::ostream* os) { *os << r.size << " random bytes, seed " << r.seed; }

class RandomSettingsFile : public E2eTest, public ::testing::WithParamInterface<RandomFileRow> {};

TEST_P(RandomSettingsFile, GetsTheRepairAndTheProgramRunsOn) {
    const std::string bytes = RandomBytes(GetParam().size, GetParam().seed);
    StartVemto(Start(bytes));
    const XWindow box = WaitForMessageBox(*x);
    ASSERT_NE(box, kNoWindow);
    ASSERT_TRUE(DismissMessageBox(*x, box));
    ExpectRunningWithDefaults(*x, *vemto);
    EXPECT_TRUE(NoMessageBox(*x));
    EXPECT_EQ(vemto->ReadSettings(), kDefaultSettingsFile);
    CloseSliderAndExpectTheEnd(*x, *vemto);
}

INSTANTIATE_TEST_SUITE_P(StartupE2e, RandomSettingsFile,
                         ::testing::Values(RandomFileRow{56, 1}, RandomFileRow{56, 2}, RandomFileRow{57, 3},
                                           RandomFileRow{57, 4}),
                         [](const auto& info) {
                             return std::to_string(info.param.size) + "Bytes_Seed" + std::to_string(info.param.seed);
                         });

TEST_F(StartupE2e, ATenMegabyteFileIsReplacedWithoutAWord) {
    StartVemto(Start(RandomBytes(size_t{10} * 1024 * 1024, 3)));
    ExpectRunningWithDefaults(*x, *vemto);
    EXPECT_TRUE(NoMessageBox(*x));
    EXPECT_EQ(vemto->ReadSettings(), kDefaultSettingsFile);
    CloseSliderAndExpectTheEnd(*x, *vemto);
}

TEST_F(StartupE2e, ADirectoryNamedLikeTheSettingsFileIsLeftAlone) {
    // The fixture starts the program as soon as its folder exists, too early to put a directory there;
    // so its folder is used for a second run, with the directory made in between.
    StartVemto();
    ASSERT_TRUE(WaitForLayout(*x, kEdgeUp, false));
    vemto->Kill();
    ASSERT_TRUE(WaitUntil([&] { return x->FindForm("Form1") == kNoWindow && x->TrayIcons().empty(); }));
    const fs::path folder = vemto->folder();
    fs::remove(vemto->settingsPath());
    fs::create_directory(vemto->settingsPath());
    fs::create_directory(vemto->settingsPath() / "inside");
    // Starting again in the same folder is what the fixture cannot do; run the copy there by hand.
    Process::Command secondRun{
        .argv = {(folder / "Vemto").string()},
        .env = Environment({"DISPLAY=" + x->name(), "QT_QPA_PLATFORM=xcb"},
                           {"DBUS_SESSION_BUS_ADDRESS", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "QT_SCALE_FACTOR"}),
        .cwd = folder,
        .stdoutPath = {},
        .stderrPath = {},
        .passFds = {},
    };
    Process run(secondRun);
    EXPECT_TRUE(WaitForLayout(*x, kEdgeUp, false));
    EXPECT_NE(x->WaitForTrayIcon(), kNoWindow);
    EXPECT_TRUE(NoMessageBox(*x));
    EXPECT_TRUE(fs::is_directory(vemto->settingsPath()));
    EXPECT_TRUE(fs::is_directory(vemto->settingsPath() / "inside"));
    SendCloseRequest(*x, x->FindForm("Form2"));
    const auto status = run.Wait(kDefaultTimeout);
    ASSERT_TRUE(status.has_value()) << "the program still runs after its slider window was closed";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;
    EXPECT_TRUE(fs::is_directory(vemto->settingsPath()));
}

TEST_F(StartupE2e, AnUnwritableFolderWithoutSettingsFileRunsWithTheDefaults) {
    StartVemto(Start().Unprivileged().FolderWritable(false));
    ExpectRunningWithDefaults(*x, *vemto);
    EXPECT_TRUE(NoMessageBox(*x));
    EXPECT_FALSE(fs::exists(vemto->settingsPath()));
    CloseSliderAndExpectTheEnd(*x, *vemto);
    EXPECT_FALSE(fs::exists(vemto->settingsPath()));
}

TEST_F(StartupE2e, AnUnwritableFolderWithAWritableFileLoadsAndSavesIt) {
    // The file itself can be opened for writing, so the save on close writes it.
    Settings s;
    s.keys = {"X11", "X12", "X13", "X14", "X21", "X22", "X31", "X32"};
    s.restore = "3";
    StartVemto(Start(s.Bytes()).Unprivileged().FolderWritable(false));
    ASSERT_TRUE(WaitForLayout(*x, kEdgeRight, false));
    EXPECT_TRUE(NoMessageBox(*x));
    CloseSliderAndExpectTheEnd(*x, *vemto);
    Settings saved = s;
    saved.keys = Settings{}.keys;
    EXPECT_EQ(vemto->ReadSettings(), saved.Bytes());
}

TEST_F(StartupE2e, AnUnwritableFolderWithADamagedWritableFileRepairsIt) {
    // The repair's can-write test opens the existing file for writing, which the folder does not stop.
    Settings s;
    s.sliderBound = "";
    const std::string bytes = s.Bytes();
    StartVemto(Start(bytes).Unprivileged().FolderWritable(false));
    const XWindow box = WaitForMessageBox(*x);
    ASSERT_NE(box, kNoWindow);
    ASSERT_TRUE(DismissMessageBox(*x, box));
    // Either the program goes on, or it says that the repair could not write.
    ASSERT_TRUE(WaitUntil([&] { return LayoutProblems(*x, kEdgeUp, false).empty() || !NoMessageBox(*x); }));
    if (const auto boxes = WindowsTitled(*x, "Information"); !boxes.empty()) {
        ADD_FAILURE() << "a second message: the repair found the settings file unwritable";
        ASSERT_TRUE(DismissMessageBox(*x, boxes.front()));
    }
    ExpectRunningWithDefaults(*x, *vemto);
    EXPECT_EQ(vemto->ReadSettings(), kDefaultSettingsFile);
}

}  // namespace
}  // namespace e2e
