// The settings dialog as a user meets it: its design, the fill from the record when it is shown, apply
// with its effects on both windows and the file, cancel, the defaults and the colour panels.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/input.h"
#include "program_fixture.h"

namespace vemto::testing {
namespace {

// Runs the settings dialog on a headless window backend and compares the places where a setting
// can live: the dialog's controls, the global Settings record, the two program windows and the
// settings file. A typical test writes a file, starts the program, opens the dialog through a menu
// handler of Form1, changes controls, and closes or applies. The order matters, because the record
// is filled from the file at start and the controls are filled from the record at each showing
// from hidden. The forms and Settings are globals, so helpers read them without parameters, and
// the table tests build a new ProgramFixture for each row.
const std::string kDefaultFile = SettingsBytes({});

// Every value differs from its default, so that a fill from the defaults shows.
const std::string kChangedFile = SettingsBytes(vemto_tests::EveryValueChanged());

// Compared as a whole string with the message the program shows, so a change of wording there has
// to be repeated here.
const std::string kNotSaved = "Ошибка записи на диск. Настройки не сохранены.";

// Gives each TEST_F its own started program. Tests that need several programs in one body use the
// plain SettingsDialogCases suite and build a ProgramFixture themselves.
class SettingsDialog : public ::testing::Test {
protected:
    // The file has to be written before the program starts, because the record is loaded during
    // the start; content written afterwards would not reach the dialog.
    void Start(const std::string& file) {
        program_.WriteSettings(file);
        program_.Start();
    }
    // "Настройка..." of the scale window's context menu.
    void Open() { Form1->N7Click(); }
    // Clicks the middle of a panel through the window, as a mouse would. The colour panels lie on
    // the third page, so that page is made active first. Click takes form coordinates, hence
    // OriginInForm; for a panel 25 wide the click lands 25 / 2 = 12 pixels in from its left side.
    void ClickPanel(ui::Panel& panel) {
        Form3->PageControl1.SetActivePageIndex(2);
        const ui::Point origin = panel.OriginInForm();
        Backend().Click(*Form3, origin.x + panel.Width() / 2, origin.y + panel.Height() / 2);
    }
    // A missing file yields a readable placeholder, so a comparison fails with a clear text
    // instead of reading an empty optional.
    std::string File() { return program_.ReadSettings().value_or("<no file>"); }
    ui::headless::HeadlessBackend& Backend() { return program_.Backend(); }

    ProgramFixture program_;
};

// What the dialog shows, in the terms of the record's fields.
struct Shown {
    bool box1, box2, box3;
    std::string fastStep;
    // True when the first radio button of the units pair is on, which corresponds to the units
    // value "0"; any other value selects centimetres.
    bool pixels;
    std::string calibration;
    bool blackZeroLine;
    // Colour of Panel1, the sample of the chosen colour. It can differ from the slider's own
    // colour until the choice is applied.
    ui::Color panel;
    ui::Color caption;
    // Compares member by member, so a member added to this struct joins every comparison at once;
    // WhatTheDialogShows, PrintTo and the expected constants then need it too.
    friend bool operator==(const Shown&, const Shown&) = default;
};

// Fills Shown by position, so the order here must follow the order of its members; two swapped
// booleans would still compile. Just the first radio button of each pair is read, and
// ExpectRadioPairsExclusive covers the second.
Shown WhatTheDialogShows() {
    const TForm3& d = *Form3;
    return Shown{d.CheckBox1.Checked(),    d.CheckBox2.Checked(),    d.CheckBox3.Checked(),
                 d.Edit2.Text(),           d.RadioButton1.Checked(), d.Edit1.Text(),
                 d.RadioButton3.Checked(), d.Panel1.GetColor(),      d.Panel1.GetFont().FontColor};
}

// GoogleTest finds this function by argument-dependent lookup when a comparison fails, so it has
// to stay in the namespace of Shown.
void PrintTo(const Shown& s, std::ostream* os) {
    *os << "boxes " << s.box1 << s.box2 << s.box3 << " step '" << s.fastStep << "' pixels " << s.pixels
        << " calibration '" << s.calibration << "' black " << s.blackZeroLine << " panel " << s.panel.Rgb()
        << " caption " << s.caption.Rgb();
}

// Must agree with what SettingsBytes({}) writes: step 5, pixels, 28 pixels in a centimetre, a
// black zero line and the green slider.
const Shown kDefaultsShown{false, false, false, "5", true, "28", true, ui::clMoneyGreen, ui::clBlack};
// The dialog's view of kChangedFile. The caption colour is the one member equal to the default,
// since sky blue carries black text just as the green does.
const Shown kChangedShown{true, true, true, "7", false, "35", false, ui::clSkyBlue, ui::clBlack};

// The other radio button of each pair must be the opposite one.
void ExpectRadioPairsExclusive() {
    // Inequality of the two booleans fails both when the two buttons are on together and when
    // neither is on.
    EXPECT_NE(Form3->RadioButton1.Checked(), Form3->RadioButton2.Checked());
    EXPECT_NE(Form3->RadioButton3.Checked(), Form3->RadioButton4.Checked());
}

// Puts every control away from the record's values (kChangedFile), without applying.
void ChangeEveryControl() {
    // The boxes are flipped, not set, so the result depends on the starting state: from
    // kChangedFile, where they are ticked, they end up clear. The edits, radio buttons and colour
    // get fixed values, chosen to differ from that file.
    TForm3& d = *Form3;
    d.CheckBox1.UserToggle();
    d.CheckBox2.UserToggle();
    d.CheckBox3.UserToggle();
    d.Edit2.UserSetText("3");
    d.RadioButton1.SetChecked(true);
    d.Edit1.UserSetText("40");
    d.RadioButton3.SetChecked(true);
    // Calls the click handler directly, so it works whichever page is active; a mouse click would
    // need the third page in front.
    d.Panel5.OnClick();
}

// ---- The window and its controls ----

TEST_F(SettingsDialog, WindowIsAFixedStayOnTopDialogHiddenUntilAsked) {
    Start(kDefaultFile);
    const TForm3& d = *Form3;
    EXPECT_EQ(d.Caption(), "Настройка");
    EXPECT_EQ(d.ClientWidth(), 354);
    EXPECT_EQ(d.ClientHeight(), 264);
    EXPECT_EQ(d.GetBorderStyle(), ui::BorderStyle::bsSingle);
    EXPECT_TRUE(d.HasCloseBox());
    EXPECT_EQ(d.GetFormStyle(), ui::FormStyle::fsStayOnTop);
    EXPECT_EQ(d.GetPosition(), ui::Position::poDesktopCenter);
    EXPECT_EQ(d.GetColor(), ui::clBtnFace);
    EXPECT_EQ(d.GetFont().Name, "MS Sans Serif");
    EXPECT_EQ(d.GetFont().Height, 11);
    EXPECT_FALSE(d.Visible());
    // Visible() alone would not reveal a dialog shown and hidden again during the start; a paint
    // count of zero does.
    EXPECT_EQ(Backend().PaintCount(d), 0);
}

struct DesignedControl {
    const char* name;
    ui::ControlKind kind;
    const char* parent;
    // Left, top, width and height, measured from the parent and not from the form: Panel5 has top
    // 48 inside GroupBox4, which itself has top 72 on its page.
    ui::Rect bounds;
    const char* caption;
};

TEST_F(SettingsDialog, EveryControlHasItsDesignedKindParentPlaceAndCaption) {
    Start(kDefaultFile);
    const TForm3& d = *Form3;
    using K = ui::ControlKind;
    // Each row pairs a member of the live form with its expected design, so a member that carries
    // another control's name or sits in the wrong parent is caught. Parents are compared by name,
    // with "Form3" standing for the form itself.
    const struct {
        const ui::Control* control;
        DesignedControl design;
    } rows[] = {
        {&d.PageControl1, {"PageControl1", K::PageControl, "Form3", {0, 0, 354, 217}, ""}},
        {&d.TabSheet1, {"TabSheet1", K::TabSheet, "PageControl1", {}, "Основные"}},
        {&d.GroupBox1, {"GroupBox1", K::GroupBox, "TabSheet1", {0, 8, 345, 113}, "Расположение и внешний вид"}},
        {&d.CheckBox1,
         {"CheckBox1",
          K::CheckBox,
          "GroupBox1",
          {16, 24, 321, 17},
          "Восстанавливать при запуске последний угол поворота"}},
        {&d.CheckBox2,
         {"CheckBox2",
          K::CheckBox,
          "GroupBox1",
          {16, 56, 313, 17},
          "Разворачивать во всю длину горизонтальное основание"}},
        {&d.CheckBox3, {"CheckBox3", K::CheckBox, "GroupBox1", {16, 88, 233, 17}, "Закрепить за основанием движок"}},
        {&d.GroupBox5, {"GroupBox5", K::GroupBox, "TabSheet1", {0, 128, 345, 49}, "Перемещение"}},
        {&d.Label3, {"Label3", K::Label, "GroupBox5", {56, 24, 112, 13}, "Длина быстрого шага"}},
        {&d.Edit2, {"Edit2", K::Edit, "GroupBox5", {184, 17, 25, 21}, ""}},
        {&d.Label4, {"Label4", K::Label, "GroupBox5", {216, 24, 27, 13}, "пикс."}},
        {&d.TabSheet2, {"TabSheet2", K::TabSheet, "PageControl1", {}, "Единицы"}},
        {&d.RadioGroup1, {"RadioGroup1", K::RadioGroup, "TabSheet2", {0, 8, 345, 57}, "Отображать"}},
        {&d.RadioButton1, {"RadioButton1", K::RadioButton, "TabSheet2", {16, 32, 73, 17}, "Пиксели"}},
        {&d.RadioButton2, {"RadioButton2", K::RadioButton, "TabSheet2", {184, 32, 89, 17}, "Сантиметры"}},
        {&d.GroupBox2, {"GroupBox2", K::GroupBox, "TabSheet2", {0, 72, 345, 49}, "Калибровка"}},
        {&d.Label1, {"Label1", K::Label, "GroupBox2", {56, 24, 105, 13}, "В одном сантиметре"}},
        {&d.Edit1, {"Edit1", K::Edit, "GroupBox2", {168, 16, 41, 21}, ""}},
        {&d.Label2, {"Label2", K::Label, "GroupBox2", {216, 24, 48, 13}, "пикселей"}},
        {&d.TabSheet3, {"TabSheet3", K::TabSheet, "PageControl1", {}, "Оформление"}},
        {&d.GroupBox3, {"GroupBox3", K::GroupBox, "TabSheet3", {0, 8, 345, 57}, "Отображение нулевой черты основания"}},
        {&d.RadioButton3, {"RadioButton3", K::RadioButton, "GroupBox3", {16, 24, 65, 17}, "Черная"}},
        {&d.RadioButton4, {"RadioButton4", K::RadioButton, "GroupBox3", {184, 24, 89, 17}, "Контрастная"}},
        {&d.GroupBox4, {"GroupBox4", K::GroupBox, "TabSheet3", {0, 72, 345, 105}, "Цвет движка"}},
        {&d.Panel1, {"Panel1", K::Panel, "GroupBox4", {32, 32, 57, 57}, "Выбран"}},
        {&d.Panel2, {"Panel2", K::Panel, "GroupBox4", {152, 48, 25, 25}, ""}},
        {&d.Panel3, {"Panel3", K::Panel, "GroupBox4", {192, 48, 25, 25}, ""}},
        {&d.Panel4, {"Panel4", K::Panel, "GroupBox4", {232, 48, 25, 25}, ""}},
        {&d.Panel5, {"Panel5", K::Panel, "GroupBox4", {272, 48, 25, 25}, ""}},
        {&d.Button4, {"Button4", K::Button, "Form3", {8, 232, 81, 25}, "По умолчанию"}},
        {&d.Button1, {"Button1", K::Button, "Form3", {112, 232, 75, 25}, "ОК"}},
        {&d.Button2, {"Button2", K::Button, "Form3", {192, 232, 75, 25}, "Отмена"}},
        {&d.Button3, {"Button3", K::Button, "Form3", {272, 232, 75, 25}, "Применить"}},
    };
    for (const auto& row : rows) {
        const DesignedControl& want = row.design;
        SCOPED_TRACE(want.name);
        EXPECT_EQ(row.control->Name(), want.name);
        EXPECT_EQ(row.control->Kind(), want.kind);
        // An ASSERT, because the next check follows the pointer; a control without a parent ends
        // the test here.
        ASSERT_NE(row.control->Parent(), nullptr);
        EXPECT_EQ(row.control->Parent()->Name(), want.parent);
        // The pages are placed by their page control.
        if (want.kind != K::TabSheet) {
            EXPECT_EQ(row.control->Bounds(), want.bounds);
        }
        EXPECT_EQ(row.control->Caption(), want.caption);
    }
    // "ОК" in Cyrillic letters, not the Latin "OK".
    EXPECT_EQ(d.Button1.Caption(), "\xD0\x9E\xD0\x9A");
}

TEST_F(SettingsDialog, DesignDetails) {
    Start(kDefaultFile);
    const TForm3& d = *Form3;
    EXPECT_TRUE(d.PageControl1.FlatButtons());
    EXPECT_EQ(d.PageControl1.ActivePageIndex(), 0);
    EXPECT_EQ(d.TabSheet1.PageIndex(), 0);
    EXPECT_EQ(d.TabSheet2.PageIndex(), 1);
    // ClickPanel and the colour panel test activate index 2 to reach the panels, so they depend on
    // this page order.
    EXPECT_EQ(d.TabSheet3.PageIndex(), 2);
    EXPECT_EQ(d.Edit2.MaxLength(), 1);
    // These two limits are what cut typed text in the apply tests: "12" becomes "1" in the step
    // field and "285" becomes "28" in the calibration field.
    EXPECT_EQ(d.Edit1.MaxLength(), 2);
    EXPECT_EQ(d.Panel1.GetColor(), ui::clMoneyGreen);
    EXPECT_EQ(d.Panel2.GetColor(), ui::clMoneyGreen);
    EXPECT_EQ(d.Panel3.GetColor(), (ui::Color{166, 202, 240}));
    EXPECT_EQ(d.Panel4.GetColor(), (ui::Color{255, 255, 255}));
    EXPECT_EQ(d.Panel5.GetColor(), (ui::Color{0, 0, 0}));
    EXPECT_EQ(ui::clMoneyGreen, (ui::Color{192, 220, 192}));

    // The radio buttons of the units page lie on the page, over the frame of the radio group.
    const auto& page2 = d.TabSheet2.Children();
    // The size is asserted first because the following checks index into the list.
    ASSERT_EQ(page2.size(), 4u);
    EXPECT_EQ(page2[0], &d.RadioGroup1);
    // The radio buttons are siblings of the group frame, not its children. Their later place in
    // the page's list is what puts them over the frame.
    EXPECT_TRUE(d.RadioGroup1.Children().empty());
    EXPECT_EQ(page2[1], &d.RadioButton1);
    EXPECT_EQ(page2[2], &d.RadioButton2);

    // Tab order: the page control, then "ОК", "Отмена", "Применить", "По умолчанию".
    std::vector<std::string> order;
    // The order of the form's children stands for the tab order. It differs from the order on
    // screen: Button4 is leftmost, at 8, but comes last.
    for (const ui::Control* child : d.Children()) order.push_back(child->Name());
    EXPECT_EQ(order, (std::vector<std::string>{"PageControl1", "Button1", "Button2", "Button3", "Button4"}));
}

// ---- Showing, filling, closing ----

TEST_F(SettingsDialog, CentredAtFirstShowingThenWhereItWasLeft) {
    Start(kDefaultFile);
    // Set before the first showing, since that is when the centre is worked out. With the dialog's
    // 354 by 264 the expected place is (1280 - 354) / 2 = 463 and (1024 - 264) / 2 = 380.
    Backend().SetScreenSize(1280, 1024);
    Open();
    ASSERT_TRUE(Form3->Visible());
    EXPECT_EQ(Form3->Left(), (1280 - 354) / 2);
    EXPECT_EQ(Form3->Top(), (1024 - 264) / 2);

    // Stands for the user dragging the dialog. A second centring would give 463, 380 again, so 40,
    // 50 shows that the place was kept.
    Form3->HandleMovedByWindowSystem(40, 50);
    Form3->Button2.Click();
    EXPECT_FALSE(Form3->Visible());
    Form1->N15Click();  // the tray menu's "Настройка..."
    ASSERT_TRUE(Form3->Visible());
    EXPECT_EQ(Form3->Left(), 40);
    EXPECT_EQ(Form3->Top(), 50);
}

// Checks the fill in one direction, from file through record to controls. In the last row units
// "5" leaves the pixels button off and zero line "8" leaves the black button off, because "0"
// alone selects the first button of a pair.
TEST(SettingsDialogCases, OpeningShowsTheRecord) {
    const struct {
        const char* what;
        std::string file;
        Shown shown;
    } cases[] = {
        {"defaults", kDefaultFile, kDefaultsShown},
        {"every value changed", kChangedFile, kChangedShown},
        {"white slider", SettingsBytes({.sliderColor = "2"}),
         Shown{false, false, false, "5", true, "28", true, ui::clWhite, ui::clBlack}},
        {"black slider", SettingsBytes({.sliderColor = "3"}),
         Shown{false, false, false, "5", true, "28", true, ui::clBlack, ui::clWhite}},
        // Values no apply would store still tick and select as any text other than "0" does.
        {"odd digits",
         SettingsBytes({.restore = "7",
                        .fullLength = "9",
                        .sliderBound = "2",
                        .fastStep = "0",
                        .units = "5",
                        .calibration = "1",
                        .zeroLine = "8"}),
         Shown{true, true, true, "0", false, "1", false, ui::clMoneyGreen, ui::clBlack}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramFixture program;
        program.WriteSettings(c.file);
        program.Start();
        // No message at the start means the program took the row's file without complaint, the odd
        // digits included.
        ASSERT_TRUE(program.Backend().Messages().empty());
        Form1->N7Click();
        EXPECT_EQ(WhatTheDialogShows(), c.shown);
        ExpectRadioPairsExclusive();
        EXPECT_EQ(Form3->Panel1.Caption(), "Выбран");
        program.EndMessageLoop();
    }
}

// The digits "0" to "3" name colours and "9" does not. The panel is made white beforehand, because
// its designed green is also the default colour: left green, it could not be told from one reset
// to the default.
TEST_F(SettingsDialog, SliderColourThatNamesNoColourLeavesThePanelAsItIs) {
    Start(SettingsBytes({.sliderColor = "9"}));
    ASSERT_TRUE(Backend().Messages().empty());
    Form3->Panel4.OnClick();  // white, before any showing
    Open();
    EXPECT_EQ(Form3->Panel1.GetColor(), ui::clWhite);
}

// Changes not yet applied survive a repaint (another window passed over the dialog); the next
// showing puts the record in force back.
TEST_F(SettingsDialog, ARepaintKeepsChangesNotAppliedAndTheNextShowingPutsTheRecordBack) {
    // What ChangeEveryControl makes of kChangedFile. It differs from kChangedShown in every
    // member, so a control wrongly refilled from the record shows up.
    const Shown changed{false, false, false, "3", true, "40", true, ui::clBlack, ui::clWhite};
    Start(kChangedFile);
    Open();
    ChangeEveryControl();
    EXPECT_EQ(WhatTheDialogShows(), changed);

    // Forces a paint without a new showing, which separates the two events: the fill belongs to
    // the showing, and a fill during painting would lose the user's edits.
    Backend().Expose(*Form3);  // another window uncovered it
    EXPECT_EQ(WhatTheDialogShows(), changed);

    Form3->Button2Click();  // "Отмена"
    // Counted while the dialog is closed, so the one paint expected below is the one that comes
    // with the showing itself.
    const int paints = Backend().PaintCount(*Form3);
    Open();
    EXPECT_EQ(WhatTheDialogShows(), kChangedShown);
    ExpectRadioPairsExclusive();
    // Filling the controls does not paint the dialog again.
    EXPECT_EQ(Backend().PaintCount(*Form3), paints + 1);
    Backend().Expose(*Form3);
    EXPECT_EQ(WhatTheDialogShows(), kChangedShown);
}

// The ticked box and the moved window act as marks. A refill would clear the box, since the record
// still holds "0" for it, and a new centring would move the window away from 12, 34. Both menu
// handlers are tried.
TEST_F(SettingsDialog, ShowingItWhileVisibleChangesNothing) {
    Start(kDefaultFile);
    Open();
    const int paints = Backend().PaintCount(*Form3);
    Form3->CheckBox3.UserToggle();
    Form3->HandleMovedByWindowSystem(12, 34);
    Form1->N7Click();
    Form1->N15Click();
    EXPECT_TRUE(Form3->CheckBox3.Checked());
    EXPECT_EQ(Backend().PaintCount(*Form3), paints);
    EXPECT_EQ(Form3->Left(), 12);
    EXPECT_EQ(Form3->Top(), 34);
}

// The state of everything the dialog could touch.
struct World {
    SettingsRecord record;
    std::string file;
    ui::Rect scale, slider;
    ui::Color sliderColor;
    ui::Color readingColor;
    // Kept beside the record because it is a separate number used for moving: the record holds the
    // step as text, and one could change without the other.
    int32_t fastStep;
    Orientation orientation;
    bool marker;
    // Compares member by member, so one check covers record, file, windows and colours together.
    friend bool operator==(const World&, const World&) = default;
};

TEST(SettingsDialogCases, CancelCloseBoxAndDefaultsThenCancelChangeNothing) {
    const struct {
        // Plain function pointers suffice, since ChangeEveryControl and the lambdas capture
        // nothing and reach the dialog through the global Form3.
        const char* what;
        void (*act)();
        void (*close)();
    } cases[] = {
        {"changed controls, Отмена", ChangeEveryControl, [] { Form3->Button2.Click(); }},
        {"По умолчанию, Отмена", [] { Form3->Button4.Click(); }, [] { Form3->Button2.Click(); }},
        {"changed controls, close box", ChangeEveryControl, [] { Form3->HandleCloseRequest(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramFixture program;
        program.WriteSettings(kChangedFile);
        program.Start();
        // Takes a fresh snapshot at each call; the fixture is captured for reading the file, and
        // the rest comes from globals.
        const auto world = [&program] {
            return World{Settings,
                         program.ReadSettings().value_or(""),
                         Form1->Bounds(),
                         Form2->Bounds(),
                         Form2->GetColor(),
                         Form2->Label1.GetFont().FontColor,
                         FastStepPixels,
                         CurrentOrientation,
                         Form1->Image5.Visible()};
        };
        const World before = world();
        Form1->N7Click();
        c.act();
        // Proves that the action really changed the controls. Without this the comparison of the
        // two snapshots could pass because nothing had been done.
        EXPECT_NE(WhatTheDialogShows(), kChangedShown);
        c.close();
        EXPECT_FALSE(Form3->Visible());
        EXPECT_EQ(world(), before);
        EXPECT_TRUE(program.Backend().Messages().empty());

        // The abandoned edits must not linger in the hidden dialog either: the new showing fills
        // it from the unchanged record.
        Form1->N7Click();
        EXPECT_EQ(WhatTheDialogShows(), kChangedShown);
        program.EndMessageLoop();
    }
}

TEST_F(SettingsDialog, DefaultsGoIntoTheControlsOnly) {
    Start(kChangedFile);
    Open();
    // A copy taken before the click, so that a button writing straight into the record would be
    // noticed.
    const SettingsRecord record = Settings;
    Form3->Button4.Click();
    EXPECT_EQ(WhatTheDialogShows(), kDefaultsShown);
    ExpectRadioPairsExclusive();
    EXPECT_TRUE(Form3->Visible());
    EXPECT_EQ(Settings, record);
    EXPECT_EQ(File(), kChangedFile);

    // Applied, they are the default record and the default file.
    Form3->Button3.Click();
    // Starting from a file with every value changed, a full match with the default file shows that
    // each field went through the controls and back. The restore field returns to "0" because its
    // box is now clear.
    EXPECT_EQ(File(), kDefaultFile);
    EXPECT_EQ(FastStepPixels, 5);
    EXPECT_EQ(Form2->GetColor(), ui::clMoneyGreen);
}

// ---- Apply ----

TEST_F(SettingsDialog, ApplyTakesEveryControlIntoTheRecordTheWindowsAndTheFile) {
    Start(kDefaultFile);
    Open();
    TForm3& d = *Form3;
    d.CheckBox1.UserToggle();
    d.CheckBox2.UserToggle();
    d.CheckBox3.UserToggle();
    d.Edit2.UserSetText("7");
    d.RadioButton2.SetChecked(true);
    d.Edit1.UserSetText("35");
    d.RadioButton4.SetChecked(true);
    ClickPanel(d.Panel3);
    d.Button3.Click();

    // The restore value is the code of the present orientation and not a tick flag: it is "1" here
    // because the scale stands at EdgeUp. The other two boxes do store "1" for ticked.
    EXPECT_EQ(File(), SettingsBytes({.restore = "1",
                                     .fullLength = "1",
                                     .sliderBound = "1",
                                     .fastStep = "7",
                                     .units = "1",
                                     .calibration = "35",
                                     .zeroLine = "1",
                                     .sliderColor = "1"}));
    EXPECT_TRUE(Backend().Messages().empty());
    EXPECT_TRUE(d.Visible());  // "Применить" keeps the dialog open
    EXPECT_EQ(FastStepPixels, 7);
    // The long scale appears at once, so apply runs the layout itself instead of waiting for the
    // next turn; the short scale would be 500 wide.
    EXPECT_EQ(Form1->ClientWidth(), 1024);
    EXPECT_EQ(Form1->Height(), 158);
    // Image5 is the marker used at EdgeUp, shown when the zero line is not the black one.
    EXPECT_TRUE(Form1->Image5.Visible());
    EXPECT_EQ(Form2->GetColor(), ui::clSkyBlue);
    EXPECT_EQ(Form2->Left(), Form1->Left() + 75);  // the slider keeps its distance from the zero

    // Back to the short scale with the black zero line.
    d.CheckBox2.UserToggle();
    d.RadioButton3.SetChecked(true);
    d.Button1.Click();
    EXPECT_FALSE(d.Visible());  // "ОК" applies, then closes
    EXPECT_EQ(Settings.FullLength, "0");
    EXPECT_EQ(Settings.ZeroLineStyle, "0");
    EXPECT_EQ(Form1->ClientWidth(), 500);
    EXPECT_FALSE(Form1->Image5.Visible());
}

TEST_F(SettingsDialog, ApplyStoresTheOrientationTheScaleHasNow) {
    Start(kDefaultFile);
    Open();
    Form3->CheckBox1.UserToggle();
    Form3->Button3.Click();
    // EdgeUp has the code "1". The program started from "0", which also gives EdgeUp, so the
    // ticked box is what changes the stored value.
    EXPECT_EQ(Settings.RestoreOrientation, "1");

    // Turned while the dialog stays open.
    Backend().KeyDown(*Form1, ui::winapi::VK_NUMPAD6);
    ASSERT_EQ(CurrentOrientation, EdgeRight);
    Form3->Button3.Click();
    EXPECT_EQ(Settings.RestoreOrientation, "3");
    // The restore setting is the first line of the file, and "S11)3" with its line end is exactly
    // 7 characters.
    EXPECT_EQ(File().substr(0, 7), "S11)3\r\n");
    EXPECT_EQ(CurrentOrientation, EdgeRight);

    Form3->CheckBox1.UserToggle();
    Form3->Button3.Click();
    EXPECT_EQ(File().substr(0, 7), "S11)0\r\n");
}

TEST_F(SettingsDialog, FullLengthWithAVerticalScaleShowsOnceTurnedHorizontal) {
    Start(SettingsBytes({.restore = "3"}));
    ASSERT_EQ(CurrentOrientation, EdgeRight);
    const ui::Rect vertical = Form1->Bounds();
    Open();
    Form3->CheckBox2.UserToggle();
    Form3->Button3.Click();
    EXPECT_EQ(Settings.FullLength, "1");
    // A vertical scale has the same size whatever the full length setting is, so apply changes the
    // record and leaves the window's bounds alone.
    EXPECT_EQ(Form1->Bounds(), vertical);
    EXPECT_EQ(Form1->ClientHeight(), 400);
    EXPECT_EQ(Form1->Width(), 165);

    Form1->N2Click();  // "Поставить перпендикулярно"
    ASSERT_EQ(CurrentOrientation, EdgeUp);
    EXPECT_EQ(Form1->ClientWidth(), 1024);
}

TEST(SettingsDialogCases, EditFieldsAreStoredAsTypedOneBytePerCharacter) {
    // The record keeps what was typed; the file keeps what the program makes of it, a value its own
    // load takes back: the typed text when it is a valid integer, else the number read from it.
    const struct {
        const char* typedStep;
        // What the record holds, one CP1251 byte for each character: "ж" takes two bytes as typed
        // in UTF-8 but is stored as the single byte E6.
        std::string storedStep;
        int32_t stepPixels;
        std::string fileStep;
        const char* typedCalibration;
        // The text after the two-character limit, not yet turned into a number: "5a" stays "5a"
        // here, while the file gets "5". The typed " 5" goes into the file unchanged, blank
        // included, because it counts as a valid integer.
        std::string storedCalibration;
        std::string fileCalibration;
    } cases[] = {
        {"", "", 0, "0", "", "", "0"},
        {"9", "9", 9, "9", "7", "7", "7"},
        {"0", "0", 0, "0", "99", "99", "99"},
        {"a", "a", 0, "0", "ab", "ab", "0"},
        {"12", "1", 1, "1", "285", "28", "28"},         // the fields take one and two characters
        {"ж", "\xE6", 0, "0", "абв", "\xE0\xE1", "0"},  // Cyrillic as one CP1251 byte each
        {"-", "-", 0, "0", " 5", " 5", " 5"},
        {"x", "x", 0, "0", "5a", "5a", "5"},
        {"$", "$", 0, "0", "-4", "-4", "-4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typedStep);
        ProgramFixture program;
        program.WriteSettings(kDefaultFile);
        program.Start();
        Form1->N7Click();
        Form3->Edit2.UserSetText(c.typedStep);
        Form3->Edit1.UserSetText(c.typedCalibration);
        Form3->Button3.Click();
        EXPECT_EQ(Settings.FastStep, c.storedStep);
        EXPECT_EQ(FastStepPixels, c.stepPixels);
        EXPECT_EQ(Settings.Calibration, c.storedCalibration);
        EXPECT_EQ(program.ReadSettings(), SettingsBytes({.fastStep = c.fileStep, .calibration = c.fileCalibration}));
        // The next showing gives back what was typed.
        Form3->Button2.Click();
        Form1->N7Click();
        // The prefix is counted in characters, not bytes, so "ж" is kept whole. The match also
        // shows that the CP1251 byte in the record is turned back into UTF-8 for the control.
        EXPECT_EQ(Form3->Edit2.Text(), ui::Utf8Prefix(c.typedStep, 1));
        EXPECT_EQ(Form3->Edit1.Text(), ui::Utf8Prefix(c.typedCalibration, 2));
        program.EndMessageLoop();
    }
}

TEST_F(SettingsDialog, EmptyFastStepMovesByNothingAtOnce) {
    Start(kDefaultFile);
    Open();
    Form3->Edit2.UserSetText("");
    Form3->Button3.Click();
    // Searching with the neighbouring line ends and the start of the next line pins the whole S14
    // line, so "0" cannot match as part of a longer value.
    EXPECT_NE(File().find("\r\nS14)0\r\nS21)"), std::string::npos);
    const ui::Rect slider = Form2->Bounds();
    Backend().KeyDown(*Form2, ui::winapi::VK_RIGHT, ui::ssCtrl | ui::ssAlt);  // the slider alone, fast
    EXPECT_EQ(Form2->Bounds(), slider);

    Form3->Edit2.UserSetText("9");
    Form3->Button3.Click();
    Backend().KeyDown(*Form2, ui::winapi::VK_RIGHT, ui::ssCtrl | ui::ssAlt);
    // Measured from the bounds taken before the first key press. That press moved nothing, so the
    // new step of 9 is the whole distance.
    EXPECT_EQ(Form2->Left(), slider.left + 9);
}

// Odd field contents once wiped every setting at the next start; now the next start takes the file as
// written, without a message, with the other settings and the values that were in effect.
TEST(SettingsDialogCases, OddFieldsAppliedComeBackAtTheNextStartWithEverythingElse) {
    const struct {
        const char* typedStep;
        const char* typedCalibration;
        // The values after loading come from the file, so they are the numbers written there and
        // not the typed text: "3z" comes back as "3" and "a" as "0".
        std::string loadedStep;
        std::string loadedCalibration;
        int32_t stepPixels;
    } cases[] = {
        {"a", "", "0", "0", 0},  {"", "ab", "0", "0", 0},  {"7", "x", "7", "0", 7},
        {"Ж", "Ж", "0", "0", 0}, {"4", "3z", "4", "3", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typedStep) + "|" + c.typedCalibration);
        // Declared outside the inner block so that the file's content outlives the first program,
        // which is gone before the second one is built on the same global forms and record.
        std::string written;
        {
            ProgramFixture first;
            first.WriteSettings(kDefaultFile);
            first.Start();
            Form1->N7Click();
            Form3->CheckBox2.UserToggle();
            Form3->CheckBox3.UserToggle();
            Form3->RadioButton2.SetChecked(true);
            Form3->RadioButton4.SetChecked(true);
            Form3->Panel5Click();
            Form3->Edit2.UserSetText(c.typedStep);
            Form3->Edit1.UserSetText(c.typedCalibration);
            Form3->Button1.Click();
            written = first.ReadSettings().value_or("");
            first.EndMessageLoop();
        }
        ProgramFixture next;
        next.WriteSettings(written);
        next.Start();
        EXPECT_TRUE(next.Backend().Messages().empty());
        // Starting on the written file must leave it byte for byte as it was.
        EXPECT_EQ(next.ReadSettings(), written);
        // The fields in record order: restore is "0" because that box was never ticked, the two
        // "1" values are the toggled boxes, and the final "3" is the black colour chosen with
        // Panel5.
        EXPECT_EQ(Settings, (SettingsRecord{"0", "1", "1", c.loadedStep, "1", c.loadedCalibration, "1", "3"}));
        EXPECT_EQ(FastStepPixels, c.stepPixels);
        next.EndMessageLoop();
    }
}

// ---- The colour panels ----

TEST(SettingsDialogCases, ColourPanelsChooseTheSliderColourAndItsTexts) {
    const struct {
        const char* panel;
        // A pointer to member, because each row creates its own program and the dialog does not
        // exist yet when the table is built.
        ui::Panel TForm3::*member;
        std::string startColor;  // the record's colour before, so that every change shows
        ui::Color color;
        ui::Color text;
        const char* digit;
    } cases[] = {
        {"Panel2", &TForm3::Panel2, "3", {192, 220, 192}, {0, 0, 0}, "0"},
        {"Panel3", &TForm3::Panel3, "3", {166, 202, 240}, {0, 0, 0}, "1"},
        {"Panel4", &TForm3::Panel4, "3", {255, 255, 255}, {0, 0, 0}, "2"},
        {"Panel5", &TForm3::Panel5, "0", {0, 0, 0}, {255, 255, 255}, "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.panel);
        ProgramFixture program;
        program.WriteSettings(SettingsBytes({.sliderColor = c.startColor}));
        program.Start();
        Form2->HandleActivate();  // the slider takes its colour at its first activation
        // Makes sure the slider starts in another colour, so the check after apply cannot pass on
        // a colour that was there already.
        ASSERT_NE(Form2->GetColor(), c.color);
        Form1->N7Click();
        ASSERT_NE(Form3->Panel1.GetColor(), c.color);

        Form3->PageControl1.SetActivePageIndex(2);
        ui::Panel& panel = Form3->*c.member;
        const ui::Point origin = panel.OriginInForm();
        // A point 3 pixels inside the corner, so the click is tried away from the middle that
        // ClickPanel uses.
        program.Backend().Click(*Form3, origin.x + 3, origin.y + 3);
        EXPECT_EQ(Form3->Panel1.GetColor(), c.color);
        EXPECT_EQ(Form3->Panel1.GetFont().FontColor, c.text);
        EXPECT_EQ(Settings.SliderColor, c.startColor);  // nothing applied yet

        Form3->Button3.Click();
        EXPECT_EQ(Settings.SliderColor, c.digit);
        EXPECT_EQ(Form2->GetColor(), c.color);
        for (const ui::Label* label : {&Form2->Label1, &Form2->Label2, &Form2->Label3}) {
            EXPECT_EQ(label->GetFont().FontColor, c.text) << label->Name();
        }
        const std::string file = program.ReadSettings().value_or("");
        // The slider colour is the last line of the file: "S32)", one digit and the line end make
        // 4 + 1 + 2 = 7 characters.
        EXPECT_EQ(file.substr(file.size() - 7), std::string("S32)") + c.digit + "\r\n");
        program.EndMessageLoop();
    }
}

TEST_F(SettingsDialog, ClickingTheChosenColourPanelDoesNothing) {
    Start(kDefaultFile);
    Open();
    // Black is chosen first so that the sample no longer has its default colour; a click on it
    // that reset or changed the choice would then be visible.
    Form3->Panel5.OnClick();
    ClickPanel(Form3->Panel1);
    EXPECT_EQ(Form3->Panel1.GetColor(), ui::clBlack);
    EXPECT_EQ(Form3->Panel1.GetFont().FontColor, ui::clWhite);
}

// ---- A file that cannot be written ----

TEST_F(SettingsDialog, ReadOnlyFileTellsTheUserAndTheChangesStayInForce) {
    Start(kDefaultFile);
    // Write permission is removed only after the start, since the fixture has to write the file
    // first. The call replaces the whole permission set, leaving read access so that the file can
    // still be compared.
    std::filesystem::permissions(program_.SettingsPath(), std::filesystem::perms::owner_read |
                                                              std::filesystem::perms::group_read |
                                                              std::filesystem::perms::others_read);
    Open();
    Form3->CheckBox2.UserToggle();
    Form3->Edit2.UserSetText("8");
    Form3->Panel5.OnClick();
    Form3->Button1.Click();

    // Comparing the whole list requires exactly one message, so a failed save reported twice would
    // fail too.
    EXPECT_EQ(Backend().Messages(), std::vector<std::string>{kNotSaved});
    EXPECT_FALSE(Form3->Visible());  // "ОК" still closes after the message
    EXPECT_EQ(File(), kDefaultFile);
    // A failed write does not roll anything back: the record, the step and both windows keep the
    // new values while the file keeps the old ones.
    EXPECT_EQ(Settings.FullLength, "1");
    EXPECT_EQ(Settings.SliderColor, "3");
    EXPECT_EQ(FastStepPixels, 8);
    EXPECT_EQ(Form1->ClientWidth(), 1024);
    EXPECT_EQ(Form2->GetColor(), ui::clBlack);

    // The next showing shows the changes in force, not the file.
    Open();
    EXPECT_TRUE(Form3->CheckBox2.Checked());
    EXPECT_EQ(Form3->Edit2.Text(), "8");
}

}  // namespace
}  // namespace vemto::testing
