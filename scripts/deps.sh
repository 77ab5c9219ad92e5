#!/usr/bin/env bash
# Installs the Debian packages a command needs (with sudo when not root); a no-op when present.
#
#   scripts/deps.sh program   what building and running the program takes (scripts/run.sh)
#   scripts/deps.sh package   that, and what building its Debian package takes
#   scripts/deps.sh           everything: the tests, the FFmpeg releases, the Windows build and
#                             installer under Wine, the format and script checks
set -euo pipefail

program=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev ffmpeg)
package=("${program[@]}" dpkg-dev file)
everything=(
  "${package[@]}"
  libgtest-dev debootstrap desktop-file-utils appstream
  xvfb xauth x11-utils fonts-dejavu-core
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix nasm libz-mingw-w64-dev
  googletest wine64 wine fonts-wine nsis
  clang-format-19 shellcheck
)
case "${1-}" in
  program) packages=("${program[@]}") ;;
  package) packages=("${package[@]}") ;;
  '') packages=("${everything[@]}") ;;
  *) echo "usage: $0 [program|package]" >&2; exit 2 ;;
esac

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
echo "[deps] installing ${#missing[@]} Debian packages: ${missing[*]}" >&2
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  "${missing[@]}"
