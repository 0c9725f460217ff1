// The About box: its design, the link colours, the links it opens, where it appears and what closes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "about/Unit1.h"
#include "about/link_colours.h"
#include "about/link_target.h"
#include "art/about_picture.h"
#include "platform/application.h"
#include "program_fixture.h"

namespace vemto::testing {
namespace {

// The expected size of the box, and with no border its outer and client sizes are the same. The
// picture must match it to the pixel. The centring tests write 330 and 250 out in their sums, so a
// new size changes those numbers too.
constexpr int32_t kBoxWidth = 330;
constexpr int32_t kBoxHeight = 250;
constexpr int kNearlyWhite = 240;  // every channel of the picture under a text line at least this

// ---- The colour table ----

struct ColourRow {
    LinkKind kind;
    LinkEvent event;
    ui::Color expected;
};

// The two kinds of link differ in a single event: after a release the mail link turns white and
// the web link black. A change that treats them alike fails on that row.
TEST(AboutBoxLinkColours, EachEventGivesItsColour) {
    const ColourRow rows[] = {
        {LinkKind::Mail, LinkEvent::Created, ui::Color{0, 0, 0}},
        {LinkKind::Mail, LinkEvent::MouseMove, ui::Color{0, 0, 255}},
        {LinkKind::Mail, LinkEvent::MouseDown, ui::Color{255, 0, 0}},
        {LinkKind::Mail, LinkEvent::MouseUp, ui::Color{255, 255, 255}},
        {LinkKind::Mail, LinkEvent::MouseLeave, ui::Color{0, 0, 0}},
        {LinkKind::Web, LinkEvent::Created, ui::Color{0, 0, 0}},
        {LinkKind::Web, LinkEvent::MouseMove, ui::Color{0, 0, 255}},
        {LinkKind::Web, LinkEvent::MouseDown, ui::Color{255, 0, 0}},
        {LinkKind::Web, LinkEvent::MouseUp, ui::Color{0, 0, 0}},
        {LinkKind::Web, LinkEvent::MouseLeave, ui::Color{0, 0, 0}},
    };
    for (const ColourRow& row : rows) {
        SCOPED_TRACE(::testing::Message() << "kind " << int(row.kind) << ", event " << int(row.event));
        EXPECT_EQ(LinkColour(row.kind, row.event), row.expected);
    }
}

// Only letters change; digits, dots, hyphens and underscores pass through. "ZZ@AA" holds both ends
// of the alphabet, where a range check that is off by one would leave a capital behind.
TEST(AboutBoxLinks, MailTargetIsTheAddressInLowerCase) {
    EXPECT_EQ(MailLinkTarget("Team@Vemto.Example"), "mailto:team@vemto.example");
    EXPECT_EQ(MailLinkTarget("a.b-c_9@x.ru"), "mailto:a.b-c_9@x.ru");
    EXPECT_EQ(MailLinkTarget("ZZ@AA"), "mailto:zz@aa");
}

// ---- The running program's box ----

ui::Point Inside(const ui::Control& control) { return ui::Point{control.Left() + 2, control.Top() + 2}; }

// A point of the picture that no text line covers.
constexpr ui::Point kOnPicture{100, 60};

// Works on ASCII letters only, by adding 32 ('A' is 65, 'a' is 97), so the result does not depend
// on the locale. It is kept apart from MailLinkTarget, so that the click test does not check that
// function against itself.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; });
    return text;
}

// The whole program started headless, with the scale window active, as a user would find it.
class RunningProgram {
public:
    // The screen size is set before the start, so whatever the program reads of the screen while
    // starting is already the size the test asked for. The windows are reached through the globals
    // Form1, Form2 and AboutBox, so a test uses them only after constructing this.
    explicit RunningProgram(ui::Size screen = ui::Size{1024, 768}) {
        program.Backend().SetScreenSize(screen.width, screen.height);
        program.Start();
        backend().Activate(Form1);
    }
    ui::headless::HeadlessBackend& backend() { return program.Backend(); }
    // The right button's release comes first because the tray icon's own handling belongs to this
    // route: while the scale is shown it can activate one of the program's windows before the item
    // is chosen. Choosing N20 alone would skip that.
    void OpenFromTray() {
        backend().TrayMouse(ui::winapi::WM_RBUTTONUP);
        backend().ChooseMenuItem(Form1->N20);
    }
    void OpenFromContextMenu() { backend().ChooseMenuItem(Form1->N5); }
    // The point is in the box's own coordinates, the same ones the labels' Left and Top use, so a
    // result of Inside can be passed on unchanged.
    void ClickAt(ui::Point p) { backend().Click(*AboutBox, p.x, p.y); }
    // The key is sent to the box itself, whether or not it is the active window. Sent to Form1,
    // the same key would hide the scale instead.
    void Escape() { backend().KeyDown(*AboutBox, ui::winapi::VK_ESCAPE); }

private:
    // Owns the started program. Tests that need a fresh start for each row construct a
    // RunningProgram inside the loop, so one program ends before the next begins.
    ProgramFixture program;
};

TEST(AboutBoxScenario, DesignedAsABorderlessStayOnTopBoxWithPictureAndFourTextLines) {
    RunningProgram run;
    const TAboutBox& box = *AboutBox;
    EXPECT_EQ(box.Caption(), "О программе Вемто");
    EXPECT_EQ(box.GetBorderStyle(), ui::BorderStyle::bsNone);
    EXPECT_EQ(box.GetFormStyle(), ui::FormStyle::fsStayOnTop);
    // Client and outer sizes are checked against the same numbers: a border style that added a
    // frame would make them differ.
    EXPECT_EQ(box.ClientWidth(), kBoxWidth);
    EXPECT_EQ(box.ClientHeight(), kBoxHeight);
    EXPECT_EQ(box.Width(), kBoxWidth);
    EXPECT_EQ(box.Height(), kBoxHeight);
    EXPECT_EQ(box.GetColor(), ui::clBtnFace);

    EXPECT_EQ(box.Image1.Bounds(), (ui::Rect{0, 0, kBoxWidth, kBoxHeight}));
    // Fatal, unlike the checks around it: the loop further down reads pixels at the labels'
    // places, and a picture of another size could put those reads outside it.
    ASSERT_EQ(box.Image1.Picture().Width(), kBoxWidth);
    ASSERT_EQ(box.Image1.Picture().Height(), kBoxHeight);
    EXPECT_EQ(box.Image1.GetCursor(), ui::Cursor::crDefault);

    struct LabelRow {
        const ui::Label* label;
        int32_t left, top;
        bool bold, underline;
        ui::Cursor cursor;
    };
    // The two links are underlined and show the hand; the two plain lines are bold and keep the
    // default cursor. Left and top are written out, so moving a label in the design means changing
    // its row here.
    const LabelRow rows[] = {
        {&box.Label1, 257, 208, false, true, ui::Cursor::crHandPoint},
        {&box.Label2, 184, 224, false, true, ui::Cursor::crHandPoint},
        {&box.Label4, 8, 192, true, false, ui::Cursor::crDefault},
        {&box.Label7, 8, 208, true, false, ui::Cursor::crDefault},
    };
    const ui::Bitmap& picture = box.Image1.Picture();
    for (const LabelRow& row : rows) {
        const ui::Label& label = *row.label;
        SCOPED_TRACE(label.Name());
        EXPECT_EQ(label.Left(), row.left);
        EXPECT_EQ(label.Top(), row.top);
        // Here a text only has to exist; what the four texts must look like is checked in the next
        // test.
        EXPECT_FALSE(label.Caption().empty());
        EXPECT_TRUE(label.Transparent());
        EXPECT_TRUE(label.AutoSize());
        EXPECT_EQ(label.GetFont().Name, "MS Sans Serif");
        EXPECT_EQ(label.GetFont().Height, 11);
        EXPECT_EQ(label.GetFont().Bold, row.bold);
        EXPECT_EQ(label.GetFont().Underline, row.underline);
        EXPECT_EQ(label.GetFont().FontColor, ui::clBlack);
        EXPECT_EQ(label.GetCursor(), row.cursor);
        // Sized to its text, inside the box, and on the white part of the picture.
        EXPECT_EQ(label.Width(), run.backend().MeasureText(label.GetFont(), label.Caption()).width);
        EXPECT_LE(label.Left() + label.Width(), kBoxWidth);
        EXPECT_LE(label.Top() + label.Height(), kBoxHeight);
        // Holds the lowest of the three channels over all pixels under the label. One pixel of
        // (250, 238, 255) brings it to 238, below 240, and fails the line. The pixels come from
        // the picture and not from the painted box, so the label's own black letters do not count.
        int darkest = 255;
        for (int32_t y = label.Top(); y < label.Top() + label.Height(); ++y)
            for (int32_t x = label.Left(); x < label.Left() + label.Width(); ++x) {
                const ui::Color c = picture.ColorAt(x, y);
                darkest = std::min({darkest, int(c.r), int(c.g), int(c.b)});
            }
        EXPECT_GE(darkest, kNearlyWhite);
    }
    // The location line and the e-mail link share a row and must not run into each other.
    EXPECT_LT(box.Label7.Left() + box.Label7.Width(), box.Label1.Left());

    // Beneath the texts first: the picture, then the links, then the author and the location.
    const auto& children = box.Children();
    // Copied into a vector of const pointers so that the comparison covers both which controls
    // there are and their order. A picture placed after a label would lie over its text.
    const std::vector<const ui::Control*> order(children.begin(), children.end());
    EXPECT_EQ(order,
              (std::vector<const ui::Control*>{&box.Image1, &box.Label1, &box.Label2, &box.Label4, &box.Label7}));
}

TEST(AboutBoxScenario, TextsNameTheAuthorAndTheLocationAsCountryRegionCity) {
    RunningProgram run;
    const std::string author = AboutBox->Label4.Caption();
    const std::string prefix = "Автор: ";
    // Fatal because author[prefix.size()] is read below: there must be at least one byte after the
    // prefix. Sizes are in bytes, not letters, and the Cyrillic letters of the prefix take two
    // bytes each in UTF-8.
    ASSERT_GT(author.size(), prefix.size());
    EXPECT_EQ(author.substr(0, prefix.size()), prefix);
    EXPECT_NE(author[prefix.size()], ' ');

    const std::string location = AboutBox->Label7.Caption();
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Cuts at each comma and leaves the space on the part after it: "A, B, C" gives "A" and " B"
    // here, and the line after the loop adds " C". A text without a comma gives one part, and two
    // commas in a row give an empty one.
    for (std::size_t comma; (comma = location.find(',', start)) != std::string::npos; start = comma + 1)
        parts.push_back(location.substr(start, comma - start));
    parts.push_back(location.substr(start));
    ASSERT_EQ(parts.size(), 3u) << location;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        // The first part is taken whole; the later ones lose the one character that should be the
        // space after the comma.
        const std::string name = i == 0 ? part : part.substr(1);
        if (i > 0) {
            EXPECT_EQ(part.substr(0, 1), " ") << location;
        }
        EXPECT_FALSE(name.empty()) << location;
        // For the later parts this and the check of the first character together ask for exactly
        // one space after a comma: a second one would still be at the front of the name here.
        EXPECT_NE(name.front(), ' ') << location;
        EXPECT_NE(name.back(), ' ') << location;
    }

    // Only the form of the two link texts is fixed, an '@' in one and a "://" in the other, so the
    // address itself can change without touching this test.
    EXPECT_NE(AboutBox->Label1.Caption().find('@'), std::string::npos);
    EXPECT_NE(AboutBox->Label2.Caption().find("://"), std::string::npos);
}

TEST(AboutBoxScenario, BothMenuItemsShowTheBoxCentredAndActive) {
    RunningProgram run;
    struct Row {
        const char* name;
        // A pointer to the member function, so that both ways of opening run through the same
        // checks on the same program.
        void (RunningProgram::*open)();
    };
    for (const Row& row :
         {Row{"context menu", &RunningProgram::OpenFromContextMenu}, Row{"tray menu", &RunningProgram::OpenFromTray}}) {
        SCOPED_TRACE(row.name);
        // The second row relies on the Esc at the end of the first: a box left open would pass the
        // checks below without the menu item having done anything.
        ASSERT_FALSE(AboutBox->Visible());
        (run.*row.open)();
        EXPECT_TRUE(AboutBox->Visible());
        // Gives 347, and the line below gives 259. The second row finds the same place although
        // the box has been hidden in between.
        EXPECT_EQ(AboutBox->Left(), (1024 - 330) / 2);
        EXPECT_EQ(AboutBox->Top(), (768 - 250) / 2);
        EXPECT_EQ(run.backend().ActiveWindow(), AboutBox);
        run.Escape();
    }
}

TEST(AboutBoxScenario, FirstPlaceIsNeverLeftOfOrAboveTheScreen) {
    struct Row {
        int32_t width, height, left, top;
    };
    // Screens narrower or lower than the box put it at 0; odd differences round down.
    const Row rows[] = {{300, 200, 0, 0}, {331, 900, 0, 325}, {1000, 246, 335, 0}, {800, 600, 235, 175}};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.width << " x " << row.height);
        // A new program for each row, because the box keeps the place of its first showing and a
        // second row on the same box would only see the first row's numbers.
        RunningProgram run(ui::Size{row.width, row.height});
        AboutBox->ShowBox();
        EXPECT_EQ(AboutBox->Left(), row.left);
        EXPECT_EQ(AboutBox->Top(), row.top);
    }
}

TEST(AboutBoxScenario, SecondShowingKeepsTheFirstPlaceAfterTheScreenChanged) {
    RunningProgram run;
    run.OpenFromTray();
    const ui::Point first{AboutBox->Left(), AboutBox->Top()};
    EXPECT_EQ(first, (ui::Point{347, 259}));
    run.Escape();
    ASSERT_FALSE(AboutBox->Visible());

    // Centring on this screen would give (635, 475), so finding (347, 259) again shows that the
    // place is not worked out anew.
    run.backend().SetScreenSize(1600, 1200);
    run.OpenFromContextMenu();
    EXPECT_TRUE(AboutBox->Visible());
    EXPECT_EQ((ui::Point{AboutBox->Left(), AboutBox->Top()}), first);
}

TEST(AboutBoxScenario, ShowingAgainWhileVisibleChangesNothing) {
    RunningProgram run;
    // With the scale and the slider hidden, the tray menu activates none of our windows, so the box
    // can still be open when its item is chosen again.
    run.backend().KeyDown(*Form1, ui::winapi::VK_ESCAPE);
    ASSERT_FALSE(Form1->Visible());
    run.OpenFromTray();
    run.backend().Activate(nullptr);  // the user turned to another program; the box stays
    ASSERT_TRUE(AboutBox->Visible());
    // Taken after the box has opened and lost the activation, so that any painting counted later
    // comes from the second command alone.
    const int paints = run.backend().PaintCount(*AboutBox);

    run.OpenFromTray();
    EXPECT_TRUE(AboutBox->Visible());
    // The second command does not even activate the box: the other program keeps the activation it
    // had.
    EXPECT_EQ(run.backend().ActiveWindow(), nullptr);
    EXPECT_EQ(run.backend().PaintCount(*AboutBox), paints);
    EXPECT_EQ((ui::Point{AboutBox->Left(), AboutBox->Top()}), (ui::Point{347, 259}));
}

// All rows share one program, so each starts from what the earlier ones left behind. Two rules are
// told apart: a left click closes unless it hits a link, and activating one of the program's own
// windows closes while activating another program does not.
TEST(AboutBoxScenario, ClosingRules) {
    RunningProgram run;
    enum class Action {
        ClickPicture,
        ClickAuthor,
        ClickLocation,
        ClickMail,
        ClickWeb,
        RightClickPicture,
        Escape,
        OtherKey,
        ActivateScale,
        ActivateSlider,
        ActivateOtherProgram
    };
    struct Row {
        const char* name;
        Action action;
        bool closes;
    };
    const Row rows[] = {
        {"click on the picture", Action::ClickPicture, true},
        {"click on the author line", Action::ClickAuthor, true},
        {"click on the location line", Action::ClickLocation, true},
        {"Esc", Action::Escape, true},
        {"scale window activated", Action::ActivateScale, true},
        {"slider window activated", Action::ActivateSlider, true},
        {"click on the e-mail link", Action::ClickMail, false},
        {"click on the web link", Action::ClickWeb, false},
        {"right click on the picture", Action::RightClickPicture, false},
        {"another key", Action::OtherKey, false},
        {"another program activated", Action::ActivateOtherProgram, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        run.OpenFromTray();
        ASSERT_TRUE(AboutBox->Visible());
        switch (row.action) {
            case Action::ClickPicture: run.ClickAt(kOnPicture); break;
            case Action::ClickAuthor: run.ClickAt(Inside(AboutBox->Label4)); break;
            case Action::ClickLocation: run.ClickAt(Inside(AboutBox->Label7)); break;
            case Action::ClickMail: run.ClickAt(Inside(AboutBox->Label1)); break;
            case Action::ClickWeb: run.ClickAt(Inside(AboutBox->Label2)); break;
            case Action::RightClickPicture:
                // Press and release are sent one by one because the backend's Click stands for the
                // left button.
                run.backend().MouseDown(*AboutBox, ui::MouseButton::mbRight, kOnPicture.x, kOnPicture.y);
                run.backend().MouseUp(*AboutBox, ui::MouseButton::mbRight, kOnPicture.x, kOnPicture.y);
                break;
            case Action::Escape: run.Escape(); break;
            case Action::OtherKey: run.backend().KeyDown(*AboutBox, ui::winapi::VK_RETURN); break;
            case Action::ActivateScale: run.backend().Activate(Form1); break;
            case Action::ActivateSlider: run.backend().Activate(Form2); break;
            // A null window means that none of the program's windows is active, as when the user
            // has turned to another program.
            case Action::ActivateOtherProgram: run.backend().Activate(nullptr); break;
        }
        EXPECT_EQ(AboutBox->Visible(), !row.closes);
        // Closing only hides: the box is still there for the next command.
        EXPECT_EQ(ui::Application->Forms().size(), 4u);
        // Rows that leave the box open have to close it here, or the next row would start with it
        // visible. It works after the last row too, where the box is no longer the active window.
        if (AboutBox->Visible()) run.Escape();
        ASSERT_FALSE(AboutBox->Visible());
    }
}

TEST(AboutBoxScenario, AnotherProgramLeavesTheBoxOpenUntilTheUserComesBack) {
    RunningProgram run;
    run.OpenFromTray();
    run.backend().Activate(nullptr);
    EXPECT_TRUE(AboutBox->Visible());
    run.backend().Activate(AboutBox);  // back to the box itself: still open
    EXPECT_TRUE(AboutBox->Visible());
    run.backend().Activate(nullptr);
    // The box was not the active window just before this, yet it closes. What counts is that it
    // had been active since it was shown and that a window of the program now is; losing the
    // activation does not close it by itself.
    run.backend().Activate(Form1);
    EXPECT_FALSE(AboutBox->Visible());
}

// Closed while active, then shown again from the tray: the scale's activation, asked when the tray
// menu opened, may reach the program after the box is back but before the box's own. The box was not
// active since it was shown, so that activation must not close it.
TEST(AboutBoxScenario, ShownAgainItOutlivesAnActivationAskedBeforeIt) {
    RunningProgram run;
    run.OpenFromTray();
    run.Escape();
    ASSERT_FALSE(AboutBox->Visible());
    run.backend().Activate(nullptr);  // the tray menu holds the keyboard
    // Set directly to stop at the moment between showing and activation; a menu command goes
    // through both, and the box would already be active when it returned.
    AboutBox->SetVisible(true);       // shown; its activation still on the way
    run.backend().Activate(Form1);
    EXPECT_TRUE(AboutBox->Visible()) << "closed by an activation older than its showing";
    run.backend().Activate(AboutBox);
    // The same call as three lines earlier, now with the opposite result: the only difference is
    // that the box has been active in between.
    run.backend().Activate(Form1);
    EXPECT_FALSE(AboutBox->Visible()) << "once active, turning to the scale still closes it";
}

// Each link, a script of mouse events over the box and the link's colour after each.
TEST(AboutBoxScenario, LinkColoursFollowTheMouse) {
    // A link can lose the mouse in two ways, and both must restore its colour: LeaveToPicture
    // moves on to another control of the box, LeaveBox takes the mouse out of the box altogether.
    enum class Step {
        Move,
        LeftDown,
        LeftUp,
        RightDown,
        RightUp,
        MiddleDown,
        MiddleUp,
        LeaveToPicture,
        LeaveBox,
        HideAndShow
    };
    struct Expect {
        Step step;
        ui::Color colour;
    };
    struct Script {
        const char* name;
        // A pointer to the member and not to a label: the scripts are set up before any box
        // exists, and each one runs on the box of its own program.
        ui::Label TAboutBox::*link;
        std::vector<Expect> steps;
    };
    const ui::Color black{0, 0, 0}, blue{0, 0, 255}, red{255, 0, 0}, white{255, 255, 255};
    // The presses show that any of the three buttons turns a link red, and the middle button does
    // so without a move first. White after HideAndShow means that showing the box resets nothing;
    // the colour waits for the next mouse event.
    const Script scripts[] = {
        {"e-mail, right button",
         &TAboutBox::Label1,
         {{Step::Move, blue},
          {Step::RightDown, red},
          {Step::RightUp, white},
          {Step::HideAndShow, white},
          {Step::Move, blue},
          {Step::LeaveToPicture, black}}},
        {"e-mail, left click",
         &TAboutBox::Label1,
         {{Step::Move, blue}, {Step::LeftDown, red}, {Step::LeftUp, white}, {Step::LeaveBox, black}}},
        {"web, left click",
         &TAboutBox::Label2,
         {{Step::Move, blue},
          {Step::LeftDown, red},
          {Step::LeftUp, black},
          {Step::Move, blue},
          {Step::LeaveToPicture, black}}},
        {"web, middle button",
         &TAboutBox::Label2,
         {{Step::MiddleDown, red}, {Step::MiddleUp, black}, {Step::Move, blue}, {Step::LeaveBox, black}}},
    };
    for (const Script& script : scripts) {
        SCOPED_TRACE(script.name);
        // Colours survive hiding, so a box shared between scripts could hand one script's last
        // colour to the next. A new program makes the check for black below hold for every script.
        RunningProgram run;
        auto& backend = run.backend();
        AboutBox->ShowBox();
        ui::Label& link = AboutBox->*script.link;
        EXPECT_EQ(link.GetFont().FontColor, black);
        const ui::Point at = Inside(link);
        for (std::size_t i = 0; i < script.steps.size(); ++i) {
            const Expect& e = script.steps[i];
            SCOPED_TRACE(::testing::Message() << "step " << i);
            switch (e.step) {
                case Step::Move: backend.MouseMove(*AboutBox, at.x, at.y); break;
                case Step::LeftDown: backend.MouseDown(*AboutBox, ui::MouseButton::mbLeft, at.x, at.y); break;
                case Step::LeftUp: backend.MouseUp(*AboutBox, ui::MouseButton::mbLeft, at.x, at.y); break;
                case Step::RightDown: backend.MouseDown(*AboutBox, ui::MouseButton::mbRight, at.x, at.y); break;
                case Step::RightUp: backend.MouseUp(*AboutBox, ui::MouseButton::mbRight, at.x, at.y); break;
                case Step::MiddleDown: backend.MouseDown(*AboutBox, ui::MouseButton::mbMiddle, at.x, at.y); break;
                case Step::MiddleUp: backend.MouseUp(*AboutBox, ui::MouseButton::mbMiddle, at.x, at.y); break;
                case Step::LeaveToPicture: backend.MouseMove(*AboutBox, kOnPicture.x, kOnPicture.y); break;
                // Called on the box without a point, since the mouse is over none of its controls
                // any more; the box has to pass the news on to the link it was over.
                case Step::LeaveBox: AboutBox->DispatchMouseLeave(); break;
                case Step::HideAndShow:
                    backend.KeyDown(*AboutBox, ui::winapi::VK_ESCAPE);
                    ASSERT_FALSE(AboutBox->Visible());
                    AboutBox->ShowBox();
                    break;
            }
            // Compared after each step, so a wrong colour in the middle of a script is not hidden
            // by a correct one at the end.
            EXPECT_EQ(link.GetFont().FontColor, e.colour);
        }
    }
}

TEST(AboutBoxScenario, TheCursorIsTheHandOverEachLinkAndTheArrowElsewhere) {
    RunningProgram run;
    auto& backend = run.backend();
    AboutBox->ShowBox();
    // Links and other controls take turns, so each step has to undo the cursor of the one before.
    // The last step is a link on purpose: the leave after the loop then starts from the hand.
    const struct {
        const char* name;
        ui::Point at;
        ui::Cursor cursor;
    } steps[] = {
        {"picture", kOnPicture, ui::Cursor::crDefault},
        {"e-mail link", Inside(AboutBox->Label1), ui::Cursor::crHandPoint},
        {"location line", Inside(AboutBox->Label7), ui::Cursor::crDefault},
        {"web link", Inside(AboutBox->Label2), ui::Cursor::crHandPoint},
        {"author line", Inside(AboutBox->Label4), ui::Cursor::crDefault},
        {"web link again", Inside(AboutBox->Label2), ui::Cursor::crHandPoint},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        backend.MouseMove(*AboutBox, step.at.x, step.at.y);
        EXPECT_EQ(AboutBox->CursorShown(), step.cursor);
    }
    // Leaving the box from a link: nothing under the mouse, the box's own cursor.
    AboutBox->DispatchMouseLeave();
    EXPECT_EQ(AboutBox->CursorShown(), ui::Cursor::crDefault);
}

TEST(AboutBoxScenario, LeftClickOpensTheLinkWhileItIsStillRed) {
    struct Row {
        const char* name;
        ui::Label TAboutBox::*link;
        bool mail;
        ui::Color afterRelease;
    };
    const Row rows[] = {{"e-mail", &TAboutBox::Label1, true, ui::Color{255, 255, 255}},
                        {"web", &TAboutBox::Label2, false, ui::Color{0, 0, 0}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RunningProgram run;
        auto& backend = run.backend();
        AboutBox->ShowBox();
        ui::Label& link = AboutBox->*row.link;
        // The mail link opens its caption in lower case after "mailto:", while the web link opens
        // its caption exactly as it stands, capitals included.
        const std::string expected = row.mail ? "mailto:" + Lower(link.Caption()) : link.Caption();

        // Look at the link just before its release handler runs.
        std::size_t openedBeforeRelease = 0;
        ui::Color colourBeforeRelease{};
        // Copied before the handler is replaced, so that the wrapper can still call the program's
        // own one. Without that call the release would not set the final colour checked below.
        const ui::MouseEvent release = link.OnMouseUp;
        link.OnMouseUp = [&](ui::MouseButton b, ui::ShiftState s, int32_t x, int32_t y) {
            openedBeforeRelease = backend.OpenedDocuments().size();
            colourBeforeRelease = link.GetFont().FontColor;
            release(b, s, x, y);
        };

        const ui::Point at = Inside(link);
        backend.Click(*AboutBox, at.x, at.y);
        // Compares the whole list, so a link that opened twice, or opened something else as well,
        // fails here.
        EXPECT_EQ(backend.OpenedDocuments(), std::vector<std::string>{expected});
        // The document is already open when the release handler starts, which fixes the order of a
        // click: the press paints the link red, the click opens it, and the release sets the last
        // colour.
        EXPECT_EQ(openedBeforeRelease, 1u);
        EXPECT_EQ(colourBeforeRelease, (ui::Color{255, 0, 0}));
        EXPECT_EQ(link.GetFont().FontColor, row.afterRelease);
        EXPECT_TRUE(AboutBox->Visible());
    }
}

TEST(AboutBoxScenario, OtherButtonsAndReleasesOffTheLinkOpenNothing) {
    RunningProgram run;
    run.OpenFromTray();
    for (ui::Label* link : {&AboutBox->Label1, &AboutBox->Label2}) {
        SCOPED_TRACE(link->Name());
        const ui::Point at = Inside(*link);
        for (ui::MouseButton button : {ui::MouseButton::mbRight, ui::MouseButton::mbMiddle}) {
            run.backend().MouseDown(*AboutBox, button, at.x, at.y);
            run.backend().MouseUp(*AboutBox, button, at.x, at.y);
        }
        // Pressed on the link, released on the picture: no click.
        run.backend().MouseDown(*AboutBox, ui::MouseButton::mbLeft, at.x, at.y);
        // The picture was not pressed, so this must not count as a click on it either: that would
        // close the box and fail the last check of the test.
        run.backend().MouseUp(*AboutBox, ui::MouseButton::mbLeft, kOnPicture.x, kOnPicture.y);
    }
    EXPECT_TRUE(run.backend().OpenedDocuments().empty());
    EXPECT_TRUE(AboutBox->Visible());
}

TEST(AboutBoxPicture, AnUndecodablePictureLeavesTheButtonFaceShowing) {
    // No whole program here: the box is built by hand from a chosen picture and needs only the
    // headless window system. The session is declared before the box, so it also outlives it.
    ui::headless::HeadlessSession session;
    const unsigned char damaged[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0x01};
    // Starts out with a size of its own, so the picture can be empty in the box below only if the
    // failed decoding did not leave the old pixels to be shown.
    ui::Bitmap picture(1, 1, 0x123456);
    ASSERT_FALSE(DecodeJpeg(damaged, sizeof damaged, picture));

    TAboutBox box(picture);
    EXPECT_TRUE(box.Image1.Picture().Empty());
    EXPECT_EQ(box.GetColor(), ui::clBtnFace);
    // The image keeps its full size without a picture, so it still covers the box and can take the
    // click at the end that closes it.
    EXPECT_EQ(box.Image1.Bounds(), (ui::Rect{0, 0, kBoxWidth, kBoxHeight}));

    // The box still works without its picture.
    box.ShowBox();
    EXPECT_TRUE(box.Visible());
    session.Backend().Click(box, kOnPicture.x, kOnPicture.y);
    EXPECT_FALSE(box.Visible());
}

}  // namespace
}  // namespace vemto::testing
