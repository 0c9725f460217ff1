#!/usr/bin/env bash
# Checks that every C++ file of the repository is formatted as .clang-format says, and lists the
# files that are not. With --fix, formats them in place instead.
#   scripts/check-format.sh [--fix]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
format="$(command -v clang-format-14 || command -v clang-format)"
cd "$root"
mapfile -t files < <(git ls-files '*.cpp' '*.h')

if [ "${1:-}" = "--fix" ]; then
  "$format" -i --style=file "${files[@]}"
  exit 0
fi

# One run over every file; each misformatted place is reported as "file:line:col: ... [-Wclang-format-violations]".
report="$("$format" --style=file --dry-run "${files[@]}" 2>&1)"
mapfile -t unformatted < <(sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: .*clang-format-violations.*/\1/p' <<<"$report" | sort -u)
if [ ${#unformatted[@]} -gt 0 ]; then
  printf 'not formatted: %s\n' "${unformatted[@]}" >&2
  echo "${#unformatted[@]} of ${#files[@]} C++ files are not formatted (scripts/check-format.sh --fix formats them)" >&2
  exit 1
fi
echo "format: ${#files[@]} C++ files formatted"
