// The Windows build under Wine, on the same kind of private X server as the Qt build: it must show
// the same client pixels, write the same settings file and answer the user the same way.
#include "dialog_steps.h"
#include "harness.h"
#include "vemto_expect.h"
#include "win32_wine.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "art/about_picture.h"

#ifdef VEMTO_WIN32_EXECUTABLE

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using e2e::kNoWindow;
using e2e::Rect;
using e2e::Rgb;
using e2e::XWindow;

using e2e::Settings;
using namespace e2e::win32;

const std::string kDefaultFile = Settings{}.Bytes();
// A calibration that is not a number: the file is damaged.
const std::string kDamagedFile = Settings{.calibration = "ab"}.Bytes();

TEST_F(WindowsBuild, WritesTheDefaultFileByteForByte) {
    StartWindows();
    ASSERT_NE(WaitForScale(), kNoWindow) << vemto->Stderr();
    ASSERT_TRUE(e2e::WaitUntil([&] { return vemto->ReadSettings().has_value(); }, kWineTimeout));
    EXPECT_EQ(*vemto->ReadSettings(), kDefaultFile);
}

class WindowsBuildLayout : public WindowsBuild, public ::testing::WithParamInterface<const char*> {};

TEST_P(WindowsBuildLayout, ShowsTheSameClientPixelsAsTheQtBuild) { ExpectTheQtBuildsClientPixels(GetParam()); }

INSTANTIATE_TEST_SUITE_P(EachOrientation, WindowsBuildLayout, ::testing::Values("1", "2", "3", "4"));

TEST_F(WindowsBuild, DamagedFileShowsTheRepairMessageAndIsRepaired) {
    StartWindows(kDamagedFile);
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

    e2e::Process second(
        {.argv = {"wine", (vemto->folder() / "Vemto.exe").string()},
         .env = e2e::Environment({"DISPLAY=" + x->name(), "WINEPREFIX=" + SuitePrefix().string(), "WINEDEBUG=-all"}),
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
    ASSERT_TRUE(e2e::WaitUntil([&] { return OuterOf(*x, scale).width == 508; }, kWineTimeout));
    const Rect start = OuterOf(*x, scale);

    // A click on the bar makes the scale the active window, as it does for a user; with the cursor
    // still, the press and release leave the scale where it is.
    x->Click(start.x + 4 + 300, start.y + 23 + 20);
    // A Wine that has just started may drop the very first key; the move is what counts.
    bool moved = false;
    for (int attempt = 0; attempt < 3 && !moved; ++attempt) {
        x->Key(XK_Right);
        moved = e2e::WaitUntil([&] { return OuterOf(*x, scale).x != start.x; }, 3s);
    }
    ASSERT_TRUE(moved);
    ASSERT_EQ(OuterOf(*x, scale).x, start.x + 1);
    x->Key(XK_Right, e2e::kControl);  // the fast step, 5 by default
    ASSERT_TRUE(e2e::WaitUntil([&] { return OuterOf(*x, scale).x == start.x + 6; }, 10s));

    // Grab the bar at client (200, 30) and move the cursor 30 right and 5 down: the grabbed point
    // stays under the cursor and the slider keeps 10 pixels above the scale.
    const Rect before = OuterOf(*x, scale);
    const Rect sliderBefore = OuterOf(*x, slider);
    const int grabX = before.x + 4 + 200;
    const int grabY = before.y + 23 + 30;
    x->MoveMouse(grabX, grabY);
    x->Press(1);
    x->MoveMouse(grabX + 30, grabY + 5);
    const bool dragged = e2e::WaitUntil(
        [&] {
            const Rect now = OuterOf(*x, scale);
            return now.x == before.x + 30 && now.y == before.y + 5;
        },
        10s);
    x->Release(1);
    ASSERT_TRUE(dragged);
    EXPECT_TRUE(e2e::WaitUntil(
        [&] {
            const Rect s = OuterOf(*x, slider);
            return s.y == before.y + 5 - 10 && s.x == sliderBefore.x;
        },
        10s));
}

TEST_F(WindowsBuild, ScaleMagnifierShowsThePatchThreeTimesEnlarged) {
    StartWindows();
    const XWindow scale = WaitForScale();
    ASSERT_NE(scale, kNoWindow);
    ASSERT_TRUE(e2e::WaitUntil([&] { return OuterOf(*x, scale).width == 508; }, kWineTimeout));
    const Rect window = OuterOf(*x, scale);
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
    const bool matches = e2e::WaitUntil(
        [&] {
            const e2e::Image shot = x->Screenshot();
            mismatches = 0;
            for (int y = 0; y < 60; ++y)
                for (int xx = 0; xx < 60; ++xx)
                    if (!(shot.AtRoot(view.x + xx, view.y + y) == shot.AtRoot(patch.x + xx / 3, patch.y + y / 3)))
                        ++mismatches;
            return mismatches == 0;
        },
        10s);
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
    const Rect sliderPlace = OuterOf(*x, slider);
    bool turned = false;
    for (int attempt = 0; attempt < 3 && !turned; ++attempt) {
        x->Click(sliderPlace.x + 4 + 50, sliderPlace.y + 23 + 60);
        x->KeypadDigit(6);
        turned = e2e::WaitUntil([&] { return OuterOf(*x, scale).height == 400 + 27; }, 4s);
    }
    ASSERT_TRUE(turned);
    e2e::expect::SendCloseRequest(*x, slider);
    ASSERT_TRUE(vemto->WaitForExit(kWineTimeout).has_value());

    ASSERT_TRUE(qt.ReadSettings().has_value());
    ASSERT_TRUE(vemto->ReadSettings().has_value());
    EXPECT_EQ(*vemto->ReadSettings(), *qt.ReadSettings());
    EXPECT_EQ(vemto->ReadSettings()->substr(0, 7), "S11)3\r\n");
}

TEST_F(WindowsBuild, SettingsDialogAppliesAFullLengthScale) {
    StartWindows();
    const XWindow scale = WaitForScale();
    ASSERT_NE(scale, kNoWindow);
    ASSERT_TRUE(e2e::WaitUntil([&] { return OuterOf(*x, scale).width == 508; }, kWineTimeout));

    ChooseContextCommand(
        *x, scale,
        4);  // past "Отразить вертикально", "...горизонтально", "Поставить перпендикулярно" to "Настройка..."
    const XWindow dialog = x->WaitForTitle("Настройка", 15s);
    ASSERT_NE(dialog, kNoWindow) << "the settings dialog did not open";
    // The framed dialog: its client area sits inside equal side borders and the caption.
    const Rect outer = x->GeometryOf(dialog);
    const int border = (outer.width - e2e::dialog::kClientWidth) / 2;
    const int clientX = outer.x + border;
    const int clientY = outer.y + outer.height - e2e::dialog::kClientHeight - border;
    // "Разворачивать во всю длину горизонтальное основание" on the first page, then "Применить".
    x->Click(clientX + e2e::dialog::kFullLengthBox.x, clientY + e2e::dialog::kFullLengthBox.y);
    x->Click(clientX + e2e::dialog::kApplyButton.x, clientY + e2e::dialog::kApplyButton.y);
    EXPECT_TRUE(e2e::WaitUntil([&] { return OuterOf(*x, scale).width == 1024 + 8; }, 10s)) << "the scale did not grow";
    EXPECT_TRUE(e2e::WaitUntil(
        [&] {
            const auto file = vemto->ReadSettings();
            return file && file->substr(7, 7) == "S12)1\r\n";
        },
        10s))
        << "the file does not hold the full length";
}

TEST_F(WindowsBuild, AboutBoxShowsItsPictureCentredAndEscClosesIt) {
    StartWindows();
    const XWindow scale = WaitForScale();
    ASSERT_NE(scale, kNoWindow);
    ASSERT_TRUE(e2e::WaitUntil([&] { return OuterOf(*x, scale).width == 508; }, kWineTimeout));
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
    const bool same = e2e::WaitUntil(
        [&] {
            const e2e::Image shot = x->Screenshot(place);
            mismatches = 0;
            for (int y = 0; y < 185; ++y)
                for (int xx = 0; xx < 330; ++xx)
                    if (!(shot.At(xx, y) == e2e::RgbOf(picture.At(xx, y)))) ++mismatches;
            return mismatches == 0;
        },
        10s);
    EXPECT_TRUE(same) << mismatches << " pixels differ from the picture";

    x->Focus(box);
    x->Key(XK_Escape);
    EXPECT_TRUE(e2e::WaitUntil([&] { return !x->Viewable(box); }, 10s)) << "Esc did not close the box";
}

// The dialog of the Windows build, opened from the tray menu.
class WineDialogUser final : public e2e::dialog::DialogUser {
public:
    WineDialogUser(e2e::XServer& x, e2e::Program& program) : x_(x), program_(program) {}
    e2e::XServer& X() override { return x_; }
    bool Open() override {
        // A Wine that has just started may drop a key: the whole choice is tried again then.
        for (int attempt = 0; attempt < 3; ++attempt) {
            // A right click on the docked icon; Wine's icon under a bare X server answers only some
            // of the time, so the shell's own message for that click is sent when it brought no menu.
            bool menu = e2e::dialog::OpensAWindow(
                x_, [&] { x_.ClickTrayIcon(3); }, 5s);
            if (!menu)
                menu = e2e::dialog::OpensAWindow(
                    x_,
                    [&] {
                        RunProbe(x_, {"tray", "right"});
                    },
                    15s);
            if (!menu) continue;
            x_.Key(XK_Down);  // "Настройка...", the first row
            x_.Key(XK_Return);
            const XWindow dialog = x_.WaitForTitle("Настройка", 10s);
            if (dialog != kNoWindow && e2e::WaitUntil([&] { return x_.Viewable(dialog); }, 10s)) {
                dialog_ = dialog;
                return true;
            }
            x_.Key(XK_Escape);  // a menu still open
        }
        return false;
    }
    bool Shown() override { return dialog_ != kNoWindow && x_.Viewable(dialog_); }
    // The framed dialog: its client area sits inside equal side borders and the caption.
    e2e::dialog::Spot ClientOrigin() override {
        const Rect outer = x_.GeometryOf(dialog_);
        const int border = (outer.width - e2e::dialog::kClientWidth) / 2;
        return {outer.x + border, outer.y + outer.height - e2e::dialog::kClientHeight - border};
    }
    e2e::dialog::Spot Tab(int page) override { return e2e::dialog::kWineTabs[page]; }
    std::optional<std::string> SavedFile() override { return program_.ReadSettings(); }

private:
    e2e::XServer& x_;
    e2e::Program& program_;
    XWindow dialog_ = kNoWindow;
};

TEST_F(WindowsBuild, EveryDialogControlSavesWhatTheQtBuildSaves) {
    StartWindows(kDefaultFile);
    ASSERT_NE(WaitForScale(), kNoWindow) << vemto->Stderr();
    ASSERT_NE(x->WaitForTrayIcon(kWineTimeout), kNoWindow) << "the icon did not dock";
    WineDialogUser user(*x, *vemto);
    e2e::dialog::WalkTheDialog(user);
}

// The tip is read from the tray's tooltip in the tray's own process, as a wide string, on a Windows
// whose 8-bit code page has no Cyrillic letters.
TEST_F(WindowsBuild, TheTrayTipReadsVemtoWhateverTheCodePage) {
    StartWindows();
    ASSERT_NE(WaitForScale(), kNoWindow) << vemto->Stderr();
    ASSERT_NE(x->WaitForTrayIcon(kWineTimeout), kNoWindow) << "the icon did not dock";
    std::string tips;
    const bool found = e2e::WaitUntil(
        [&] {
            tips = RunProbe(*x, {"tips"});
            return tips.find("Вемто \n") != std::string::npos;
        },
        kWineTimeout);
    EXPECT_TRUE(found) << "tray tips: " << testing::PrintToString(tips);
}

// A click on the tray icon while the start-up repair message is up (the other windows do not exist
// yet) is ignored; once the message is dismissed the program starts as usual.
TEST_F(WindowsBuild, ATrayClickDuringTheRepairMessageDoesNoHarm) {
    StartWindows(kDamagedFile);
    ASSERT_NE(x->WaitForTitle("Information", kWineTimeout), kNoWindow) << "no information box";
    // What the shell sends for a left and a right click on the icon.
    EXPECT_EQ(RunProbe(*x, {"tray", "left"}), "sent\n");
    EXPECT_EQ(RunProbe(*x, {"tray", "right"}), "sent\n");
    ASSERT_FALSE(vemto->WaitForExit(2s).has_value()) << "the program ended";
    const XWindow scale = x->FindByTitle("1");
    EXPECT_TRUE(scale == kNoWindow || !x->Viewable(scale)) << "the scale came up before the message was answered";
    // A Wine that has just started may drop the first key: Return again while the box is up.
    bool answered = false;
    for (int attempt = 0; attempt < 3 && !answered; ++attempt) {
        ASSERT_TRUE(x->PressReturnOn("Information", kWineTimeout));
        answered = e2e::WaitUntil(
            [&] {
                const XWindow box = x->FindByTitle("Information");
                return box == kNoWindow || !x->Viewable(box);
            },
            5s);
    }
    ASSERT_TRUE(answered) << "the message stays up";
    ASSERT_NE(WaitForScale(), kNoWindow);
    EXPECT_TRUE(e2e::WaitUntil([&] { return vemto->ReadSettings() == kDefaultFile; }, kWineTimeout));
    EXPECT_FALSE(vemto->ExitCode().has_value());
}

// What each page of the dialog shows that does not depend on the system's font, at the places the
// dialog's design gives (client coordinates; a page starts at (4, 27)).
struct Box {
    int x, y, width, height;
};
constexpr Box OnPage(int x, int y, int width, int height) {
    return {e2e::dialog::kPageOrigin.x + x, e2e::dialog::kPageOrigin.y + y, width, height};
}
struct PanelSpot {
    Box place;
    Rgb colour;
};
struct DialogPage {
    std::vector<Box> groups;        // group frames; the caption sits at the top left
    std::vector<Box> labels;        // labels drawn by the program
    std::vector<PanelSpot> panels;  // colour panels
};
const DialogPage kDialogPages[3] = {
    {{OnPage(0, 8, 345, 113), OnPage(0, 128, 345, 49)}, {OnPage(56, 152, 112, 13), OnPage(216, 152, 27, 13)}, {}},
    {{OnPage(0, 8, 345, 57), OnPage(0, 72, 345, 49)}, {OnPage(56, 96, 105, 13), OnPage(216, 96, 48, 13)}, {}},
    {{OnPage(0, 8, 345, 57), OnPage(0, 72, 345, 105)},
     {},
     {{OnPage(32, 104, 57, 57), {192, 220, 192}},
      {OnPage(152, 120, 25, 25), {192, 220, 192}},
      {OnPage(192, 120, 25, 25), {166, 202, 240}},
      {OnPage(232, 120, 25, 25), {255, 255, 255}},
      {OnPage(272, 120, 25, 25), {0, 0, 0}}}},
};

bool Ink(Rgb c) { return c.r < 110 && c.g < 110 && c.b < 110; }

int InkIn(const e2e::Image& client, int x, int y, int width, int height) {
    int ink = 0;
    for (int yy = y; yy < y + height; ++yy)
        for (int xx = x; xx < x + width; ++xx) ink += Ink(client.At(xx, yy));
    return ink;
}

// "" when the page shows every frame, label and panel where it belongs; else what is wrong.
std::string PageProblems(const e2e::Image& client, int page) {
    std::ostringstream out;
    // The page's own face, in the empty strip above the first frame.
    const Rgb face = client.At(4 + 340, 27 + 3);
    for (const Box& g : kDialogPages[page].groups) {
        // The frame's left, right and bottom lines are the first pixels from outside that differ
        // from the page; its top line lies at half the caption's height, which is the font's. Qt's
        // style draws the left line one pixel inside the group's rectangle.
        const int middle = g.y + g.height / 2 + 4;
        if ((client.At(g.x, middle) == face && client.At(g.x + 1, middle) == face) ||
            client.At(g.x + g.width - 1, middle) == face || client.At(g.x + g.width / 2, g.y + g.height - 1) == face)
            out << "no frame line at the group at " << g.x << "," << g.y << "; ";
        if (g.x > 0 && !(client.At(g.x - 1, middle) == face))
            out << "the group at " << g.x << "," << g.y << " reaches past its left edge; ";
        if (g.x + g.width < client.width() && !(client.At(g.x + g.width, middle) == face))
            out << "the group at " << g.x << "," << g.y << " reaches past its right edge; ";
        if (!(client.At(g.x + g.width / 2, g.y + g.height) == face))
            out << "the group at " << g.x << "," << g.y << " reaches past its bottom edge; ";
        if (InkIn(client, g.x + 8, g.y, 40, 13) < 8) out << "no caption on the group at " << g.x << "," << g.y << "; ";
    }
    for (const Box& l : kDialogPages[page].labels)
        if (InkIn(client, l.x, l.y, l.width, l.height) < 8)
            out << "no text in the label at " << l.x << "," << l.y << "; ";
    for (const PanelSpot& p : kDialogPages[page].panels) {
        const Box& b = p.place;
        // Inside its one-pixel bevel the panel is its colour; the caption of the chosen colour
        // ("Выбран") lies in the middle, so the corners are looked at.
        int wrong = 0;
        for (const auto& [cx, cy] :
             {std::pair{b.x + 2, b.y + 2}, std::pair{b.x + b.width - 8, b.y + 2},
              std::pair{b.x + 2, b.y + b.height - 8}, std::pair{b.x + b.width - 8, b.y + b.height - 8}})
            for (int yy = cy; yy < cy + 6; ++yy)
                for (int xx = cx; xx < cx + 6; ++xx) wrong += !(client.At(xx, yy) == p.colour);
        if (wrong > 0) out << wrong << " pixels of the panel at " << b.x << "," << b.y << " are not its colour; ";
        // And it ends where it is designed to.
        if (client.At(b.x - 2, b.y + b.height / 2) == p.colour ||
            client.At(b.x + b.width + 1, b.y + b.height / 2) == p.colour)
            out << "the panel at " << b.x << "," << b.y << " is wider than designed; ";
    }
    return out.str();
}

TEST_F(WindowsBuild, DialogPagesShowTheFramesLabelsAndPanelsOfTheQtDialog) {
    e2e::XServer qtServer;
    e2e::Program qt(qtServer, QtOptions(kDefaultFile));
    ASSERT_NE(qtServer.WaitForMappedForm("Form1", 10s), kNoWindow);
    ASSERT_NE(qtServer.WaitForTrayIcon(10s), kNoWindow);
    e2e::dialog::QtDialogUser qtUser(qtServer, qt);
    ASSERT_TRUE(qtUser.Open()) << "the Qt dialog did not open from the tray";

    StartWindows(kDefaultFile);
    ASSERT_NE(WaitForScale(), kNoWindow) << vemto->Stderr();
    ASSERT_NE(x->WaitForTrayIcon(kWineTimeout), kNoWindow) << "the icon did not dock";
    WineDialogUser wineUser(*x, *vemto);
    ASSERT_TRUE(wineUser.Open()) << "the Windows dialog did not open from the tray";

    for (int page = 2; page >= 0; --page) {
        SCOPED_TRACE(testing::Message() << "page " << page);
        std::string qtProblems, wineProblems;
        for (e2e::dialog::DialogUser* user :
             {static_cast<e2e::dialog::DialogUser*>(&qtUser), static_cast<e2e::dialog::DialogUser*>(&wineUser)}) {
            const auto origin = user->ClientOrigin();
            const auto tab = user->Tab(page);
            user->X().Click(origin.x + tab.x, origin.y + tab.y);
            std::string& problems = user == &qtUser ? qtProblems : wineProblems;
            const bool right = e2e::WaitUntil(
                [&] {
                    const auto at = user->ClientOrigin();
                    problems = PageProblems(
                        user->X().Screenshot(Rect{at.x, at.y, e2e::dialog::kClientWidth, e2e::dialog::kClientHeight}),
                        page);
                    return problems.empty();
                },
                10s);
            if (!right)
                user->X().Screenshot().SavePng(
                    fs::temp_directory_path() /
                    ("vemto-dialog-" + std::string(user == &qtUser ? "qt-" : "wine-") + std::to_string(page) + ".png"));
        }
        EXPECT_EQ(qtProblems, "") << "Qt build";
        EXPECT_EQ(wineProblems, "") << "Windows build";
    }
}

// A writable settings file in a folder that takes no new file (made immutable, which binds root too):
// both builds save the same bytes in place, with no message.
class ImmutableFolder {
public:
    explicit ImmutableFolder(fs::path folder) : folder_(std::move(folder)) { on_ = Chattr("+i"); }
    ~ImmutableFolder() {
        if (on_) Chattr("-i");
    }
    bool On() const { return on_; }

private:
    bool Chattr(const char* flag) {
        e2e::Process run({.argv = {"chattr", flag, folder_.string()},
                          .env = e2e::Environment({}),
                          .cwd = {},
                          .stdoutPath = {},
                          .stderrPath = {},
                          .passFds = {}});
        return run.Wait(10s) == 0;
    }
    fs::path folder_;
    bool on_ = false;
};

TEST_F(WindowsBuild, AWritableFileInAReadOnlyFolderSavesOnBothBuilds) {
    const std::string expected = Settings{.fullLength = "1"}.Bytes();
    e2e::XServer qtServer;
    e2e::Program qt(qtServer, QtOptions(kDefaultFile));
    ASSERT_NE(qtServer.WaitForMappedForm("Form1", 10s), kNoWindow);
    ASSERT_NE(qtServer.WaitForTrayIcon(10s), kNoWindow);
    StartWindows(kDefaultFile);
    ASSERT_NE(WaitForScale(), kNoWindow) << vemto->Stderr();
    ASSERT_NE(x->WaitForTrayIcon(kWineTimeout), kNoWindow) << "the icon did not dock";

    e2e::dialog::QtDialogUser qtUser(qtServer, qt);
    WineDialogUser wineUser(*x, *vemto);
    for (e2e::dialog::DialogUser* user :
         {static_cast<e2e::dialog::DialogUser*>(&qtUser), static_cast<e2e::dialog::DialogUser*>(&wineUser)}) {
        e2e::Program& program = user == &qtUser ? qt : *vemto;
        ImmutableFolder locked(program.folder());
        if (!locked.On()) GTEST_SKIP() << "chattr +i is not available here";
        ASSERT_TRUE(user->Open());
        const auto origin = user->ClientOrigin();
        user->X().Click(origin.x + e2e::dialog::kFullLengthBox.x, origin.y + e2e::dialog::kFullLengthBox.y);
        user->X().Click(origin.x + e2e::dialog::kApplyButton.x, origin.y + e2e::dialog::kApplyButton.y);
        EXPECT_TRUE(e2e::WaitUntil([&] { return program.ReadSettings() == expected; }, 15s))
            << (user == &qtUser ? "Qt" : "Windows") << " build saved "
            << testing::PrintToString(program.ReadSettings().value_or(""));
        EXPECT_TRUE(e2e::expect::WindowsTitled(user->X(), "Information").empty()) << "a message was shown";
    }
}

}  // namespace

#endif  // VEMTO_WIN32_EXECUTABLE
