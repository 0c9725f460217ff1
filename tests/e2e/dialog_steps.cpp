#include "dialog_steps.h"

#include <utility>

#include <X11/keysym.h>

#include <algorithm>

#include <gtest/gtest.h>

namespace e2e::dialog {

namespace {
using namespace std::chrono_literals;
// Wine takes its time to bring a window up and down.
constexpr auto kStepTimeout = 15s;
}  // namespace

std::string File(const char* s11, const char* s12, const char* s13, const char* s14, const char* s21, const char* s22,
                 const char* s31, const char* s32) {
    std::string out;
    const char* keys[8] = {"S11", "S12", "S13", "S14", "S21", "S22", "S31", "S32"};
    const char* values[8] = {s11, s12, s13, s14, s21, s22, s31, s32};
    for (int i = 0; i < 8; ++i) out += std::string(keys[i]) + ")" + values[i] + "\r\n";
    return out;
}

const std::vector<Step>& Walk() {
    static const std::vector<Step> walk = [] {
        // Each save written out whole; the scale lies EdgeUp (orientation 1) throughout.
        static const std::string boxes = File("1", "1", "1", "3", "0", "28", "0", "0");
        static const std::string unbound = File("1", "1", "0", "3", "0", "28", "0", "0");
        static const std::string centimetres = File("1", "1", "0", "3", "1", "40", "0", "0");
        static const std::string pixels = File("1", "1", "0", "3", "0", "7", "0", "0");  // 56 bytes
        static const std::string contrast = File("1", "1", "0", "3", "0", "7", "1", "1");
        static const std::string white = File("1", "1", "0", "3", "0", "7", "1", "2");
        static const std::string black = File("1", "1", "0", "3", "0", "7", "1", "3");
        // "Отмена" kept the record (contrast line, black slider); showing the dialog again brought the
        // record back into the controls, so only the fast step and the green panel change.
        static const std::string afterCancel = File("1", "1", "0", "9", "0", "7", "1", "0");
        static const std::string defaults = File("0", "0", "0", "5", "0", "28", "0", "0");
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

bool OpensAWindow(XServer& x, const std::function<void()>& open, Duration timeout) {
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
    x_.Key(XK_Down);  // "Настройка...", the tray menu's first row
    x_.Key(XK_Return);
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
    const Geometry g = x_.GeometryOf(dialog_);
    return {g.x, g.y};
}

void WalkTheDialog(DialogUser& user) {
    XServer& x = user.X();
    std::string lastSaved = File("0", "0", "0", "5", "0", "28", "0", "0");
    int number = 0;
    for (const Step& step : Walk()) {
        ++number;
        SCOPED_TRACE(testing::Message() << "step " << number << ": " << step.what);
        const Spot origin = step.action == Action::Open ? Spot{} : user.ClientOrigin();
        const auto click = [&](Spot at) { x.Click(origin.x + at.x, origin.y + at.y); };
        switch (step.action) {
            case Action::Open: ASSERT_TRUE(user.Open()) << "the dialog did not open"; break;
            case Action::Click: click(step.at); break;
            case Action::Page: click(user.Tab(step.page)); break;
            case Action::Type:
                click(step.at);
                // The fields hold at most two characters: to the end, then rub out whatever is there.
                x.Key(XK_End);
                for (int i = 0; i < 3; ++i) x.Key(XK_BackSpace);
                x.Type(step.text);
                break;
        }
        if (step.saved != nullptr) {
            lastSaved = step.saved;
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
