// A screen that cannot be read: the view shows what the reader says keeps it from the screen, or
// nothing new when the reader says nothing (as without any screen context).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/system.h"
#include "program_fixture.h"

namespace {

using vemto::Form1;
using vemto::testing::ProgramFixture;
using vemto::testing::SettingsBytes;

constexpr int32_t kView = 60;

class UnreadableScreen final : public ui::ScreenContext {
public:
    explicit UnreadableScreen(const uint32_t* notice) : notice_(notice) {}
    bool Read(int32_t, int32_t, int32_t, int32_t, uint32_t*) override { return false; }
    const uint32_t* Notice(int32_t width, int32_t height) override {
        return width == kView && height == kView ? notice_ : nullptr;
    }

private:
    const uint32_t* notice_;
};

TEST(ScreenNotice, AnUnreadableScreenShowsItsNoticeInTheViewOrNothing) {
    ProgramFixture program;
    program.WriteSettings(SettingsBytes({.restore = "1"}));
    program.Start();
    std::vector<uint32_t> notice(std::size_t(kView) * kView);
    for (std::size_t i = 0; i < notice.size(); ++i) notice[i] = uint32_t(i * 2654435761u) & 0x00FFFFFFu;
    UnreadableScreen telling(notice.data());
    UnreadableScreen silent(nullptr);
    // Places inside the client area where nothing else draws.
    const ui::Point told{200, 2};
    const ui::Point quiet{300, 2};

    EXPECT_FALSE(
        ui::winapi::StretchBlt(*Form1, told.x, told.y, kView, kView, &telling, 0, 0, 20, 20, ui::winapi::SRCCOPY));
    const auto* drawn = program.Backend().Drawn(*Form1, told.x, told.y);
    ASSERT_NE(drawn, nullptr) << "the notice was not drawn";
    ASSERT_EQ(drawn->pixels.Width(), kView);
    EXPECT_EQ(std::vector<uint32_t>(drawn->pixels.Data(), drawn->pixels.Data() + notice.size()), notice);

    EXPECT_FALSE(
        ui::winapi::StretchBlt(*Form1, quiet.x, quiet.y, kView, kView, &silent, 0, 0, 20, 20, ui::winapi::SRCCOPY));
    EXPECT_EQ(program.Backend().Drawn(*Form1, quiet.x, quiet.y), nullptr);
}

}  // namespace
