#include "display_loss.h"

#include <cstdlib>
#include <utility>

namespace ui::qt {

namespace {

// Outlives every backend: exit's handlers may run after any object of the program is gone.
std::function<void()>& LastWords() {
    static auto* words = new std::function<void()>();  // never destroyed, on purpose
    return *words;
}

bool registered = false;

void RunLastWords() {
    if (const std::function<void()> last = std::exchange(LastWords(), nullptr)) last();
}

}  // namespace

DisplayLossGuard::DisplayLossGuard() {
    if (!registered) registered = std::atexit(RunLastWords) == 0;
}

DisplayLossGuard::~DisplayLossGuard() { LastWords() = nullptr; }

void DisplayLossGuard::Arm(std::function<void()> last) { LastWords() = std::move(last); }

}  // namespace ui::qt
