#!/usr/bin/env bash
# Installs what is missing, builds the ruler and starts it on the current display ($DISPLAY), from
# the build folder, where its help pages and settings file live.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VEMTO_BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target Vemto
cd "$build"
exec ./Vemto
