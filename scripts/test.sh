#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test, printing the CTest summary:
# the unit tests, the end-to-end tests of the Qt build, and the Windows build (cross-built with
# mingw-w64) driven under Wine by the same end-to-end suite. The end-to-end tests start their own X
# servers; no display is needed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VEMTO_BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh"
"$root/scripts/setup-windows.sh"

cmake -S "$root" -B "$build-windows" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build-windows" -j"$(nproc)"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVEMTO_WIN32_EXECUTABLE="$build-windows/Vemto.exe" -DVEMTO_WERROR=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
cd "$build"
ctest --output-on-failure -j2 "$@"

# ---- Checks of the code itself -----------------------------------------------------------------
# (The build above already treats warnings as errors.) Every C++ file is formatted as .clang-format
# says; Qt connections name a context object; clang-tidy's profile finds nothing in src/; the unit
# and Qt end-to-end tests, built again with AddressSanitizer and UndefinedBehaviorSanitizer, pass
# with no finding.
"$root/scripts/check-format.sh"
"$root/scripts/check-qt-connect.py" "$root/src"
"$root/scripts/check-tidy.sh" "$build"
VEMTO_SANITIZE_BUILD_DIR="$build-sanitize" "$root/scripts/test-sanitize.sh"
# -------------------------------------------------------------------------------------------------
