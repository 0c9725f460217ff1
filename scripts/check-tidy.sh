#!/usr/bin/env bash
# Runs clang-tidy with the repository's profiles over our sources through a build's compile database,
# and fails on any finding: the program (src/, .clang-tidy), the build tools (tools/) and the tests
# (tests/, whose tests/.clang-tidy leaves out what does not fit GoogleTest). The build folder only
# has to be configured, with CMAKE_EXPORT_COMPILE_COMMANDS=ON, so this runs before anything is
# compiled; the two generated files that checked sources include (the test portal's moc output, the
# Wayland client's protocol header) are made first, in a second or two.
#   scripts/check-tidy.sh [build folder]      (default: build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
# Version 22 leaves the code of system headers (Qt, GoogleTest, the C++ library) alone, which makes
# it about three times as quick as version 14 over these sources.
tidy="$(command -v clang-tidy-22)" || { echo "clang-tidy-22 is missing: run scripts/setup.sh" >&2; exit 2; }
[ -f "$build/compile_commands.json" ] || { echo "no compile database in $build" >&2; exit 2; }

# Only where the build has them (a build without the Wayland test tools has neither target).
targets="$(cmake --build "$build" --target help)"
for target in screen_cast_backend_autogen xdg_shell_protocol; do
  if grep -q "^\.\.\. $target\$" <<<"$targets"; then
    cmake --build "$build" --target "$target" >/dev/null
  fi
done

# Every source of ours that the build compiles (the generated Qt and embedded files are not ours).
mapfile -t sources < <(grep -o '"file": *"[^"]*"' "$build/compile_commands.json" | sed 's/.*"\([^"]*\)"$/\1/' |
  grep -E "^$root/(src|tools|tests)/" | sort -u)
[ ${#sources[@]} -gt 0 ] || { echo "no sources of ours in $build/compile_commands.json" >&2; exit 2; }

# The build may turn warnings into errors; clang's own warnings differ from GCC's and are not what
# this check is about, so only the profile's checks decide.
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
status=0
printf '%s\n' "${sources[@]}" |
  xargs -P "$(nproc)" -n 4 "$tidy" -p "$build" --quiet --extra-arg=-Wno-error --extra-arg=-Wno-unknown-warning-option \
    >"$log" 2>&1 || status=$?
if [ "$status" -ne 0 ] || grep -q "warning:\|error:" "$log"; then
  grep -v "warnings generated\|^Suppressed\|Use -header-filter\|Use -system-headers" "$log" >&2 || true
  echo "clang-tidy: findings in our sources (see above)" >&2
  exit 1
fi
echo "clang-tidy: ${#sources[@]} sources, no findings"
