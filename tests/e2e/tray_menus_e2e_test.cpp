// The tray icon and the two popup menus on the real program: a left click on the icon brings hidden
// windows back, the tray menu hides, shows and closes, the context menu's orientation items turn the
// scale, and Close ends the program and takes the icon out of the tray.
#include "vemto_windows.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <sys/wait.h>
#include <optional>

namespace e2e::vemto {
namespace {

class TrayMenusE2e : public StartedRulerE2e {
protected:
    // Starts the program with default settings and waits for the first layout and the tray icon.
    void Start() {
        ASSERT_NO_FATAL_FAILURE(StartedRulerE2e::Start());
        ASSERT_NE(x->WaitForTrayIcon(), kNoWindow);
    }

    XWindow OpenTrayMenu() {
        return OpenMenu(*x, [&] { x->ClickTrayIcon(3); });
    }

    // Right click on the scale at a client point of its bar.
    XWindow OpenContextMenu(int clientX, int clientY) {
        const Geometry g = x->GeometryOf(w->scale);
        return OpenMenu(*x, [&] { x->Click(g.x + clientX, g.y + clientY, 3); });
    }

    bool BothShown() { return x->Viewable(w->scale) && x->Viewable(w->slider); }
    bool BothHidden() { return !x->Viewable(w->scale) && !x->Viewable(w->slider); }

    // Close was chosen: the program ends by itself and its icon leaves the tray.
    void ExpectProgramEnded() {
        const auto status = vemto->WaitForExit();
        ASSERT_TRUE(status) << "the program still runs after Close";
        EXPECT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
        EXPECT_TRUE(WaitUntil([&] { return x->TrayIcons().empty(); })) << "the icon stays in the tray";
    }
};

// A menu paints after it maps: its picture counts once two looks in a row agree.
Image SettledShot(XServer& x, XWindow menu) { return x.SettledScreenshot(x.GeometryOf(menu)); }

TEST_F(TrayMenusE2e, TrayMenuHidesAndShowsAndALeftClickOnTheIconBringsThemBack) {
    Start();
    const Placement shown = w->Read();

    XWindow menu = OpenTrayMenu();
    ASSERT_NE(menu, kNoWindow) << "no menu on a right click on the tray icon";
    const Image menuWhileShown = SettledShot(*x, menu);
    ASSERT_TRUE(ChooseItem(*x, menu, kTrayHideShow));
    EXPECT_TRUE(WaitUntil([&] { return BothHidden(); })) << "Hide in the tray menu left a window on the screen";

    // Hidden, the same item reads differently and shows both windows where they were.
    menu = OpenTrayMenu();
    ASSERT_NE(menu, kNoWindow);
    const Image menuWhileHidden = SettledShot(*x, menu);
    EXPECT_FALSE(menuWhileHidden == menuWhileShown) << "the hide/show item kept its caption";
    ASSERT_TRUE(ChooseItem(*x, menu, kTrayHideShow));
    EXPECT_TRUE(WaitUntil([&] { return BothShown(); })) << "Show in the tray menu did not bring both windows back";
    EXPECT_TRUE(w->WaitFor(shown));

    // Hidden once more, a left click on the icon brings them back.
    menu = OpenTrayMenu();
    ASSERT_NE(menu, kNoWindow);
    ASSERT_TRUE(ChooseItem(*x, menu, kTrayHideShow));
    ASSERT_TRUE(WaitUntil([&] { return BothHidden(); }));
    x->ClickTrayIcon(1);
    EXPECT_TRUE(WaitUntil([&] { return BothShown(); })) << "a left click on the tray icon did not show the windows";
    EXPECT_TRUE(w->WaitFor(shown));

    // After the left click the item no longer reads "show", and it hides.
    menu = OpenTrayMenu();
    ASSERT_NE(menu, kNoWindow);
    EXPECT_FALSE(SettledShot(*x, menu) == menuWhileHidden) << "the hide/show item still reads as while hidden";
    ASSERT_TRUE(ChooseItem(*x, menu, kTrayHideShow));
    EXPECT_TRUE(WaitUntil([&] { return BothHidden(); }));
}

TEST_F(TrayMenusE2e, CloseInTheTrayMenuWhileHiddenEndsTheProgram) {
    Start();
    XWindow menu = OpenTrayMenu();
    ASSERT_NE(menu, kNoWindow);
    ASSERT_TRUE(ChooseItem(*x, menu, kTrayHideShow));
    ASSERT_TRUE(WaitUntil([&] { return BothHidden(); }));
    menu = OpenTrayMenu();
    ASSERT_NE(menu, kNoWindow);
    ASSERT_TRUE(ChooseItem(*x, menu, kTrayClose));
    ExpectProgramEnded();
}

// With the windows on the screen, Close must still end the process: the windows leave closing to
// the program, so a loop that asked them first would never end.
TEST_F(TrayMenusE2e, CloseInEitherMenuWhileShownEndsTheProgram) {
    for (const bool tray : {true, false}) {
        SCOPED_TRACE(tray ? "tray menu" : "context menu");
        Start();
        const XWindow menu = tray ? OpenTrayMenu() : OpenContextMenu(300, 20);
        ASSERT_NE(menu, kNoWindow);
        ASSERT_TRUE(ChooseItem(*x, menu, tray ? kTrayClose : kContextClose));
        ExpectProgramEnded();
    }
}

TEST_F(TrayMenusE2e, ContextMenuOrientationItemsTurnTheScale) {
    Start();
    // Each step: where to right-click (a client point on the bar of the orientation shown), how many
    // Downs reach the item, and the layout that must follow, from the scale's first Left L and Top T.
    struct Step {
        const char* item;
        int clickX, clickY, downs;
        Edge edge;
        Placement want;
    };
    const Step steps[] = {
        {"flip vertically from EdgeUp", 300, 20, kContextFirstFlip, Edge::Down, {L, T, L + 75, T}},
        {"perpendicular from EdgeDown", 300, 100, kContextPerpendicular, Edge::Left, {L - 30, T, L - 10, T + 75}},
        // Standing, the vertical flip is disabled and the horizontal one comes first.
        {"flip horizontally from EdgeLeft", 50, 300, kContextFirstFlip, Edge::Right, {L, T, L, T + 75}},
        {"perpendicular from EdgeRight", 100, 300, kContextPerpendicular, Edge::Up, {L, T, L + 75, T - 10}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.item);
        const XWindow menu = OpenContextMenu(s.clickX, s.clickY);
        ASSERT_NE(menu, kNoWindow) << "no context menu on a right click on the scale";
        ASSERT_TRUE(ChooseItem(*x, menu, s.downs));
        ASSERT_TRUE(w->WaitForLayout(s.edge, s.want));
    }
}

}  // namespace
}  // namespace e2e::vemto
