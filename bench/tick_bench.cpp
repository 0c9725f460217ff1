// The work both windows do on every timer tick, all day long, on the in-memory backend: one magnifier
// tick (screen read, enlargement, drawing into the view), the reading in both units, the drag's
// FollowCursor and the keyboard's ClampToScreen. The whole program runs as it does for a user, from
// a folder of its own; the numbers are what the program's own code costs, without a window system.
// (The same magnifier tick on a real X server is measured by vemto_bench_x11.) Last, how many heap
// allocations one move of a window makes: every operator new of this binary is counted.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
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

// ---- Counting every heap allocation of the binary ----
// The benchmarks run on the one thread that also reads the count, so a plain counter will do.
namespace {
std::size_t heapAllocations = 0;

void* CountedAllocation(std::size_t size) {
    ++heapAllocations;
    return std::malloc(size == 0 ? 1 : size);
}

void* CountedAlignedAllocation(std::size_t size, std::align_val_t alignment) {
    ++heapAllocations;
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;
    return std::aligned_alloc(align, rounded);
}

// Kept out of line: GCC, seeing operator delete inlined into free beside a counted operator new,
// takes the pair for a mismatch.
[[gnu::noinline]] void Release(void* memory) noexcept { std::free(memory); }

void* OrThrow(void* memory) {
    if (memory == nullptr) throw std::bad_alloc();
    return memory;
}
}  // namespace

void* operator new(std::size_t size) { return OrThrow(CountedAllocation(size)); }
void* operator new[](std::size_t size) { return OrThrow(CountedAllocation(size)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocation(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocation(size); }
void* operator new(std::size_t size, std::align_val_t alignment) {
    return OrThrow(CountedAlignedAllocation(size, alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return OrThrow(CountedAlignedAllocation(size, alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return CountedAlignedAllocation(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return CountedAlignedAllocation(size, alignment);
}
void operator delete(void* memory) noexcept { Release(memory); }
void operator delete[](void* memory) noexcept { Release(memory); }
void operator delete(void* memory, std::size_t) noexcept { Release(memory); }
void operator delete[](void* memory, std::size_t) noexcept { Release(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { Release(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { Release(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { Release(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { Release(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { Release(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { Release(memory); }
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept { Release(memory); }
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept { Release(memory); }

namespace {

// The program started on the headless backend, with the settings file given (or none), in a temporary
// folder that goes away with it.
class RunningProgram {
public:
    explicit RunningProgram(const std::string& settings = {}) : settings_(settings) {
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
    // Whether the program runs with the settings given (false: it refused the file, and the benchmark
    // stops with an error rather than measure the defaults under another name).
    bool SettingsTaken(benchmark::State& state) const {
        if (settings_.empty() || vemto::FormatSettingsFile(vemto::Settings) == settings_) return true;
        state.SkipWithError("the program did not take the settings given");
        return false;
    }

private:
    std::string settings_;
    std::filesystem::path folder_;
    std::unique_ptr<ui::headless::HeadlessSession> session_ = std::make_unique<ui::headless::HeadlessSession>();
};

// A settings file the program takes as it is: one character per value but the calibration's two (a
// longer file is refused, and the defaults run instead).
std::string SettingsWithUnits(const char* units) {
    return std::string("S11)0\r\nS12)0\r\nS13)0\r\nS14)5\r\nS21)") + units + "\r\nS22)28\r\nS31)0\r\nS32)0\r\n";
}
// The same with the slider bound to the scale, which a drag of the scale then takes along.
constexpr const char* kSliderBoundSettings =
    "S11)0\r\nS12)0\r\nS13)1\r\nS14)5\r\nS21)0\r\nS22)28\r\nS31)0\r\nS32)0\r\n";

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
    if (!program.SettingsTaken(state)) return;
    for (auto _ : state) vemto::Form2->UpdateReading();
    state.SetLabel(state.range(0) == 0 ? "pixels" : "centimetres");
}
BENCHMARK(BM_ReadingSteady)->Arg(0)->Arg(1);

// The reading while the slider moves: both texts change on every tick.
void BM_ReadingMoving(benchmark::State& state) {
    RunningProgram program(SettingsWithUnits(state.range(0) == 0 ? "0" : "1"));
    if (!program.SettingsTaken(state)) return;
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
    RunningProgram program(state.range(0) == 0 ? std::string() : kSliderBoundSettings);
    if (!program.SettingsTaken(state)) return;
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
    if (!program.SettingsTaken(state)) return;
    for (auto _ : state) vemto::Form2->Timer1Timer();
    state.SetLabel(state.range(0) == 0 ? "pixels" : "centimetres");
}
BENCHMARK(BM_SliderWindowTick)->Arg(0)->Arg(1);

// ---- Heap allocations per move ----
// A held key repeats its move many times a second, and a drag moves the windows on every tick: none
// of it may allocate. Each kind of move runs alone (the handler, through the layer as a backend
// delivers it) and with the round of timer ticks that follows it in the running program (the
// magnifiers, the reading). A few moves first grow whatever buffers keep their size from then on.
enum class MoveKind { Arrow, FastArrow, SliderArrow, CrossArrow, Drag, DragBound, SliderDrag, ByManager };
enum MoveScope { kHandlerOnly = 0, kWithTicks = 1 };
constexpr int kWarmUpMoves = 8;

const char* MoveLabel(MoveKind kind) {
    switch (kind) {
        case MoveKind::Arrow: return "arrow: scale by 1";
        case MoveKind::FastArrow: return "Ctrl+arrow: scale by the fast step";
        case MoveKind::SliderArrow: return "Alt+arrow: slider";
        case MoveKind::CrossArrow: return "up/down arrow: scale and slider across the axis";
        case MoveKind::Drag: return "drag of the scale: cursor moved, FollowCursor";
        case MoveKind::DragBound: return "drag of the scale, slider bound";
        case MoveKind::SliderDrag: return "drag of the slider: cursor moved, SliderFollowCursor";
        case MoveKind::ByManager: return "scale moved by the window manager, the slider following";
    }
    return "";
}

class Mover {
public:
    Mover(RunningProgram& program, MoveKind kind, bool withTicks)
        : program_(program), kind_(kind), withTicks_(withTicks) {
        if (kind_ == MoveKind::Drag || kind_ == MoveKind::DragBound) {
            vemto::ScaleDragging = true;
            vemto::ScaleGrabX = 100;
            vemto::ScaleGrabY = 10;
        }
        if (kind_ == MoveKind::SliderDrag) {
            vemto::SliderDragging = true;
            vemto::SliderGrabX = 20;
            vemto::SliderGrabY = 20;
        }
    }
    ~Mover() {
        vemto::ScaleDragging = false;
        vemto::SliderDragging = false;
    }
    Mover(const Mover&) = delete;
    Mover& operator=(const Mover&) = delete;

    // The window the move is for, and whether the slider must go along with the scale.
    const ui::Form& Moved() const {
        if (kind_ == MoveKind::SliderArrow || kind_ == MoveKind::SliderDrag) return *vemto::Form2;
        return *vemto::Form1;
    }
    bool SliderGoesAlong() const {
        return kind_ == MoveKind::CrossArrow || kind_ == MoveKind::DragBound || kind_ == MoveKind::ByManager;
    }

    // One move, back and forth: left then right (up then down), the cursor one pixel on then back.
    void Move() {
        forward_ = !forward_;
        switch (kind_) {
            case MoveKind::Drag:
            case MoveKind::DragBound:
            case MoveKind::SliderDrag:
                program_.Backend().SetCursorPos(forward_ ? 301 : 300, 300);
                if (withTicks_) break;
                if (kind_ == MoveKind::SliderDrag) {
                    vemto::Form2->SliderFollowCursor();
                } else {
                    vemto::Form1->FollowCursor();
                }
                break;
            case MoveKind::ByManager: {
                const int32_t step = forward_ ? 1 : -1;
                program_.Backend().MoveByWindowManager(*vemto::Form1, vemto::Form1->Left(), vemto::Form1->Top() + step);
                break;
            }
            case MoveKind::CrossArrow:
                program_.Backend().KeyDown(*vemto::Form1, forward_ ? ui::winapi::VK_DOWN : ui::winapi::VK_UP);
                break;
            default:
                program_.Backend().KeyDown(*vemto::Form1, forward_ ? ui::winapi::VK_RIGHT : ui::winapi::VK_LEFT,
                                           Modifiers());
                break;
        }
        if (withTicks_) program_.Backend().Tick();
    }

private:
    ui::ShiftState Modifiers() const {
        if (kind_ == MoveKind::FastArrow) return ui::ssCtrl;
        if (kind_ == MoveKind::SliderArrow) return ui::ssAlt;
        return 0;
    }

    RunningProgram& program_;
    MoveKind kind_;
    bool withTicks_;
    bool forward_ = false;
};

void BM_AllocationsPerMove(benchmark::State& state) {
    const auto kind = static_cast<MoveKind>(state.range(0));
    const bool withTicks = state.range(1) == kWithTicks;
    RunningProgram program(kind == MoveKind::DragBound ? kSliderBoundSettings : "");
    if (!program.SettingsTaken(state)) return;
    Mover mover(program, kind, withTicks);
    // Every move must move the windows it is for, or the count would be that of doing nothing.
    for (int i = 0; i < kWarmUpMoves; ++i) {
        const ui::Rect before = mover.Moved().Bounds();
        const ui::Rect sliderBefore = vemto::Form2->Bounds();
        mover.Move();
        const bool sliderStill = vemto::Form2->Bounds() == sliderBefore;
        if (mover.Moved().Bounds() == before || (mover.SliderGoesAlong() && sliderStill)) {
            state.SkipWithError("the move left a window where it was");
            return;
        }
    }
    const std::size_t before = heapAllocations;
    for (auto _ : state) mover.Move();
    const std::size_t made = heapAllocations - before;
    state.counters["allocations_per_move"] = benchmark::Counter(double(made), benchmark::Counter::kAvgIterations);
    state.SetLabel(std::string(MoveLabel(kind)) + (withTicks ? ", with the ticks" : ""));
}
BENCHMARK(BM_AllocationsPerMove)
    ->ArgsProduct({{int(MoveKind::Arrow), int(MoveKind::FastArrow), int(MoveKind::SliderArrow),
                    int(MoveKind::CrossArrow), int(MoveKind::Drag), int(MoveKind::DragBound), int(MoveKind::SliderDrag),
                    int(MoveKind::ByManager)},
                   {kHandlerOnly, kWithTicks}});

}  // namespace

BENCHMARK_MAIN();
