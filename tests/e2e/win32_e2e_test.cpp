// The Windows build under Wine, on the same kind of private X server as the Qt build: it must show
// the same client pixels, write the same settings file and answer the user the same way.
#include "harness.h"
#include "vemto_expect.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "art/about_picture.h"

#ifdef VEMTO_WIN32_EXECUTABLE

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using e2e::kNoWindow;
using e2e::Rect;
using e2e::XWindow;

const std::string kDefaultFile = "S11)0\r\nS12)0\r\nS13)0\r\nS14)5\r\nS21)0\r\nS22)28\r\nS31)0\r\nS32)0\r\n";

std::string SettingsWithOrientation(const std::string& s11) {
    return "S11)" + s11 + "\r\nS12)0\r\nS13)0\r\nS14)5\r\nS21)0\r\nS22)28\r\nS31)1\r\nS32)0\r\n";
}

// Wine starts slowly, the first time in a prefix most of all.
constexpr auto kWineTimeout = 60s;

// One Wine prefix for the whole suite, made once under a lock (making one takes half a minute).
void EnsureWinePrefix(const std::string& display) {
    const fs::path prefix = VEMTO_WINEPREFIX;
    fs::create_directories(prefix.parent_path());
    const int lock = open((prefix.string() + ".lock").c_str(), O_CREAT | O_RDWR, 0600);
    ASSERT_GE(lock, 0);
    flock(lock, LOCK_EX);
    if (!fs::exists(prefix / "system.reg")) {
        e2e::Process boot({.argv = {"wineboot", "-i"},
                           .env = e2e::Environment({"DISPLAY=" + display, "WINEPREFIX=" + prefix.string(), "WINEDEBUG=-all"}),
                           .cwd = {},
                           .stdoutPath = {},
                           .stderrPath = {},
                           .passFds = {}});
        const auto status = boot.Wait(180s);
        EXPECT_TRUE(status.has_value()) << "wineboot did not finish";
        // wineboot returns before the prefix's registry is flushed; wait until it is there.
        e2e::Process wait({.argv = {"wineserver", "-w"},
                           .env = e2e::Environment({"WINEPREFIX=" + prefix.string()}),
                           .cwd = {},
                           .stdoutPath = {},
                           .stderrPath = {},
                           .passFds = {}});
        wait.Wait(60s);
    }
    flock(lock, LOCK_UN);
    close(lock);
    ASSERT_TRUE(fs::exists(prefix / "system.reg")) << "no Wine prefix at " << prefix;
}

e2e::Program::Options WineOptions(std::optional<std::string> settings) {
    e2e::Program::Options options;
    options.executable = VEMTO_WIN32_EXECUTABLE;
    options.launcher = {"wine"};
    options.env = {std::string("WINEPREFIX=") + VEMTO_WINEPREFIX, "WINEDEBUG=-all"};
    options.settings = std::move(settings);
    return options;
}

e2e::Program::Options QtOptions(const std::string& settings) {
    e2e::Program::Options options;
    options.settings = settings;
    return options;
}

// Rectangles (screen coordinates) whose pixels come from fonts, which the two systems draw with
// different faces: the scale's "0" and the slider's reading.
std::vector<Rect> TextAreas(const Rect& scaleClient, const Rect& sliderClient, const std::string& s11) {
    const int orientation = s11 == "0" ? 1 : std::stoi(s11);
    // Scale "0" label and the slider's reading label, at their places in each orientation, with room
    // for the widest text either font draws.
    const int zero[5][2] = {{0, 0}, {23, 98}, {23, 4}, {8, 22}, {133, 22}};
    const int reading[5][2] = {{0, 0}, {28, 112}, {28, 8}, {0, 32}, {112, 32}};
    return {Rect{scaleClient.x + zero[orientation][0] - 2, scaleClient.y + zero[orientation][1] - 2, 26, 26},
            Rect{sliderClient.x + reading[orientation][0] - 2, sliderClient.y + reading[orientation][1] - 2, 44, 22},
            // the vertical reading's minus sign
            Rect{sliderClient.x + (orientation == 3 ? 5 : 117) - 2, sliderClient.y + 18, 14, 22}};
}

int DifferentPixels(const e2e::Image& a, const e2e::Image& b, const std::vector<Rect>& skip) {
    int differences = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const int rx = a.originX() + x;
            const int ry = a.originY() + y;
            bool skipped = false;
            for (const Rect& r : skip) skipped = skipped || r.Contains(rx, ry);
            if (!skipped && !(a.At(x, y) == b.AtRoot(rx, ry))) ++differences;
        }
    }
    return differences;
}

class WindowsBuild : public e2e::E2eTest {
protected:
    // Ends the prefix's server and waits until it has gone, so the next program starts a new one.
    static void StopWineServer() {
        for (const char* step : {"-k", "-w"}) {
            e2e::Process run({.argv = {"wineserver", step},
                              .env = e2e::Environment({std::string("WINEPREFIX=") + VEMTO_WINEPREFIX}),
                              .cwd = {},
                              .stdoutPath = {},
                              .stderrPath = {},
                              .passFds = {}});
            run.Wait(30s);
        }
    }

    e2e::Program& StartWindows(std::optional<std::string> settings = std::nullopt) {
        EnsureWinePrefix(x->name());
        // Wine's server and its tray host belong to the display they started on: every test's
        // program starts them afresh on its own display.
        StopWineServer();
        return StartVemto(WineOptions(std::move(settings)));
    }
    // The Windows windows by their captions: the scale "1", the slider "Движок". Under Wine with no
    // window manager each X window is the whole framed window.
    XWindow WaitForScale() { return x->WaitForTitle("1", kWineTimeout); }
    XWindow WaitForSlider() { return x->WaitForTitle("Движок", kWineTimeout); }

    // Esc on the slider, as a user gives it; true once both windows are hidden.
    bool HideByEsc(XWindow scale, XWindow slider) {
        // A Wine that has just started may drop the very first key; once hidden, no window takes keys.
        bool hidden = false;
        const Rect sliderPlace = x->GeometryOf(slider);
        for (int attempt = 0; attempt < 3 && !hidden; ++attempt) {
            // A click on the slider's box makes it the active window, as it does for a user.
            x->Click(sliderPlace.x + 4 + 50, sliderPlace.y + 23 + 60);
            x->Key(XK_Escape);
            hidden = e2e::WaitUntil([&] { return !x->Viewable(scale) && !x->Viewable(slider); }, 4s);
        }
        return hidden;
    }
};

TEST_F(WindowsBuild, WritesTheDefaultFileByteForByte) {
    StartWindows();
    ASSERT_NE(WaitForScale(), kNoWindow) << vemto->Stderr();
    ASSERT_TRUE(e2e::WaitUntil([&] { return vemto->ReadSettings().has_value(); }, kWineTimeout));
    EXPECT_EQ(*vemto->ReadSettings(), kDefaultFile);
}

class WindowsBuildLayout : public WindowsBuild, public ::testing::WithParamInterface<const char*> {};

// Both builds with the same settings on screens of the same size: every client pixel of both
// windows agrees, but for the texts drawn by each system's own fonts.
TEST_P(WindowsBuildLayout, ShowsTheSameClientPixelsAsTheQtBuild) {
    const std::string s11 = GetParam();
    const std::string settings = SettingsWithOrientation(s11);

    e2e::XServer qtServer;
    e2e::Program qt(qtServer, QtOptions(settings));
    const XWindow qtScale = qtServer.WaitForMappedForm("Form1", 10s);
    const XWindow qtSlider = qtServer.WaitForMappedForm("Form2", 10s);
    ASSERT_NE(qtScale, kNoWindow);
    ASSERT_NE(qtSlider, kNoWindow);

    StartWindows(settings);
    const XWindow scale = WaitForScale();
    const XWindow slider = WaitForSlider();
    ASSERT_NE(scale, kNoWindow) << vemto->Stderr();
    ASSERT_NE(slider, kNoWindow);

    // The Qt windows are the client areas; the Wine windows are the outer windows at Left, Top.
    const Rect scaleClient = qtServer.GeometryOf(qtScale);
    const Rect sliderClient = qtServer.GeometryOf(qtSlider);
    ASSERT_TRUE(e2e::WaitUntil([&] {
        const Rect s = x->GeometryOf(scale);
        const Rect l = x->GeometryOf(slider);
        return s.x + 4 == scaleClient.x && s.y + 23 == scaleClient.y && l.x + 4 == sliderClient.x && l.y + 23 == sliderClient.y;
    }, kWineTimeout)) << "the windows stand at different places";
    EXPECT_EQ(x->GeometryOf(scale).width - 8, scaleClient.width);
    EXPECT_EQ(x->GeometryOf(scale).height - 27, scaleClient.height);

    // Let both magnifiers draw the same screen before comparing.
    const auto skip = TextAreas(scaleClient, sliderClient, s11);
    int scaleDiff = 0;
    int sliderDiff = 0;
    const bool same = e2e::WaitUntil([&] {
        const e2e::Image qtScaleShot = qtServer.Screenshot(scaleClient);
        const e2e::Image qtSliderShot = qtServer.Screenshot(Rect{sliderClient.x, sliderClient.y, 139 - 4, 157 - 23});
        const e2e::Image wine = x->Screenshot();
        scaleDiff = DifferentPixels(qtScaleShot, wine, skip);
        sliderDiff = DifferentPixels(qtSliderShot, wine, skip);
        return scaleDiff == 0 && sliderDiff == 0;
    }, 15s);
    if (!same) {
        qtServer.Screenshot().SavePng(fs::temp_directory_path() / ("vemto-qt-" + s11 + ".png"));
        x->Screenshot().SavePng(fs::temp_directory_path() / ("vemto-wine-" + s11 + ".png"));
    }
    EXPECT_TRUE(same) << scaleDiff << " scale and " << sliderDiff << " slider pixels differ";
}

INSTANTIATE_TEST_SUITE_P(EachOrientation, WindowsBuildLayout, ::testing::Values("1", "2", "3", "4"));

TEST_F(WindowsBuild, DamagedFileShowsTheRepairMessageAndIsRepaired) {
    StartWindows("S11)0\r\nS12)0\r\nS13)0\r\nS14)5\r\nS21)0\r\nS22)ab\r\nS31)0\r\nS32)0\r\n");
    ASSERT_TRUE(x->PressReturnOn("Information", kWineTimeout)) << "no information box";
    ASSERT_NE(WaitForScale(), kNoWindow);
    ASSERT_TRUE(e2e::WaitUntil([&] { return vemto->ReadSettings() == kDefaultFile; }, kWineTimeout));
}

// The icon docks in the tray host, and Esc hides both windows. (Wine's own tray host answers a
// click on the icon only some of the time under a bare X server, so bringing the windows back from
// the tray is checked on the Qt build.)
TEST_F(WindowsBuild, TheIconDocksAndEscHidesBothWindows) {
    StartWindows();
    const XWindow scale = WaitForScale();
    const XWindow slider = WaitForSlider();
    ASSERT_NE(scale, kNoWindow);
    ASSERT_NE(x->WaitForTrayIcon(kWineTimeout), kNoWindow) << "the icon did not dock";
    EXPECT_TRUE(HideByEsc(scale, slider));
}

// A second start in the same session finds the running copy (named mutex), wakes it (registered
// message), and ends with status 0; the hidden windows come back.
TEST_F(WindowsBuild, ASecondStartShowsTheHiddenWindowsAndEnds) {
    StartWindows();
    const XWindow scale = WaitForScale();
    const XWindow slider = WaitForSlider();
    ASSERT_NE(scale, kNoWindow);
    ASSERT_NE(slider, kNoWindow);
    ASSERT_TRUE(HideByEsc(scale, slider));
    const auto before = vemto->ReadSettings();

    e2e::Process second({.argv = {"wine", (vemto->folder() / "Vemto.exe").string()},
                         .env = e2e::Environment({"DISPLAY=" + x->name(), std::string("WINEPREFIX=") + VEMTO_WINEPREFIX,
                                                  "WINEDEBUG=-all"}),
                         .cwd = vemto->folder(),
                         .stdoutPath = {},
                         .stderrPath = {},
                         .passFds = {}});
    const auto status = second.Wait(kWineTimeout);
    ASSERT_TRUE(status) << "the second start did not end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    EXPECT_TRUE(e2e::WaitUntil([&] { return x->Viewable(scale) && x->Viewable(slider); }, kWineTimeout))
        << "the first copy's windows stay hidden";
    EXPECT_TRUE(vemto->Running());
    EXPECT_EQ(vemto->ReadSettings(), before);
}

TEST_F(WindowsBuild, ArrowsAndMouseDragMoveTheScale) {
    StartWindows();
    const XWindow scale = WaitForScale();
    const XWindow slider = WaitForSlider();
    ASSERT_NE(scale, kNoWindow);
    ASSERT_TRUE(e2e::WaitUntil([&] { return x->GeometryOf(scale).width == 508; }, kWineTimeout));
    const Rect start = x->GeometryOf(scale);

    // A click on the bar makes the scale the active window, as it does for a user; with the cursor
    // still, the press and release leave the scale where it is.
    x->Click(start.x + 4 + 300, start.y + 23 + 20);
    // A Wine that has just started may drop the very first key; the move is what counts.
    bool moved = false;
    for (int attempt = 0; attempt < 3 && !moved; ++attempt) {
        x->Key(XK_Right);
        moved = e2e::WaitUntil([&] { return x->GeometryOf(scale).x != start.x; }, 3s);
    }
    ASSERT_TRUE(moved);
    ASSERT_EQ(x->GeometryOf(scale).x, start.x + 1);
    x->Key(XK_Right, e2e::kControl);  // the fast step, 5 by default
    ASSERT_TRUE(e2e::WaitUntil([&] { return x->GeometryOf(scale).x == start.x + 6; }, 10s));

    // Grab the bar at client (200, 30) and move the cursor 30 right and 5 down: the grabbed point
    // stays under the cursor and the slider keeps 10 pixels above the scale.
    const Rect before = x->GeometryOf(scale);
    const Rect sliderBefore = x->GeometryOf(slider);
    const int grabX = before.x + 4 + 200;
    const int grabY = before.y + 23 + 30;
    x->MoveMouse(grabX, grabY);
    x->Press(1);
    x->MoveMouse(grabX + 30, grabY + 5);
    const bool dragged = e2e::WaitUntil([&] {
        const Rect now = x->GeometryOf(scale);
        return now.x == before.x + 30 && now.y == before.y + 5;
    }, 10s);
    x->Release(1);
    ASSERT_TRUE(dragged);
    EXPECT_TRUE(e2e::WaitUntil([&] {
        const Rect s = x->GeometryOf(slider);
        return s.y == before.y + 5 - 10 && s.x == sliderBefore.x;
    }, 10s));
}

TEST_F(WindowsBuild, ScaleMagnifierShowsThePatchThreeTimesEnlarged) {
    StartWindows();
    const XWindow scale = WaitForScale();
    ASSERT_NE(scale, kNoWindow);
    ASSERT_TRUE(e2e::WaitUntil([&] { return x->GeometryOf(scale).width == 508; }, kWineTimeout));
    const Rect window = x->GeometryOf(scale);
    // The scale magnifier's patch is centred 6 right of and 20 below the window's corner; a pattern
    // of distinct colours lies above the bar, over the patch's upper rows.
    const int cx = window.x + 6;
    const int cy = window.y + 20;
    e2e::PatternWindow pattern(*x, cx - 10, cy - 10, 20, 12, [](int px, int py) {
        return e2e::Rgb{uint8_t(40 + px * 9), uint8_t(30 + py * 17), uint8_t(200 - px * 5 - py * 3)};
    });
    const Rect patch{cx - 10, cy - 10, 20, 20};
    const Rect view{window.x + 4 + 3, window.y + 23 + 40, 60, 60};
    int mismatches = 0;
    const bool matches = e2e::WaitUntil([&] {
        const e2e::Image shot = x->Screenshot();
        mismatches = 0;
        for (int y = 0; y < 60; ++y)
            for (int xx = 0; xx < 60; ++xx)
                if (!(shot.AtRoot(view.x + xx, view.y + y) == shot.AtRoot(patch.x + xx / 3, patch.y + y / 3))) ++mismatches;
        return mismatches == 0;
    }, 10s);
    EXPECT_TRUE(matches) << mismatches << " view pixels differ from the enlarged patch";
}

TEST_F(WindowsBuild, CloseSavesTheSameFileAsTheQtBuild) {
    const std::string settings = SettingsWithOrientation("2");
    e2e::XServer qtServer;
    e2e::Program qt(qtServer, QtOptions(settings));
    const XWindow qtSlider = qtServer.WaitForMappedForm("Form2", 10s);
    ASSERT_NE(qtSlider, kNoWindow);
    // Turn the Qt scale to EdgeRight with the keypad, then close it through the slider window.
    qtServer.Focus(qtSlider);
    qtServer.SetNumLock(true);
    qtServer.KeypadDigit(6);
    const XWindow qtScale = qtServer.WaitForMappedForm("Form1", 10s);
    ASSERT_TRUE(e2e::WaitUntil([&] { return qtServer.GeometryOf(qtScale).height == 400; }, 10s));
    e2e::expect::SendCloseRequest(qtServer, qtSlider);
    ASSERT_TRUE(qt.WaitForExit(10s).has_value());

    StartWindows(settings);
    const XWindow slider = WaitForSlider();
    const XWindow scale = WaitForScale();
    ASSERT_NE(slider, kNoWindow);
    x->SetNumLock(true);
    // A click on the slider's box makes it the active window; a Wine that has just started may
    // drop the first key, and a second keypad 6 on a turned scale changes nothing.
    const Rect sliderPlace = x->GeometryOf(slider);
    bool turned = false;
    for (int attempt = 0; attempt < 3 && !turned; ++attempt) {
        x->Click(sliderPlace.x + 4 + 50, sliderPlace.y + 23 + 60);
        x->KeypadDigit(6);
        turned = e2e::WaitUntil([&] { return x->GeometryOf(scale).height == 400 + 27; }, 4s);
    }
    ASSERT_TRUE(turned);
    e2e::expect::SendCloseRequest(*x, slider);
    ASSERT_TRUE(vemto->WaitForExit(kWineTimeout).has_value());

    ASSERT_TRUE(qt.ReadSettings().has_value());
    ASSERT_TRUE(vemto->ReadSettings().has_value());
    EXPECT_EQ(*vemto->ReadSettings(), *qt.ReadSettings());
    EXPECT_EQ(vemto->ReadSettings()->substr(0, 7), "S11)3\r\n");
}

// Opens the scale's context menu with a right click on its bar and chooses the item `downs` rows
// down with the keys (a disabled row still takes a step; separators do not).
void ChooseContextCommand(e2e::XServer& x, XWindow scale, int downs) {
    std::vector<XWindow> shownBefore;
    for (XWindow w : x.AllWindows())
        if (x.Viewable(w)) shownBefore.push_back(w);
    const Rect window = x.GeometryOf(scale);
    x.Click(window.x + 4 + 300, window.y + 23 + 20, 3);
    // The menu takes the keyboard once it is up: a window that was not shown before is shown.
    const bool opened = e2e::WaitUntil([&] {
        for (XWindow w : x.AllWindows())
            if (x.Viewable(w) && std::find(shownBefore.begin(), shownBefore.end(), w) == shownBefore.end()) return true;
        return false;
    }, 15s);
    ASSERT_TRUE(opened) << "no menu on a right click on the scale";
    for (int i = 0; i < downs; ++i) x.Key(XK_Down);
    x.Key(XK_Return);
}

TEST_F(WindowsBuild, SettingsDialogAppliesAFullLengthScale) {
    StartWindows();
    const XWindow scale = WaitForScale();
    ASSERT_NE(scale, kNoWindow);
    ASSERT_TRUE(e2e::WaitUntil([&] { return x->GeometryOf(scale).width == 508; }, kWineTimeout));

    ChooseContextCommand(*x, scale, 4);  // past "Отразить вертикально", "...горизонтально", "Поставить перпендикулярно" to "Настройка..."
    const XWindow dialog = x->WaitForTitle("Настройка", 15s);
    ASSERT_NE(dialog, kNoWindow) << "the settings dialog did not open";
    // The framed dialog: its 354 x 264 client area sits inside equal side borders and the caption.
    const Rect outer = x->GeometryOf(dialog);
    const int border = (outer.width - 354) / 2;
    const int clientX = outer.x + border;
    const int clientY = outer.y + outer.height - 264 - border;
    // "Разворачивать во всю длину горизонтальное основание" on the first page, then "Применить".
    x->Click(clientX + 20 + 6, clientY + 91 + 8);
    x->Click(clientX + 272 + 37, clientY + 232 + 12);
    EXPECT_TRUE(e2e::WaitUntil([&] { return x->GeometryOf(scale).width == 1024 + 8; }, 10s)) << "the scale did not grow";
    EXPECT_TRUE(e2e::WaitUntil([&] {
        const auto file = vemto->ReadSettings();
        return file && file->substr(7, 7) == "S12)1\r\n";
    }, 10s)) << "the file does not hold the full length";
}

TEST_F(WindowsBuild, AboutBoxShowsItsPictureCentredAndEscClosesIt) {
    StartWindows();
    const XWindow scale = WaitForScale();
    ASSERT_NE(scale, kNoWindow);
    ASSERT_TRUE(e2e::WaitUntil([&] { return x->GeometryOf(scale).width == 508; }, kWineTimeout));
    ChooseContextCommand(*x, scale, 6);  // past "Настройка..." and "Справка" to "О программе..."
    const XWindow box = x->WaitForTitle("О программе Вемто", 15s);
    ASSERT_NE(box, kNoWindow) << "the About box did not open";
    const Rect place = x->GeometryOf(box);
    EXPECT_EQ(place.x, (1024 - 330) / 2);
    EXPECT_EQ(place.y, (768 - 250) / 2);
    EXPECT_EQ(place.width, 330);
    EXPECT_EQ(place.height, 250);

    // Above the text lines the box shows its picture exactly.
    const ui::Bitmap picture = vemto::AboutPicture();
    ASSERT_EQ(picture.Width(), 330);
    int mismatches = 0;
    const bool same = e2e::WaitUntil([&] {
        const e2e::Image shot = x->Screenshot(place);
        mismatches = 0;
        for (int y = 0; y < 185; ++y)
            for (int xx = 0; xx < 330; ++xx)
                if (!(shot.At(xx, y) == e2e::RgbOf(picture.At(xx, y)))) ++mismatches;
        return mismatches == 0;
    }, 10s);
    EXPECT_TRUE(same) << mismatches << " pixels differ from the picture";

    x->Focus(box);
    x->Key(XK_Escape);
    EXPECT_TRUE(e2e::WaitUntil([&] { return !x->Viewable(box); }, 10s)) << "Esc did not close the box";
}

}  // namespace

#endif  // VEMTO_WIN32_EXECUTABLE
