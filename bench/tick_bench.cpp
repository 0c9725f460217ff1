// The work both windows do on every timer tick, all day long, on the in-memory backend: one magnifier
// tick (screen read, enlargement, drawing into the view), the reading in both units, the drag's
// FollowCursor and the keyboard's ClampToScreen. The whole program runs as it does for a user, from
// a folder of its own; the numbers are what the program's own code costs, without a window system.
// (The same magnifier tick on a real X server is measured by vemto_bench_x11.)
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "app/program.h"
#include "app/shared_state.h"
#include "platform/headless/headless_backend.h"
#include "scale/Vemto.h"
#include "scale/magnifier_rules.h"
#include "scale/magnifier_tick.h"
#include "settings/settings_file.h"
#include "slider/Unit2.h"

namespace {

// The program started on the headless backend, with the settings file given (or none), in a temporary
// folder that goes away with it.
class RunningProgram {
public:
    explicit RunningProgram(const std::string& settings = {}) {
        std::random_device random;
        folder_ = std::filesystem::temp_directory_path() / ("vemto-bench-" + std::to_string(random()));
        std::filesystem::create_directories(folder_);
        if (!settings.empty()) std::ofstream(folder_ / "Vemto.opt", std::ios::binary) << settings;
        Backend().SetExecutablePath((folder_ / "Vemto").string());
        // Something to look at under the magnifiers: a screen of varied pixels.
        ui::Bitmap& screen = Backend().ScreenPixels();
        screen = ui::Bitmap(1024, 768);
        for (int32_t y = 0; y < 768; ++y)
            for (int32_t x = 0; x < 1024; ++x)
                screen.Data()[y * 1024 + x] = uint32_t(x * 2654435761u ^ y * 40503u) & 0xFFFFFFu;
        vemto::RunProgram();
    }
    ~RunningProgram() {
        session_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    ui::headless::HeadlessBackend& Backend() { return session_->Backend(); }

private:
    std::filesystem::path folder_;
    std::unique_ptr<ui::headless::HeadlessSession> session_ = std::make_unique<ui::headless::HeadlessSession>();
};

std::string SettingsWithUnits(const char* units) {
    return std::string("S11)0\r\nS12)0\r\nS13)0\r\nS14)10\r\nS21)") + units + "\r\nS22)28\r\nS31)0\r\nS32)0\r\n";
}

// One magnifier tick of the scale window: read the 20 x 20 patch, enlarge it to 60 x 60, draw it.
void BM_MagnifierTick(benchmark::State& state) {
    RunningProgram program;
    for (auto _ : state) vemto::Form1->ScaleMagnifier();
    state.SetLabel("headless: read + enlarge + draw");
}
BENCHMARK(BM_MagnifierTick);

// The same tick where the patch lies partly off the screen, so the source point is moved back on it.
void BM_MagnifierTickAtScreenCorner(benchmark::State& state) {
    RunningProgram program;
    vemto::Form1->SetLeft(-200);
    vemto::Form1->SetTop(-200);
    for (auto _ : state) vemto::Form1->ScaleMagnifier();
}
BENCHMARK(BM_MagnifierTickAtScreenCorner);

// The reading with the slider standing still: the texts are formed, the labels keep theirs.
void BM_ReadingSteady(benchmark::State& state) {
    RunningProgram program(SettingsWithUnits(state.range(0) == 0 ? "0" : "1"));
    for (auto _ : state) vemto::Form2->UpdateReading();
    state.SetLabel(state.range(0) == 0 ? "pixels" : "centimetres");
}
BENCHMARK(BM_ReadingSteady)->Arg(0)->Arg(1);

// The reading while the slider moves: both texts change on every tick.
void BM_ReadingMoving(benchmark::State& state) {
    RunningProgram program(SettingsWithUnits(state.range(0) == 0 ? "0" : "1"));
    const int32_t left = vemto::Form2->Left();
    const int32_t top = vemto::Form2->Top();
    int32_t step = 0;
    for (auto _ : state) {
        step = (step + 1) & 63;
        vemto::Form2->SetLeft(left + step);
        vemto::Form2->SetTop(top + step);
        vemto::Form2->UpdateReading();
    }
    state.SetLabel(state.range(0) == 0 ? "pixels" : "centimetres");
}
BENCHMARK(BM_ReadingMoving)->Arg(0)->Arg(1);

// FollowCursor with no drag on: what every tick of the scale window pays.
void BM_FollowCursorIdle(benchmark::State& state) {
    RunningProgram program;
    for (auto _ : state) vemto::Form1->FollowCursor();
}
BENCHMARK(BM_FollowCursorIdle);

// FollowCursor during a drag, the cursor a pixel further on every tick: both windows move.
void BM_FollowCursorDragging(benchmark::State& state) {
    RunningProgram program(state.range(0) == 0
                               ? std::string()
                               : "S11)0\r\nS12)0\r\nS13)1\r\nS14)10\r\nS21)0\r\nS22)28\r\nS31)0\r\nS32)0\r\n");
    vemto::ScaleDragging = true;
    vemto::ScaleGrabX = 100;
    vemto::ScaleGrabY = 10;
    int32_t step = 0;
    for (auto _ : state) {
        step = (step + 1) & 255;
        program.Backend().SetCursorPos(300 + step, 300);
        vemto::Form1->FollowCursor();
    }
    vemto::ScaleDragging = false;
    state.SetLabel(state.range(0) == 0 ? "slider free" : "slider bound");
}
BENCHMARK(BM_FollowCursorDragging)->Arg(0)->Arg(1);

// ClampToScreen after a keyboard move, once with both windows inside and once with both pushed back.
void BM_ClampToScreen(benchmark::State& state) {
    RunningProgram program;
    const bool outside = state.range(0) != 0;
    for (auto _ : state) {
        if (outside) {
            vemto::Form1->SetLeft(-5000);
            vemto::Form2->SetTop(9000);
        }
        vemto::Form1->ClampToScreen();
    }
    state.SetLabel(outside ? "both pushed back" : "nothing to do");
}
BENCHMARK(BM_ClampToScreen)->Arg(0)->Arg(1);

// Whole ticks as the timers run them, with no drag on.
void BM_ScaleWindowTick(benchmark::State& state) {
    RunningProgram program;
    for (auto _ : state) vemto::Form1->Timer1Timer();
}
BENCHMARK(BM_ScaleWindowTick);

void BM_SliderWindowTick(benchmark::State& state) {
    RunningProgram program(SettingsWithUnits(state.range(0) == 0 ? "0" : "1"));
    for (auto _ : state) vemto::Form2->Timer1Timer();
    state.SetLabel(state.range(0) == 0 ? "pixels" : "centimetres");
}
BENCHMARK(BM_SliderWindowTick)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
