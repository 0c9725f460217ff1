// The settings dialog of the Qt build walked through every control, with the file checked after each
// save; the Windows suite walks the same table.
#include "dialog_steps.h"
#include "harness.h"
#include "vemto_windows.h"

#include <gtest/gtest.h>

namespace e2e::vemto {
namespace {

class DialogWalkE2e : public E2eTest {};

TEST_F(DialogWalkE2e, EveryControlSavesWhatTheRulesSay) {
    StartVemto(StartWith(Settings{}));
    Windows w(*x);
    ASSERT_TRUE(w.Find());
    ASSERT_NE(x->WaitForTrayIcon(), kNoWindow);
    dialog::QtDialogUser user(*x, *vemto);
    dialog::WalkTheDialog(user);
}

}  // namespace
}  // namespace e2e::vemto
