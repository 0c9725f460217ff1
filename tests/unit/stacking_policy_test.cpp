// Keeping the stay-on-top windows above the program's ordinary one: stories of the restacks asked
// under each kind of window manager, and without one.
#include "platform/stacking_policy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using ui::kNoWindow;
using ui::StackingPolicy;
using ui::WindowId;
using How = StackingPolicy::How;

constexpr WindowId kScale = 21;   // the ordinary window
constexpr WindowId kSlider = 22;  // stay-on-top
constexpr WindowId kAbout = 23;   // stay-on-top

// The window system as a story sets it. Counts the questions that cost a round trip.
struct FakeServer final : StackingPolicy::Server {
    bool manager = true;
    bool restacks = true;  // the manager takes _NET_RESTACK_WINDOW (openbox, icewm, fluxbox; not xfwm4)
    bool layers = true;    // the manager keeps windows above on request (every one here but i3)
    WindowId focus = kNoWindow;
    std::set<WindowId> belowOrdinary;  // the stay-on-top windows the ordinary one covers
    int supportQuestions = 0;
    bool ManagerRunning() override { return manager; }
    bool HoldsFocus(WindowId window) override { return focus == window; }
    bool LiesBelow(WindowId window, WindowId other) override {
        EXPECT_EQ(other, kScale);
        return belowOrdinary.contains(window);
    }
    bool ManagerRestacks() override {
        ++supportQuestions;
        return restacks;
    }
    bool ManagerHasLayers() override {
        ++supportQuestions;
        return layers;
    }
};

struct Story {
    std::string name;
    FakeServer server;
    std::vector<StackingPolicy::Shown> shown;
    How how;
    std::vector<WindowId> windows;  // bottom first
};

FakeServer Manager(bool restacks, std::set<WindowId> below, WindowId focus = kNoWindow, bool layers = true) {
    FakeServer server;
    server.restacks = restacks;
    server.layers = layers;
    server.belowOrdinary = std::move(below);
    server.focus = focus;
    return server;
}

FakeServer NoManager(WindowId focus) {
    FakeServer server;
    server.manager = false;
    server.focus = focus;
    return server;
}

TEST(StackingPolicy, StoriesOfRestacks) {
    const std::vector<StackingPolicy::Shown> scaleSliderAbout = {{kScale, false}, {kSlider, true}, {kAbout, true}};
    std::vector<Story> stories = {
        {"openbox raised the activated scale over the slider: the slider goes back over it by a restack request",
         Manager(true, {kSlider}),
         scaleSliderAbout,
         How::RestackRequest,
         {kSlider}},
        {"xfwm4 lacks _NET_RESTACK_WINDOW: the ICCCM restack, which it carries out without focusing",
         Manager(false, {kSlider}),
         scaleSliderAbout,
         How::ConfigureRequest,
         {kSlider}},
        {"i3 has neither the restack request nor layers, and takes the ICCCM request as one to focus the "
         "slider: its frame goes over the scale's instead",
         Manager(false, {kSlider}, kNoWindow, false),
         scaleSliderAbout,
         How::FrameRequest,
         {kSlider}},
        {"a stay-on-top window already above the scale is left alone (a raise could move the focus)",
         Manager(true, {}),
         scaleSliderAbout,
         How::Nothing,
         {}},
        {"two stay-on-top windows under the scale go up in the program's order, each above the one before",
         Manager(true, {kSlider, kAbout}),
         scaleSliderAbout,
         How::RestackRequest,
         {kSlider, kAbout}},
        {"the focused stay-on-top window goes up last, so it ends on top",
         Manager(true, {kSlider, kAbout}, kSlider),
         scaleSliderAbout,
         How::RestackRequest,
         {kAbout, kSlider}},
        {"no ordinary window shown: nothing for the stay-on-top windows to be kept above",
         Manager(true, {kSlider}),
         {{kSlider, true}, {kAbout, true}},
         How::Nothing,
         {}},
        {"no stay-on-top window shown: nothing to do", Manager(true, {}), {{kScale, false}}, How::Nothing, {}},
        {"no manager: a focus change handled late after another program took the focus must raise nothing, so "
         "the raise goes with a focus check under the grab",
         NoManager(kNoWindow),
         scaleSliderAbout,
         How::RaiseIfFocusIsOurs,
         {kSlider, kAbout}},
        {"no manager, the focus nowhere (a manager that ended took it along): the raise names the scale, for "
         "the stay-on-top windows below it to go just above it",
         NoManager(kNoWindow),
         {{kSlider, true}, {kScale, false}},
         How::RaiseIfFocusIsOurs,
         {kSlider}},
        {"no manager: the focused stay-on-top window is raised last",
         NoManager(kSlider),
         scaleSliderAbout,
         How::RaiseIfFocusIsOurs,
         {kAbout, kSlider}},
        {"no manager and no ordinary window: the stay-on-top windows are still raised",
         NoManager(kAbout),
         {{kSlider, true}, {kAbout, true}},
         How::RaiseIfFocusIsOurs,
         {kSlider, kAbout}},
    };
    for (Story& story : stories) {
        SCOPED_TRACE(story.name);
        const StackingPolicy::Plan plan = StackingPolicy::Restack(story.shown, story.server);
        EXPECT_EQ(plan.how, story.how);
        if (story.how == How::Nothing) continue;
        EXPECT_EQ(plan.windows, story.windows);
        const bool scaleShown = std::any_of(story.shown.begin(), story.shown.end(),
                                            [](const StackingPolicy::Shown& s) { return s.window == kScale; });
        EXPECT_EQ(plan.ordinary, scaleShown ? kScale : kNoWindow);
    }
}

// Asking the manager what it supports is a round trip, and restacks run on every focus change.
TEST(StackingPolicy, AsksWhatTheManagerSupportsOnlyWhenAWindowMustGoUp) {
    const std::vector<StackingPolicy::Shown> shown = {{kScale, false}, {kSlider, true}, {kAbout, true}};
    const struct {
        std::set<WindowId> below;
        int questions;
        bool restacks;
    } cases[] = {
        {{}, 0, true}, {{kSlider}, 1, true}, {{kSlider, kAbout}, 1, true}, {{}, 0, false}, {{kSlider}, 2, false}};
    for (const auto& c : cases) {
        FakeServer server = Manager(c.restacks, c.below);
        StackingPolicy::Restack(shown, server);
        EXPECT_EQ(server.supportQuestions, c.questions) << c.below.size() << " windows below the scale";
    }
}

}  // namespace
