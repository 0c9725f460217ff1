// The handlers' Windows-named system calls, read by the neutral backend: the tray record and the
// version report.
#include <gtest/gtest.h>

#include <string>

#include "platform/form.h"
#include "platform/headless/headless_backend.h"
#include "platform/system.h"

namespace {

class SystemNames : public ::testing::Test {
protected:
    ui::headless::HeadlessBackend& backend() { return session_.Backend(); }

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

    ui::headless::HeadlessSession session_;
    ui::Form owner_{"Owner"};
    ui::Bitmap picture_{16, 16};
};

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
        if (!c.shown) continue;
        EXPECT_EQ(tray.icon.owner, &owner_);
        EXPECT_EQ(tray.icon.id, 7u);
        EXPECT_EQ(tray.icon.callbackMessage, c.message);
        EXPECT_EQ(tray.icon.picture, c.picture ? &picture_ : nullptr);
        EXPECT_EQ(tray.icon.tip, c.tip);
        EXPECT_TRUE(ui::winapi::Shell_NotifyIcon(ui::winapi::NIM_DELETE, Record(88, 0)));
        EXPECT_FALSE(backend().Tray().present);
    }
}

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
    EXPECT_TRUE(backend().Tray().present);
    EXPECT_TRUE(ui::winapi::Shell_NotifyIcon(ui::winapi::NIM_DELETE, Record(88, 0)));
    EXPECT_FALSE(backend().Tray().present);
}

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
    const Case cases[] = {
        {{ui::OsFamily::WindowsNt, 5, 1, 2600}, 2},
        {{ui::OsFamily::Windows9x, 4, 10, 2222}, 1},
        {{ui::OsFamily::Other, 6, 8, 0}, 0},
    };
    for (const Case& c : cases) {
        backend().SetVersion(c.version);
        ui::winapi::OSVERSIONINFO info;
        info.dwPlatformId = 99;
        ui::winapi::GetVersionEx(info);
        EXPECT_EQ(info.dwPlatformId, c.platformId);
        EXPECT_EQ(info.dwMajorVersion, c.version.major);
        EXPECT_EQ(info.dwMinorVersion, c.version.minor);
        EXPECT_EQ(info.dwBuildNumber, c.version.build);
    }
}

}  // namespace
