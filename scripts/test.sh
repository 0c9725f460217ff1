#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (unit and end-to-end), printing
# the CTest summary. The end-to-end tests start their own X servers; no display is needed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VEMTO_BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"
cd "$build"
ctest --output-on-failure -j2 "$@"
