// Every delay the window rules wait on, in one place. Each was set from what the window managers
// the program runs under were seen to do; changing one changes how the program behaves under them.
#pragma once

#include <chrono>

namespace ui::timing {

using std::chrono::milliseconds;

// After an activation, how long a manager that focuses each window as it maps it (fluxbox) may
// still hand the focus to another of the program's windows mapped with the chosen one. Within this
// time of the activation and of the focused window's map, the program asks again; once it is past,
// the server is asked once where the focus ended.
inline constexpr milliseconds kActivationSettles{250};
// How many times one activation is asked again. A manager that keeps moving the focus elsewhere
// would otherwise be argued with for ever.
inline constexpr int kMaximumReactivations = 3;
// How long a popup menu waits for the focus of an activation asked just before it (the tray menu
// activates the scale first): a popup closes when the focus moves, so it opens once the focus has
// arrived, or after this time at the latest.
inline constexpr milliseconds kMenuFocusWait{300};
// How long after a window is mapped the manager's placing of it is still taken for the placing at
// map (and the window's real place is checked once it is over).
inline constexpr milliseconds kPlacementGrace{500};
// A move not reported back within this time never will be (a manager that answered a move and a
// resize together with one report of its own).
inline constexpr milliseconds kAnswerTime{1000};
// How long the reports on a window must have been quiet, with a move still unanswered after an
// echo, before the window system is asked where the window stands. A manager answers within a few
// milliseconds on a quiet machine; read too early on a busy one, the place read is the one before
// the move, and the move's late answer is then followed as the manager's own (the pair stays
// together either way). Well below the second a user waits before the next look.
inline constexpr milliseconds kUnansweredMoveCheck{400};
// Timers asked for 1 ms are serviced every 15 ms at the fastest. The display shows at most about
// 60 frames a second, so a magnifier refreshed faster than that shows nothing more, while two
// windows ticking every millisecond would keep a good part of a core busy all day. 15 ms keeps
// both views above 60 refreshes a second with some margin for the timer's own slack.
inline constexpr milliseconds kMinimumTimerPeriod{15};

}  // namespace ui::timing
