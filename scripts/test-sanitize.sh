#!/usr/bin/env bash
# Builds the program, the unit tests and the Qt end-to-end tests with AddressSanitizer and
# UndefinedBehaviorSanitizer in a build folder of their own and runs those tests; any finding fails.
# Extra arguments go to ctest (e.g. -R Startup). With --build-only it builds and stops, so that the
# test command can build this while the main build's tests run.
#   scripts/test-sanitize.sh [--build-only | ctest arguments...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VEMTO_SANITIZE_BUILD_DIR:-${VEMTO_BUILD_DIR:-$root/build}-sanitize}"

# -O1 keeps the build and the runs quick while the sanitizers still see every access; line tables
# (-g1) are enough for the reports' stack traces. Warnings are the main build's business.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" \
  -DVEMTO_SANITIZE=ON -DVEMTO_BUILD_BENCH=OFF -DVEMTO_WIN32_EXECUTABLE= >/dev/null
cmake --build "$build" -j"$(nproc)" --target unit_tests e2e_tests Vemto
[ "${1:-}" = "--build-only" ] && exit 0

# Reports go to files, one per process: the end-to-end tests run the program as a child (some as
# the user nobody, hence a folder anyone may write to), and a finding there must fail the run even
# when the test itself cannot see the program's end.
reports="$build/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
chmod 1777 "$reports"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$reports/ubsan"
asan="halt_on_error=1:abort_on_error=0:detect_stack_use_after_return=1:log_path=$reports/asan"

cd "$build"
status=0
# The unit tests are our code alone: leaks count there.
ASAN_OPTIONS="$asan:detect_leaks=1" ctest --output-on-failure -j2 -L unit "$@" || status=$?
# Qt, fontconfig and the X libraries keep allocations to the end of the process by design (caches
# and singletons freed by the system at exit), so leak checking is off for the program and the
# harness; every other finding counts. UndefinedBehaviorSanitizer writes to the program's stderr
# whatever log_path says, and the tests do not look at how the program ended, so the harness keeps
# each program's folder (VEMTO_E2E_KEEP) in a temporary folder of ours, whose stderr.txt files are
# read below.
programs="$build/sanitizer-programs"
rm -rf "$programs"
mkdir -p "$programs"
chmod 1777 "$programs"
# (The harness's own check that a run's folder goes with the run cannot hold while folders are kept.)
TMPDIR="$programs" VEMTO_E2E_KEEP=1 ASAN_OPTIONS="$asan:detect_leaks=0" \
  ctest --output-on-failure -L e2e -E '^ProgramTest\.RunsACopyFromItsOwnFolderWithTheDisplaySet$' "$@" || status=$?
while IFS= read -r -d '' stderr; do
  if grep -q "runtime error:\|ERROR: AddressSanitizer\|ERROR: LeakSanitizer" "$stderr"; then
    cp "$stderr" "$reports/program-stderr.$(basename "$(dirname "$stderr")")"
  fi
done < <(find "$programs" -name stderr.txt -print0)
rm -rf "$programs"

if compgen -G "$reports/*" >/dev/null; then
  for report in "$reports"/*; do
    echo "==== $report" >&2
    cat "$report" >&2
  done
  echo "sanitizers: findings (see above)" >&2
  exit 1
fi
[ "$status" -eq 0 ] && echo "sanitizers: no findings"
exit "$status"
