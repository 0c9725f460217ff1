// One magnifier tick on a real X server, through the real backend: the program starts as it does
// for a user (both windows shown), and once its windows are up the benchmarks run inside its own
// message loop, calling the ticks the timers call. Needs $DISPLAY (scripts/bench.sh starts an Xvfb).
//
// "still screen": nothing on the screen changes, which is how a ruler spends most of its day.
// "changing screen": before every tick this program draws a new colour over the scale magnifier's
// source patch through an X connection of its own, so every tick must fetch the patch from the
// server and repaint the view; the time includes that drawing and its round trip.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "app/program.h"
#include "app/shared_state.h"
#include "platform/application.h"
#include "platform/native_backend.h"
#include "platform/system.h"
#include "platform/timer.h"
#include "scale/Vemto.h"
#include "scale/magnifier_rules.h"
#include "slider/Unit2.h"

// Last: Xlib's macros (None, Bool, Status) would break the program's own headers.
#include <X11/Xlib.h>

namespace {

void BM_X11MagnifierTickStillScreen(benchmark::State& state) {
    for (auto _ : state) vemto::Form1->ScaleMagnifier();
}
BENCHMARK(BM_X11MagnifierTickStillScreen);

void BM_X11MagnifierTickChangingScreen(benchmark::State& state) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        state.SkipWithError("no display");
        return;
    }
    const auto placement = vemto::ScaleMagnifierPlacement(vemto::CurrentOrientation);
    const ui::Point centre =
        vemto::KeepPatchOnScreen({vemto::Form1->Left() + placement.source.x, vemto::Form1->Top() + placement.source.y},
                                 vemto::MagnifierRadius, ui::Screen.DesktopRect());
    const Window root = DefaultRootWindow(display);
    XGCValues values{};
    values.subwindow_mode = IncludeInferiors;
    GC gc = XCreateGC(display, root, GCSubwindowMode, &values);
    unsigned long colour = 0x123456;
    for (auto _ : state) {
        colour = (colour * 1103515245u + 12345u) & 0xFFFFFFu;
        XSetForeground(display, gc, colour);
        XFillRectangle(display, root, gc, centre.x - 5, centre.y - 5, 10, 10);
        XSync(display, False);
        vemto::Form1->ScaleMagnifier();
    }
    XFreeGC(display, gc);
    XCloseDisplay(display);
}
BENCHMARK(BM_X11MagnifierTickChangingScreen);

// The drawing of the changing-screen case alone, to subtract from it.
void BM_X11DrawOnScreenOnly(benchmark::State& state) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        state.SkipWithError("no display");
        return;
    }
    const Window root = DefaultRootWindow(display);
    XGCValues values{};
    values.subwindow_mode = IncludeInferiors;
    GC gc = XCreateGC(display, root, GCSubwindowMode, &values);
    unsigned long colour = 0x123456;
    for (auto _ : state) {
        colour = (colour * 1103515245u + 12345u) & 0xFFFFFFu;
        XSetForeground(display, gc, colour);
        XFillRectangle(display, root, gc, 900, 700, 10, 10);
        XSync(display, False);
    }
    XFreeGC(display, gc);
    XCloseDisplay(display);
}
BENCHMARK(BM_X11DrawOnScreenOnly);

// Whole ticks of both windows as their timers run them, with no drag on.
void BM_X11ScaleWindowTick(benchmark::State& state) {
    for (auto _ : state) vemto::Form1->Timer1Timer();
}
BENCHMARK(BM_X11ScaleWindowTick);

void BM_X11SliderWindowTick(benchmark::State& state) {
    for (auto _ : state) vemto::Form2->Timer1Timer();
}
BENCHMARK(BM_X11SliderWindowTick);

// What FollowCursor adds during a drag: one cursor query of the window system.
void BM_X11CursorQuery(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ui::winapi::GetCursorPos());
}
BENCHMARK(BM_X11CursorQuery);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (XOpenDisplay(nullptr) == nullptr) {
        std::fprintf(stderr, "vemto_bench_x11: no X display; set DISPLAY (scripts/bench.sh starts Xvfb)\n");
        return 1;
    }
    std::unique_ptr<ui::Backend> backend = ui::CreateNativeBackend(argc, argv);
    ui::SetCurrentBackend(backend.get());
    {
        ui::TApplication application;
        ui::Application = &application;
        // The program's own start, as RunProgram does it, with one more timer: once the windows are
        // up, it runs the benchmarks inside the message loop and ends the program.
        vemto::CreateProgramWindows();
        {
            ui::Timer start(vemto::Form1);
            start.SetInterval(1000);
            start.OnTimer = [&start] {
                start.SetEnabled(false);
                benchmark::RunSpecifiedBenchmarks();
                ui::Application->Terminate();
            };
            application.Run();
        }
        application.DestroyForms();
        ui::Application = nullptr;
    }
    ui::SetCurrentBackend(nullptr);
    benchmark::Shutdown();
    return 0;
}
