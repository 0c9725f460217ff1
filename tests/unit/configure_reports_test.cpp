// Which of the window system's reports on a window's place tell where it is on the screen: stories
// of the reports the X server and the window managers were seen to send.
#include "platform/configure_reports.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using ui::ConfigureReports;
using ui::Point;
using ui::WindowId;

constexpr WindowId kSlider = 31;
constexpr WindowId kScale = 32;
constexpr WindowId kFrame = 900;
constexpr WindowId kRoot = 1;

struct Step {
    enum Kind {
        IntoFrame,     // a manager puts `window` into its frame
        OutOfFrame,    // `window` goes back under the root (its manager ended, or it was withdrawn)
        ServerReport,  // the server reports `window` at `at`
        SentReport,    // the manager reports `window` at `at`
    } kind;
    WindowId window;
    Point at{};
    bool counts = false;  // the report tells the window's place on the screen
};

struct Story {
    std::string name;
    std::vector<Step> steps;
};

TEST(ConfigureReports, StoriesOfReports) {
    const std::vector<Story> stories = {
        {"no manager: the server's reports of new places count",
         {{Step::ServerReport, kSlider, {10, 10}, true}, {Step::ServerReport, kSlider, {20, 10}, true}}},
        {"the server reports a raise at the place the window already had: no move (a late one would undo the "
         "program's next move)",
         {{Step::ServerReport, kSlider, {10, 10}, true}, {Step::ServerReport, kSlider, {10, 10}, false}}},
        {"a window's same-place report says nothing of another window's",
         {{Step::ServerReport, kSlider, {10, 10}, true}, {Step::ServerReport, kScale, {10, 10}, true}}},
        {"back at an earlier place after a move: that counts",
         {{Step::ServerReport, kSlider, {10, 10}, true},
          {Step::ServerReport, kSlider, {20, 10}, true},
          {Step::ServerReport, kSlider, {10, 10}, true}}},
        {"inside a manager's frame the server reports the place in the frame: it does not count",
         {{Step::IntoFrame, kSlider}, {Step::ServerReport, kSlider, {0, 0}, false}}},
        {"the manager's own reports count, inside its frame too",
         {{Step::IntoFrame, kSlider}, {Step::SentReport, kSlider, {44, 63}, true}}},
        {"a manager holding a move back reports the same place again each time: each report counts",
         {{Step::SentReport, kSlider, {780, 867}, true}, {Step::SentReport, kSlider, {780, 867}, true}}},
        {"out of the frame again, the server's reports count again",
         {{Step::IntoFrame, kSlider}, {Step::OutOfFrame, kSlider}, {Step::ServerReport, kSlider, {5, 5}, true}}},
        {"after a reparent the server's first report counts even at the place it reported before",
         {{Step::ServerReport, kSlider, {10, 10}, true},
          {Step::IntoFrame, kSlider},
          {Step::OutOfFrame, kSlider},
          {Step::ServerReport, kSlider, {10, 10}, true}}},
    };
    for (const Story& story : stories) {
        SCOPED_TRACE(story.name);
        ConfigureReports reports;
        int index = 0;
        for (const Step& step : story.steps) {
            SCOPED_TRACE("step " + std::to_string(index++));
            switch (step.kind) {
                case Step::IntoFrame: reports.Reparented(step.window, kFrame, false); break;
                case Step::OutOfFrame: reports.Reparented(step.window, kRoot, true); break;
                case Step::ServerReport:
                case Step::SentReport: {
                    const std::optional<Point> place =
                        reports.Configured(step.window, step.at, step.kind == Step::SentReport);
                    EXPECT_EQ(place.has_value(), step.counts);
                    if (place && step.counts) {
                        EXPECT_EQ(*place, step.at);
                    }
                    break;
                }
            }
        }
    }
}

}  // namespace
