// One walk through the settings dialog as a user takes it: every check box, the fast step, both units,
// the calibration, both zero-line styles, each colour panel, page switches in between, "Применить",
// "ОК", "Отмена" and "По умолчанию", with the settings file expected after each save. The Qt build and
// the Windows build under Wine both walk it, so both must save exactly these bytes.
//
// The expected files follow the dialog's rules: an apply takes every control as it stands (the restore
// box gives the digit of the current orientation, EdgeUp here), a page switch changes nothing, "Отмена"
// leaves the record alone, showing the dialog again fills it from the record, and "По умолчанию" puts
// the defaults into the controls only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../common/settings_bytes.h"
#include "harness.h"

namespace e2e::dialog {

// The dialog's client area, which the window framing (a manager's or the system's) surrounds.
inline constexpr int kClientWidth = 354;
inline constexpr int kClientHeight = 264;

// Client coordinates in the dialog's client area.
struct Spot {
    int x = 0, y = 0;
};

// The pages' controls lie inside the page control, whose pages start 4 right of and 27 below the
// dialog's corner; a click lands 6 right of and 8 below a box's or button's corner, or in a field's or
// panel's middle.
inline constexpr Spot kPageOrigin{4, 27};
constexpr Spot OnPage(int x, int y) { return {kPageOrigin.x + x, kPageOrigin.y + y}; }
constexpr Spot Middle(const Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

// Client rectangles of the controls that take the focus: the buttons under the pages, the strip of
// page tabs, and the first page's first check box.
inline constexpr Rect kDefaultsButtonArea{8, 232, 81, 25};
inline constexpr Rect kOkButtonArea{112, 232, 75, 25};
inline constexpr Rect kCancelButtonArea{192, 232, 75, 25};
inline constexpr Rect kApplyButtonArea{272, 232, 75, 25};
inline constexpr Rect kPageTabsArea{0, 0, kClientWidth, 26};
inline constexpr Rect kRestoreBoxArea{kPageOrigin.x + 16, kPageOrigin.y + 8 + 24, 321, 17};

inline constexpr Spot kRestoreBox = OnPage(16 + 6, 8 + 24 + 8);            // CheckBox1
inline constexpr Spot kFullLengthBox = OnPage(16 + 6, 8 + 56 + 8);         // CheckBox2
inline constexpr Spot kBoundBox = OnPage(16 + 6, 8 + 88 + 8);              // CheckBox3
inline constexpr Spot kFastStepField = OnPage(184 + 12, 128 + 17 + 10);    // Edit2
inline constexpr Spot kPixels = OnPage(16 + 6, 32 + 8);                    // RadioButton1
inline constexpr Spot kCentimetres = OnPage(184 + 6, 32 + 8);              // RadioButton2
inline constexpr Spot kCalibrationField = OnPage(168 + 20, 72 + 16 + 10);  // Edit1
inline constexpr Spot kBlackLine = OnPage(16 + 6, 8 + 24 + 8);             // RadioButton3
inline constexpr Spot kContrastLine = OnPage(184 + 6, 8 + 24 + 8);         // RadioButton4
inline constexpr Spot kGreenPanel = OnPage(152 + 12, 72 + 48 + 12);        // Panel2
inline constexpr Spot kBluePanel = OnPage(192 + 12, 72 + 48 + 12);         // Panel3
inline constexpr Spot kWhitePanel = OnPage(232 + 12, 72 + 48 + 12);        // Panel4
inline constexpr Spot kBlackPanel = OnPage(272 + 12, 72 + 48 + 12);        // Panel5
inline constexpr Spot kDefaultsButton = Middle(kDefaultsButtonArea);
inline constexpr Spot kOkButton = Middle(kOkButtonArea);
inline constexpr Spot kCancelButton = Middle(kCancelButtonArea);
inline constexpr Spot kApplyButton = Middle(kApplyButtonArea);
// The page tabs, whose widths come from each system's font: Qt's tabs, and the flat buttons of the
// Windows tab strip in Wine's font.
inline constexpr Spot kQtTabs[3] = {{36, 12}, {110, 12}, {192, 12}};
inline constexpr Spot kWineTabs[3] = {{35, 10}, {104, 10}, {184, 10}};

enum class Action {
    Click,  // a click at `at`
    Type,   // a click into the field at `at`, its text cleared with the keys, then `text` typed
    Page,   // a click on the tab of page `page` (0, 1, 2)
    Open,   // "Настройка..." from a menu
};

struct Step {
    const char* what;
    Action action;
    Spot at{};
    int page = 0;
    const char* text = "";
    // The whole settings file once this step is done, when the step saves.
    const char* saved = nullptr;
    // Whether the dialog is to be on the screen after this step.
    bool dialogShown = true;
};

// The walk, from the default settings file with the dialog not yet open.
const std::vector<Step>& Walk();

// What a build offers the walk: where its dialog is, where its page tabs are, and how it is opened.
class DialogUser {
public:
    virtual ~DialogUser() = default;
    virtual XServer& X() = 0;
    // Opens the dialog from a menu; false when it did not appear.
    virtual bool Open() = 0;
    // Whether the dialog is on the screen.
    virtual bool Shown() = 0;
    // The root position of the dialog's client area.
    virtual Spot ClientOrigin() = 0;
    // Client position of page `page`'s tab (the tabs' widths come from each system's font).
    virtual Spot Tab(int page) = 0;
    virtual std::optional<std::string> SavedFile() = 0;
};

// Waits until a window that was not viewable before `open` is viewable (a menu, say).
bool OpensAWindow(XServer& x, const std::function<void()>& open, Duration timeout);

// The Qt build's dialog, opened from the tray menu.
class QtDialogUser final : public DialogUser {
public:
    QtDialogUser(XServer& x, Program& program) : x_(x), program_(program) {}
    XServer& X() override { return x_; }
    bool Open() override;
    bool Shown() override;
    Spot ClientOrigin() override;
    Spot Tab(int page) override { return kQtTabs[page]; }
    std::optional<std::string> SavedFile() override { return program_.ReadSettings(); }

private:
    XServer& x_;
    Program& program_;
    XWindow dialog_ = kNoWindow;
};

// Walks every step, checking the saved file and the dialog's visibility after each.
void WalkTheDialog(DialogUser& user);

}  // namespace e2e::dialog
