#!/usr/bin/env bash
# Installs what is missing, cross-builds the Windows executable and starts it under Wine on the
# current display ($DISPLAY), from its build folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VEMTO_BUILD_DIR:-$root/build}-windows"
"$root/scripts/setup-windows.sh"
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)"
cd "$build"
WINEDEBUG="${WINEDEBUG:--all}" exec wine ./Vemto.exe
