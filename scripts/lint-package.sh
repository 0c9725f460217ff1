#!/usr/bin/env bash
# Makes the .deb of a Linux build folder with CPack and has lintian look at it; any error or warning
# fails. Used by the test command (as the CTest test "package_lintian"); by hand:
#   scripts/lint-package.sh build
set -euo pipefail
build="$(cd "${1:?usage: lint-package.sh BUILD_FOLDER}" && pwd)"
out="$build/package"
rm -f "$out"/vemto_*.deb
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
deb=("$out"/vemto_*.deb)
echo "lintian ${deb[0]##*/}"
lintian --fail-on error,warning --display-level ">=warning" --info "${deb[0]}"
