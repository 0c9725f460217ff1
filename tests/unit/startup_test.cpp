// Starting the program: the default file, the start orientation, the windows' layout and the tray.
#include <gtest/gtest.h>

#include "program_fixture.h"

namespace vemto::testing {
namespace {

const std::string kDefaultFile = SettingsBytes({});

TEST(Startup, WithoutSettingsFileCreatesDefaultFileAndLaysOutEdgeUp) {
    ProgramFixture program;
    program.Start();

    ASSERT_TRUE(program.ReadSettings().has_value());
    EXPECT_EQ(*program.ReadSettings(), kDefaultFile);
    EXPECT_EQ(program.ReadSettings()->size(), 57u);
    EXPECT_TRUE(program.Backend().Messages().empty());

    EXPECT_EQ(CurrentOrientation, EdgeUp);
    EXPECT_EQ(PreviousOrientation, EdgeUp);
    EXPECT_EQ(Form1->ClientWidth(), 500);
    EXPECT_EQ(Form1->ClientHeight(), 131);
    EXPECT_EQ(Form1->Height(), 158);
    EXPECT_EQ(Form2->Left(), Form1->Left() + 75);
    EXPECT_EQ(Form2->Top(), Form1->Top() - 10);
    EXPECT_TRUE(Form1->Visible());
    EXPECT_TRUE(Form2->Visible());
    EXPECT_FALSE(Form3->Visible());
    EXPECT_FALSE(AboutBox->Visible());
    EXPECT_EQ(FastStepPixels, 5);
    EXPECT_TRUE(Form1->Image1.Visible());
    EXPECT_FALSE(Form1->Image5.Visible());
}

TEST(Startup, TrayIconRegisteredWithTipAndRemovedAtTheEnd) {
    ProgramFixture program;
    program.Start();
    const auto& tray = program.Backend().Tray();
    ASSERT_TRUE(tray.present);
    // Shown at all only from the record's 88-byte form; message, icon and tip all given.
    EXPECT_EQ(tray.icon.tip, "Вемто ");
    EXPECT_EQ(tray.icon.id, 1u);
    EXPECT_EQ(tray.icon.picture, &ui::Application->Icon());
    EXPECT_EQ(tray.icon.callbackMessage, 1024u);
    EXPECT_EQ(tray.icon.owner, Form1);

    Form2->Close();  // closing the slider window ends the program
    EXPECT_TRUE(program.Backend().LoopQuit());
    program.EndMessageLoop();
    EXPECT_FALSE(program.Backend().Tray().present);
}

}  // namespace
}  // namespace vemto::testing
