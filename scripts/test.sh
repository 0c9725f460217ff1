#!/usr/bin/env bash
# Installs what is missing, checks the code, builds everything and runs every test, printing the CTest
# summary: the unit tests, the end-to-end tests of the Qt build, and the Windows build (cross-built
# with mingw-w64) driven under Wine by the same end-to-end suite. The end-to-end tests start their own
# X servers; no display is needed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VEMTO_BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh"

# ---- Checks of the code itself, before anything is compiled ----------------------------------------
# A slip fails here in seconds rather than after the builds: every C++ file is formatted as
# .clang-format says; Qt connections name a context object; clang-tidy's profiles find nothing in the
# program, the tools or the tests (it needs only the configured build's compile database). clang-tidy
# takes minutes, so it runs while the Windows packages are installed (mostly downloads on a new
# machine, nothing once they are there), and the builds start only once it has passed.
"$root/scripts/check-format.sh"
"$root/scripts/check-qt-connect.py" "$root/src"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVEMTO_WIN32_EXECUTABLE="$build-windows/Vemto.exe" -DVEMTO_WERROR=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
"$root/scripts/check-tidy.sh" "$build" &
tidy=$!
"$root/scripts/setup-windows.sh"
wait "$tidy"
# -----------------------------------------------------------------------------------------------------

cmake -S "$root" -B "$build-windows" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build-windows" -j"$(nproc)"

# The main build treats warnings as errors (VEMTO_WERROR).
cmake --build "$build" -j"$(nproc)"

# The unit and Qt end-to-end tests are built again with AddressSanitizer and UndefinedBehaviorSanitizer
# while the main build's tests run: the end-to-end tests run one at a time and leave a core to spare,
# and the build yields to them (nice). Its output goes to a log, shown if it fails. The Windows suite
# waits for that build to end: a Wine under load drops keys (see win32_e2e_test.cpp).
sanitizeLog="$(mktemp)"
trap 'rm -f "$sanitizeLog"' EXIT
VEMTO_SANITIZE_BUILD_DIR="$build-sanitize" nice -n 10 "$root/scripts/test-sanitize.sh" --build-only \
  >"$sanitizeLog" 2>&1 &
sanitizeBuild=$!
testStatus=0
(cd "$build" && ctest --output-on-failure -j2 -LE win32 "$@") || testStatus=$?
if ! wait "$sanitizeBuild"; then
  cat "$sanitizeLog" >&2
  echo "the sanitizer build failed" >&2
  exit 1
fi
(cd "$build" && ctest --output-on-failure -j2 -L win32 "$@") || testStatus=$?
[ "$testStatus" -eq 0 ] || exit "$testStatus"

# Those tests, run again in the sanitizer build, pass with no finding.
VEMTO_SANITIZE_BUILD_DIR="$build-sanitize" "$root/scripts/test-sanitize.sh"
