/*
 * Drives the settings dialog through one fixed script and compares the settings file with the
 * expected bytes after each step that names a save. The script is plain data; the walk clicks and
 * types through the X server itself and asks a DialogUser for whatever depends on the dialog under
 * test: opening it, its client origin, its page tabs and the saved file. QtDialogUser opens the
 * dialog through the tray menu and keeps its window for the later questions. Dialog and file carry
 * their state from step to step, so a step added, dropped or moved changes what the later saves
 * must hold.
 */
#include "dialog_steps.h"

#include <utility>

#include <X11/keysym.h>

#include <algorithm>

#include <gtest/gtest.h>

namespace e2e::dialog {

namespace {
using namespace std::chrono_literals;
using vemto_tests::SettingsValues;
// Wine takes its time to bring a window up and down.
constexpr auto kStepTimeout = 15s;
}  // namespace

// Built once, at the first call. The steps keep bare pointers from c_str(), so the strings behind
// them are static too: as plain locals they would be gone when the lambda returns.
const std::vector<Step>& Walk() {
    static const std::vector<Step> walk = [] {
        // Each save written out whole; the scale lies EdgeUp (orientation 1) throughout.
        using S = SettingsValues;
        // Fields not named keep their defaults, here calibration "28". The trip to the look page
        // and back before this save shows that ticks and text not yet applied survive a page
        // change.
        static const std::string boxes =
            S{.restore = "1", .fullLength = "1", .sliderBound = "1", .fastStep = "3"}.Bytes();
        static const std::string unbound = S{.restore = "1", .fullLength = "1", .fastStep = "3"}.Bytes();
        static const std::string centimetres =
            S{.restore = "1", .fullLength = "1", .fastStep = "3", .units = "1", .calibration = "40"}.Bytes();
        // Each of the eight lines has six fixed characters (key, bracket, CR LF), 48 in all, and
        // eight one-character values make 56. The two-digit calibration of the save before gave
        // 57, so the file must also get shorter here.
        static const std::string pixels =  // 56 bytes
            S{.restore = "1", .fullLength = "1", .fastStep = "3", .calibration = "7"}.Bytes();
        // After the pixels save: the contrasting zero line, with each slider colour in turn.
        const auto contrastWith = [](const char* color) {
            return S{.restore = "1",
                     .fullLength = "1",
                     .fastStep = "3",
                     .calibration = "7",
                     .zeroLine = "1",
                     .sliderColor = color}
                .Bytes();
        };
        static const std::string contrast = contrastWith("1");
        static const std::string white = contrastWith("2");
        // Expected twice: "OK" writes it, and "cancel" must leave it, although a black line and a
        // green panel were clicked in between.
        static const std::string black = contrastWith("3");
        // "Отмена" kept the record (contrast line, black slider); showing the dialog again brought the
        // record back into the controls, so only the fast step and the green panel change.
        static const std::string afterCancel =
            S{.restore = "1", .fullLength = "1", .fastStep = "9", .calibration = "7", .zeroLine = "1"}.Bytes();
        // The "defaults" step names no save of its own; these bytes are looked for only after the
        // "apply" that follows it.
        static const std::string defaults = S{}.Bytes();
        // A step without a saved text has no file check. The closing false on "OK" and "cancel"
        // makes the walk wait for the dialog to disappear.
        return std::vector<Step>{
            {"open the dialog", Action::Open},
            {"tick the restore box", Action::Click, kRestoreBox},
            {"tick the full-length box", Action::Click, kFullLengthBox},
            {"tick the bound-slider box", Action::Click, kBoundBox},
            {"fast step 3", Action::Type, kFastStepField, 0, "3"},
            {"to the look page", Action::Page, {}, 2},
            {"back to the main page", Action::Page, {}, 0},
            {"apply", Action::Click, kApplyButton, 0, "", boxes.c_str()},
            {"clear the bound-slider box", Action::Click, kBoundBox},
            {"to the units page", Action::Page, {}, 1},
            {"back to the main page", Action::Page, {}, 0},
            {"apply", Action::Click, kApplyButton, 0, "", unbound.c_str()},
            {"to the units page", Action::Page, {}, 1},
            {"centimetres", Action::Click, kCentimetres},
            {"calibration 40", Action::Type, kCalibrationField, 0, "40"},
            {"apply", Action::Click, kApplyButton, 0, "", centimetres.c_str()},
            {"pixels", Action::Click, kPixels},
            {"calibration 7", Action::Type, kCalibrationField, 0, "7"},
            {"to the main page", Action::Page, {}, 0},
            {"back to the units page", Action::Page, {}, 1},
            {"apply", Action::Click, kApplyButton, 0, "", pixels.c_str()},
            {"to the look page", Action::Page, {}, 2},
            {"contrasting zero line", Action::Click, kContrastLine},
            {"sky-blue panel", Action::Click, kBluePanel},
            {"apply", Action::Click, kApplyButton, 0, "", contrast.c_str()},
            {"white panel", Action::Click, kWhitePanel},
            {"to the main page", Action::Page, {}, 0},
            {"back to the look page", Action::Page, {}, 2},
            {"apply", Action::Click, kApplyButton, 0, "", white.c_str()},
            {"black panel", Action::Click, kBlackPanel},
            {"OK", Action::Click, kOkButton, 0, "", black.c_str(), false},
            {"open the dialog again", Action::Open},
            {"black zero line", Action::Click, kBlackLine},
            {"green panel", Action::Click, kGreenPanel},
            {"cancel", Action::Click, kCancelButton, 0, "", black.c_str(), false},
            {"open the dialog again", Action::Open},
            {"to the main page", Action::Page, {}, 0},
            {"fast step 9", Action::Type, kFastStepField, 0, "9"},
            {"to the look page", Action::Page, {}, 2},
            {"green panel", Action::Click, kGreenPanel},
            {"apply", Action::Click, kApplyButton, 0, "", afterCancel.c_str()},
            {"defaults", Action::Click, kDefaultsButton},
            {"to the units page", Action::Page, {}, 1},
            {"back to the main page", Action::Page, {}, 0},
            {"apply", Action::Click, kApplyButton, 0, "", defaults.c_str()},
        };
    }();
    return walk;
}

// Tells that some window came up, not which one, so it serves for a menu that is not looked up by
// title.
bool OpensAWindow(XServer& x, const std::function<void()>& open, Duration timeout) {
    // Only viewable windows are noted, and before open() runs: a window that existed hidden and is
    // now shown counts as new.
    std::vector<XWindow> shownBefore;
    for (XWindow w : x.AllWindows())
        if (x.Viewable(w)) shownBefore.push_back(w);
    open();
    return WaitUntil(
        [&] {
            for (XWindow w : x.AllWindows())
                if (x.Viewable(w) && std::find(shownBefore.begin(), shownBefore.end(), w) == shownBefore.end())
                    return true;
            return false;
        },
        timeout);
}

bool QtDialogUser::Open() {
    if (!OpensAWindow(
            x_, [&] { x_.ClickTrayIcon(3); }, kStepTimeout))
        return false;
    // The keys go out only once the menu is on the screen; sent earlier, they would miss it.
    x_.Key(XK_Down);  // "Настройка...", the tray menu's first row
    x_.Key(XK_Return);
    // Replaced at each opening, since the walk opens the dialog three times. After a timeout it is
    // kNoWindow, and Shown() then answers false without asking the server.
    dialog_ = x_.WaitForMappedForm("Form3", kStepTimeout);
    if (dialog_ == kNoWindow) return false;
    // The dialog fills its controls (and puts the focus on "ОК") just after it is first painted; a
    // click sent before that would be undone by the fill. Wait until its picture stops changing.
    x_.SettledScreenshot(x_.GeometryOf(dialog_));
    return true;
}

bool QtDialogUser::Shown() { return dialog_ != kNoWindow && x_.Viewable(dialog_); }

// The Qt windows are their client areas.
Spot QtDialogUser::ClientOrigin() {
    // Asked afresh on each call, so a dialog that came up elsewhere or was moved is still hit.
    const Geometry g = x_.GeometryOf(dialog_);
    return {g.x, g.y};
}

// A failed ASSERT leaves this function at once, because later steps make no sense without the
// dialog in the expected state. A wrong save is only an EXPECT, so the walk goes on and reports
// the later ones as well.
void WalkTheDialog(DialogUser& user) {
    XServer& x = user.X();
    std::string lastSaved = SettingsValues{}.Bytes();
    int number = 0;
    for (const Step& step : Walk()) {
        ++number;
        SCOPED_TRACE(testing::Message() << "step " << number << ": " << step.what);
        // Before an Open step there may be no dialog to measure; that step does not use the
        // origin.
        const Spot origin = step.action == Action::Open ? Spot{} : user.ClientOrigin();
        // Spots are client points, clicks are screen points: with the origin at (100, 50), spot
        // (20, 30) is clicked at (120, 80).
        const auto click = [&](Spot at) { x.Click(origin.x + at.x, origin.y + at.y); };
        switch (step.action) {
            case Action::Open: ASSERT_TRUE(user.Open()) << "the dialog did not open"; break;
            case Action::Click: click(step.at); break;
            case Action::Page: click(user.Tab(step.page)); break;
            case Action::Type:
                click(step.at);
                // The fields hold at most two characters: to the end, then rub out whatever is there.
                x.Key(XK_End);
                // One more than the field can hold: "28" becomes "2", then empty, and the third
                // press finds nothing to delete.
                for (int i = 0; i < 3; ++i) x.Key(XK_BackSpace);
                x.Type(step.text);
                break;
        }
        if (step.saved != nullptr) {
            lastSaved = step.saved;
            // Polled, because the program writes the file in its own time after the click. A
            // missing file is an empty optional, which equals no text, so the wait simply goes on.
            EXPECT_TRUE(WaitUntil([&] { return user.SavedFile() == lastSaved; }, kStepTimeout))
                << "saved: " << testing::PrintToString(user.SavedFile().value_or("(none)"))
                << "\nwanted: " << testing::PrintToString(lastSaved);
        }
        if (step.dialogShown) {
            ASSERT_TRUE(WaitUntil([&] { return user.Shown(); }, kStepTimeout)) << "the dialog is not on the screen";
        } else {
            ASSERT_TRUE(WaitUntil([&] { return !user.Shown(); }, kStepTimeout)) << "the dialog is still on the screen";
        }
        x.Sync();
    }
    // Nothing after the last save touched the file.
    EXPECT_EQ(user.SavedFile(), lastSaved);
}

}  // namespace e2e::dialog
