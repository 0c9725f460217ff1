#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them: the per-tick work on the in-memory backend and on a
# real X server (Google Benchmark, medians of a few repetitions), then the whole program under Xvfb
# measured from outside (a table of idle and drag CPU, refresh rate, start-up time and memory), and
# the ruler side by side with KDE's ruler (kruler, if installed) and a bare Qt window: start-up,
# resident memory, idle CPU and idle wake-ups per second, taken in turns in one run; the ruler under
# mutter's compositor beside no manager: idle cost and how soon a change shows in a view; the
# magnifiers on a headless Wayland desktop: change latency and idle wake-ups; and last the Windows
# build under Wine, idle (shown over a still screen, and hidden).
# The numbers are only as quiet as the machine: run it when nothing else is building.
#   VEMTO_BENCH_ROUNDS   rounds of the whole-program measurement (default 3; medians are printed)
#   VEMTO_BENCH_DISPLAY  first X display number to try (default 60)
#   VEMTO_BENCH_IDLE     seconds of idle per program in the side-by-side table, the Wayland
#                        measurement and the Wine one (default 10; the compositor run keeps its own 10)
#   VEMTO_BENCH_WINE     0 leaves the Windows build out (it is cross-built in build-windows, and run
#                        in a Wine prefix of its own, build-bench/wineprefix, made the first time)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VEMTO_BENCH_BUILD_DIR:-$root/build-bench}"
rounds="${VEMTO_BENCH_ROUNDS:-3}"
"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target Vemto vemto_bench vemto_bench_x11 vemto_measure \
  vemto_bare_qt vemto_side_by_side vemto_composited vemto_wayland_measure vemto_wine_idle

# A display number nobody uses.
free_display() {
  local n="${VEMTO_BENCH_DISPLAY:-60}"
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  echo "$n"
}

echo
echo "== Per-tick work, in-memory backend (no window system) =="
"$build/vemto_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>&1 | grep -v '^\*\*\*'

echo
echo "== Per-tick work on a real X server (Xvfb) =="
display="$(free_display)"
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp -noreset -extension GLX >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.05; done
(cd "$build" && DISPLAY=":$display" QT_QPA_PLATFORM=xcb ./vemto_bench_x11 --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true 2>&1 | grep -v '^\*\*\*')
kill "$xvfb" 2>/dev/null || true
wait "$xvfb" 2>/dev/null || true
trap - EXIT

echo
echo "== Whole program =="
"$build/vemto_measure" --exe "$build/Vemto" --help-dir "$root/help" --display "$(free_display)" --rounds "$rounds"

echo
echo "== Side by side: this ruler, KDE's ruler, a bare Qt window ($(date -u +%Y-%m-%d)) =="
"$build/vemto_side_by_side" --ruler "$build/Vemto" --bare "$build/vemto_bare_qt" --help-dir "$root/help" \
  --display "$(free_display)" --rounds "$rounds" --idle "${VEMTO_BENCH_IDLE:-10}"

echo
echo "== Under a compositing manager: mutter, and no manager for comparison =="
for manager in mutter none; do
  "$build/vemto_composited" --exe "$build/Vemto" --manager "$manager" --display "$(free_display)" --rounds "$rounds"
done
echo "== The magnifiers on a Wayland desktop (mutter, headless, the portal's screen cast) =="
"$build/vemto_wayland_measure" --changes 100 --idle "${VEMTO_BENCH_IDLE:-10}"
if [ "${VEMTO_BENCH_WINE:-1}" != 0 ]; then
  "$root/scripts/setup-windows.sh"
  cmake -S "$root" -B "$root/build-windows" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$root/build-windows" -j"$(nproc)" --target Vemto
  prefix="$build/wineprefix"
  if [ ! -f "$prefix/system.reg" ]; then
    WINEPREFIX="$prefix" WINEDEBUG=-all wineboot -i >/dev/null 2>&1 || true
    WINEPREFIX="$prefix" wineserver -w
  fi
  echo
  echo "== The Windows build under Wine, idle ($(date -u +%Y-%m-%d)) =="
  "$build/vemto_wine_idle" --exe "$root/build-windows/Vemto.exe" --help-dir "$root/help" --prefix "$prefix" \
    --display "$(free_display)" --rounds "$rounds" --idle "${VEMTO_BENCH_IDLE:-10}"
fi
