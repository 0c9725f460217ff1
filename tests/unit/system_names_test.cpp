// The handlers' Windows-named system calls, read by the neutral backend: the tray record, the
// version report and what the shell is asked to open.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/form.h"
#include "platform/headless/headless_backend.h"
#include "platform/system.h"
#include "temp_folder.h"

namespace {

// The test framework builds a new fixture for each test, so an icon or opened document from one
// test is not seen by the next.
class SystemNames : public ::testing::Test {
protected:
    ui::headless::HeadlessBackend& backend() { return session_.Backend(); }

    // Fills in every field whatever the flags say. A field whose flag is missing therefore still
    // holds a real value, and the tests can tell whether the backend wrongly took it over. The
    // callback message is 1024 + 3 = 1027. The record points at the fixture's own form and bitmap.
    ui::winapi::NOTIFYICONDATA Record(uint32_t size, uint32_t flags) {
        ui::winapi::NOTIFYICONDATA data;
        data.cbSize = size;
        data.hWnd = &owner_;
        data.uID = 7;
        data.uFlags = flags;
        data.uCallbackMessage = ui::winapi::WM_USER + 3;
        data.hIcon = &picture_;
        data.szTip = "tip";
        return data;
    }

    // Members are built in this order and destroyed in reverse, so the session exists before the
    // form and the bitmap are made and outlasts them both.
    ui::headless::HeadlessSession session_;
    ui::Form owner_{"Owner"};
    ui::Bitmap picture_{16, 16};
};

// Runs add, inspect and delete for each combination of size and flags. With NIF_TIP alone, for
// example, the tip arrives as "tip" while the message reads 0 and the picture is null, although
// the record carried both.
TEST_F(SystemNames, TheTrayRecordGivesWhatItsFlagsNameAndOnlyInItsFirstForm) {
    struct Case {
        uint32_t size;
        uint32_t flags;
        bool shown;
        uint32_t message;
        bool picture;
        std::string tip;
    };
    const uint32_t all = ui::winapi::NIF_MESSAGE | ui::winapi::NIF_ICON | ui::winapi::NIF_TIP;
    const Case cases[] = {
        {88, all, true, 1027, true, "tip"},
        {88, ui::winapi::NIF_TIP, true, 0, false, "tip"},
        {88, ui::winapi::NIF_MESSAGE | ui::winapi::NIF_ICON, true, 1027, true, ""},
        {88, 0, true, 0, false, ""},
        {0, all, false, 0, false, ""},
        {504, all, false, 0, false, ""},  // a later form of the record
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.size) + ", flags " + std::to_string(c.flags));
        EXPECT_EQ(ui::winapi::Shell_NotifyIcon(ui::winapi::NIM_ADD, Record(c.size, c.flags)), c.shown);
        const ui::headless::TrayState& tray = backend().Tray();
        ASSERT_EQ(tray.present, c.shown);
        // A refused record leaves no icon to inspect or delete, so the rest of the loop applies to
        // accepted ones.
        if (!c.shown) continue;
        EXPECT_EQ(tray.icon.owner, &owner_);
        EXPECT_EQ(tray.icon.id, 7u);
        EXPECT_EQ(tray.icon.callbackMessage, c.message);
        EXPECT_EQ(tray.icon.picture, c.picture ? &picture_ : nullptr);
        EXPECT_EQ(tray.icon.tip, c.tip);
        // Flags of 0 are enough here, as deletion goes by owner and id. Removing the icon also
        // gives the next case an empty tray, which the refused sizes depend on when they expect no
        // icon present.
        EXPECT_TRUE(ui::winapi::Shell_NotifyIcon(ui::winapi::NIM_DELETE, Record(88, 0)));
        EXPECT_FALSE(backend().Tray().present);
    }
}

// The first two refused deletions differ from the right one in a single field: id 8 instead of 7,
// then another owner. The third has the right owner and id but a size of 40, so the size is
// checked on deletion too.
TEST_F(SystemNames, OnlyTheIconsOwnerAndIdRemoveIt) {
    ASSERT_TRUE(ui::winapi::Shell_NotifyIcon(ui::winapi::NIM_ADD, Record(88, ui::winapi::NIF_TIP)));
    ui::winapi::NOTIFYICONDATA other = Record(88, 0);
    other.uID = 8;
    EXPECT_FALSE(ui::winapi::Shell_NotifyIcon(ui::winapi::NIM_DELETE, other));
    ui::Form stranger("Stranger");
    other = Record(88, 0);
    other.hWnd = &stranger;
    EXPECT_FALSE(ui::winapi::Shell_NotifyIcon(ui::winapi::NIM_DELETE, other));
    EXPECT_FALSE(ui::winapi::Shell_NotifyIcon(ui::winapi::NIM_DELETE, Record(40, 0)));
    // Looked at after all three refusals, so a call that returned false but removed the icon
    // anyway would be caught.
    EXPECT_TRUE(backend().Tray().present);
    EXPECT_TRUE(ui::winapi::Shell_NotifyIcon(ui::winapi::NIM_DELETE, Record(88, 0)));
    EXPECT_FALSE(backend().Tray().present);
}

// The icon's id travels in WParam and the mouse message in LParam, which lets one handler tell
// both the icon and the button. Msg is the number the icon was registered with, here 1027.
TEST_F(SystemNames, AClickOnTheIconIsItsCallbackMessageWithTheButtonsRelease) {
    const ui::TrayIcon icon{&owner_, 7, 1027, nullptr, ""};
    struct Case {
        ui::MouseButton button;
        intptr_t mouse;  // WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP
    };
    for (const Case& c : {Case{ui::MouseButton::mbLeft, 0x202}, Case{ui::MouseButton::mbRight, 0x205},
                          Case{ui::MouseButton::mbMiddle, 0x208}}) {
        const ui::Message m = ui::TrayClickMessage(icon, c.button);
        EXPECT_EQ(m.Msg, 1027u);
        EXPECT_EQ(m.WParam, 7u);
        EXPECT_EQ(m.LParam, c.mouse);
    }
}

TEST_F(SystemNames, TheVersionReportNamesThePlatformByItsNumber) {
    struct Case {
        ui::OsVersion version;
        uint32_t platformId;
    };
    // The family alone decides the platform id: 2 for NT, 1 for the 9x line, 0 for others. The
    // version numbers pass through unchanged even for the last, which still reports 6.8.
    const Case cases[] = {
        {{ui::OsFamily::WindowsNt, 5, 1, 2600}, 2},
        {{ui::OsFamily::Windows9x, 4, 10, 2222}, 1},
        {{ui::OsFamily::Other, 6, 8, 0}, 0},
    };
    for (const Case& c : cases) {
        backend().SetVersion(c.version);
        ui::winapi::OSVERSIONINFO info;
        // Preset to a value no case expects, so a call that left the field untouched would fail,
        // including where the right answer is 0.
        info.dwPlatformId = 99;
        ui::winapi::GetVersionEx(info);
        EXPECT_EQ(info.dwPlatformId, c.platformId);
        EXPECT_EQ(info.dwMajorVersion, c.version.major);
        EXPECT_EQ(info.dwMinorVersion, c.version.minor);
        EXPECT_EQ(info.dwBuildNumber, c.version.build);
    }
}

// A target with a URL scheme (a letter, then letters, "+", "-" or ".", then a colon) is a link and
// goes to the shell as it is, existing or not. Anything else is a file, opened only when it exists:
// a single letter before the colon is a drive, not a scheme.
TEST_F(SystemNames, TheShellOpensLinksAsGivenAndFilesOnlyWhenTheyExist) {
    const vemto::testing::TempFolder folder;
    const std::string page = folder / "x:page.html";  // a colon inside a path makes no scheme
    // The temporary stream is closed at the end of this statement, so the file exists on disk
    // before any case asks for it.
    std::ofstream(page) << "<html></html>";
    struct Case {
        std::string target;
        bool opens;
    };
    // The refusals probe the scheme rule at its edges: "c:" has one letter, "1ab:x" and "+ab:x" do
    // not start with a letter, although "+" is accepted further on in "svn+ssh". Being no links,
    // they are looked up as files and not found. The empty target is neither a link nor an
    // existing file.
    const Case cases[] = {
        {"https://example.org/vemto", true},
        {"mailto:someone@example.org", true},
        {"svn+ssh://host/repo", true},
        {"view-source:x", true},
        {page, true},
        {R"(C:\no\such\page.html)", false},
        {"c:", false},
        {"1ab:x", false},
        {"+ab:x", false},
        {folder / "missing.html", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // The backend keeps its list across the cases, so each one is judged by growth: by one
        // when opened, by none when refused.
        const std::size_t before = backend().OpenedDocuments().size();
        EXPECT_EQ(ui::winapi::ShellExecute(nullptr, nullptr, c.target, nullptr, nullptr, ui::winapi::SW_SHOWNORMAL),
                  c.opens);
        const std::vector<std::string>& opened = backend().OpenedDocuments();
        if (!c.opens) {
            EXPECT_EQ(opened.size(), before);
            continue;
        }
        // Must hold before back() is read, which is undefined on an empty vector; a failed ASSERT
        // leaves the test at once.
        ASSERT_EQ(opened.size(), before + 1);
        EXPECT_EQ(opened.back(), c.target);
    }
}

}  // namespace
