// The magnifiers on a Wayland desktop, measured from outside: mutter, headless, with its rootless
// XWayland and the portal's screen cast (the end-to-end tests' desktop, tests/e2e/harness_wayland.h).
//   - change latency: a window of known pixels under the scale magnifier's patch changes, and the
//     time until the view shows the new pixels enlarged is taken (the view read from the ruler's own
//     window), many times over;
//   - idle cost: with both views shown and nothing changing on the screen, the context switches of
//     all the ruler's threads a second (each one a wake-up).
// Usage: vemto_wayland_measure [--changes N] [--idle SECONDS]
#include "vemto_windows.h"
// After the harness's headers: Xlib's macros would break GoogleTest's.
#include "desktop.h"
#include "harness_wayland.h"

#include <algorithm>
#include <cstdio>
#include <thread>

namespace {

using bench::Percentile;
using e2e::Image;
using Clock = std::chrono::steady_clock;

using e2e::vemto::kMagnifierPatch;
using e2e::vemto::kMagnifierRadius;
using e2e::vemto::kMagnifierView;
constexpr auto kGiveUp = std::chrono::seconds(2);
constexpr auto kSettle = std::chrono::seconds(2);

int Run(int changes, int idleSeconds) {
    e2e::WaylandDesktop desktop(1024, 768);
    Display* dpy = desktop.display();
    e2e::Settings settings;
    settings.restore = std::to_string(int(e2e::vemto::Edge::Up));
    auto program = e2e::StartProgramOnDesktop(desktop.folder(), desktop.SessionEnvironment(), settings.Bytes());
    const Window scale = e2e::WaitForForm(dpy, "Form1");
    if (scale == 0) {
        std::fprintf(stderr, "the ruler did not come up\n%s", desktop.Logs().c_str());
        return 1;
    }
    const e2e::vemto::Magnifiers m = e2e::vemto::MagnifiersOf(e2e::vemto::Edge::Up);
    const e2e::ScreenPoint origin = e2e::OriginOf(dpy, scale);
    const e2e::Rect patch{origin.x - e2e::kClientOffsetX + m.scaleSource.x - kMagnifierRadius,
                          origin.y - e2e::kClientOffsetY + m.scaleSource.y - kMagnifierRadius, kMagnifierPatch,
                          kMagnifierPatch};
    const e2e::Rect view{m.scaleView.x, m.scaleView.y, kMagnifierView, kMagnifierView};
    const Image first = e2e::vemto::Enlarged(e2e::PixelsOf(kMagnifierPatch, kMagnifierPatch, e2e::vemto::FirstPattern));
    const Image second =
        e2e::vemto::Enlarged(e2e::PixelsOf(kMagnifierPatch, kMagnifierPatch, e2e::vemto::SecondPattern));
    e2e::KnownPixels pattern(dpy, patch, e2e::vemto::FirstPattern);
    if (!e2e::WaitUntil([&] { return e2e::WindowImage(dpy, scale, view) == first; }, kGiveUp * 5)) {
        std::fprintf(stderr, "the view never showed the patch\n%s", desktop.Logs().c_str());
        return 1;
    }

    std::vector<double> latencies;
    int missed = 0;
    for (int i = 0; i < changes; ++i) {
        const bool toSecond = i % 2 == 0;
        pattern.SetPattern(toSecond ? e2e::vemto::SecondPattern : e2e::vemto::FirstPattern);
        const auto start = Clock::now();
        const Image& want = toSecond ? second : first;
        bool shown = false;
        while (!(shown = e2e::WindowImage(dpy, scale, view) == want) && Clock::now() - start < kGiveUp) {
        }
        if (!shown) {
            ++missed;
            continue;
        }
        latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }

    std::this_thread::sleep_for(kSettle);
    const long before = bench::ContextSwitches(program->pid());
    const auto idleStart = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
    const double elapsed = std::chrono::duration<double>(Clock::now() - idleStart).count();
    const double wakeups = double(bench::ContextSwitches(program->pid()) - before) / elapsed;

    std::printf("| What | Target | Measured |\n|---|---|---|\n");
    std::printf(
        "| A change under a magnifier shows in its view | ≤ 100 ms median | median %.1f ms, 95 %% within %.1f ms, "
        "%d of %d changes not shown within 2 s |\n",
        Percentile(latencies, 0.5), Percentile(latencies, 0.95), missed, changes);
    std::printf("| Idle, both views shown, still screen: ruler's wake-ups | ≤ 1 a second | %.2f a second over %d s |\n",
                wakeups, idleSeconds);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int changes = 100;
    int idle = 10;
    if (!bench::ReadOptions(argc, argv, [&](const std::string& name, const std::string& value) {
            if (name == "--changes") changes = std::stoi(value);
            else if (name == "--idle") idle = std::stoi(value);
            else return false;
            return true;
        })) {
        std::fprintf(stderr, "usage: vemto_wayland_measure [--changes N] [--idle SECONDS]\n");
        return 2;
    }
    try {
        return Run(changes, idle);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vemto_wayland_measure: %s\n", e.what());
        return 1;
    }
}
