#!/usr/bin/env bash
# Installs what the Windows build and its tests need: Debian's mingw-w64 cross compiler, Wine, and
# libjpeg for Windows, built from Debian's own libjpeg-turbo source package (SIMD off, static) into
# /opt/vemto-mingw. apt checks the downloaded source against the signed archive index. Nothing built
# here is committed. Safe to run again.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
prefix="${VEMTO_MINGW_PREFIX:-/opt/vemto-mingw}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive

packages=(mingw-w64 wine wine64 dpkg-dev cmake make)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ -f "$prefix/lib/libjpeg.a" ] && [ -f "$prefix/include/jpeglib.h" ]; then
  exit 0
fi

# Source packages need a deb-src entry; add one for the system's own suites if there is none.
if ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
  $SUDO tee /etc/apt/sources.list.d/vemto-deb-src.sources >/dev/null <<SRC
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: ${codename} ${codename}-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  $SUDO apt-get update -qq
fi

work="$(mktemp -d)"
chmod 755 "$work"  # apt fetches as its own user
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get source -qq --download-only libjpeg-turbo >/dev/null && dpkg-source -x --skip-patches ./*.dsc src >/dev/null 2>&1)
cmake -S "$work/src" -B "$work/build" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DWITH_SIMD=OFF -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF >/dev/null
cmake --build "$work/build" -j"$(nproc)" >/dev/null
$SUDO cmake --install "$work/build" >/dev/null
