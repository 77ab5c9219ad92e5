#!/usr/bin/env bash
# Installs what the tests need, builds everything from nothing with the sanitizers on, and runs
# every test, those with real FFmpeg once per FFmpeg release. The program and its tests are
# also cross-built for Windows with MinGW-w64 and run under Wine, in a prefix of their own.
# Each stage says what it does as it starts.
set -euo pipefail
cd "$(dirname "$0")/.."

stages=9
stage=0
say() {
  stage=$((stage + 1))
  printf '\n[test %d/%d] %s\n' "$stage" "$stages" "$*" >&2
}

echo "[test] the Debian packages the tests need, the first time about 0.5 GB to download" >&2
./scripts/deps.sh

# Every C++ file in the committed style, and the shell scripts free of shellcheck's warnings,
# before anything is built.
say "format: the C++ files against .clang-format, the shell scripts with shellcheck"
./scripts/check_format.sh
mapfile -t scripts < <(find scripts tests artwork -name '*.sh' | sort)
shellcheck -S warning "${scripts[@]}"
echo "script check: ${#scripts[@]} shell scripts pass shellcheck" >&2

# Other FFmpeg releases than the host's, each in a Debian root cached outside the clone: the
# real-tool tests run once per release.
say "releases: other FFmpeg releases in Debian roots (made once, minutes each; then reused)"
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
releases=$("${as_root[@]}" ./scripts/ffmpeg_releases.sh | awk '{ sub(/-.*/, "", $2); print $2 "=" $3 }' |
  paste -sd';')

say "build: the program and its tests from nothing, with the sanitizers, in build/test"
build=build/test
rm -rf "$build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUELVANE_SANITIZE=ON \
  -DQUELVANE_FFMPEG_RELEASES="$releases" >/dev/null
cmake --build "$build"

# The Debian package, built as the README's install command builds it (its own Release build,
# kept between runs), and what it holds.
say "package: the Debian package, built and checked"
./scripts/package.sh
tests/scripts/check_package.sh build/package/quelvane_*.deb

# Windows: the whole program against Qt for MinGW (built once per machine from Debian's
# sources, then reused), and one Wine session for all its tests, ended with everything it ran,
# also on failure.
say "Windows Qt: Qt for MinGW (the first time a quarter of an hour or more; then reused)"
qt_windows=$(./scripts/windows_qt.sh)
# FFmpeg for Windows, built the same way: the real-tool tests run it under Wine, and the
# installer carries it.
say "Windows FFmpeg: FFmpeg for MinGW from Debian's sources (the first time about 10 minutes; then reused)"
ffmpeg_windows=$(./scripts/windows_ffmpeg.sh)
say "Windows build and tests: the program and its tests for Windows, the tests under Wine"
win=$build/win64
cmake -S . -B "$win" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$qt_windows/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DQT_CHAINLOAD_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Debug \
  -DQUELVANE_WINDOWS_FFMPEG="$ffmpeg_windows" >/dev/null
cmake --build "$win"
trap 'WINEPREFIX="$PWD/$win/wine" wineserver -k 2>/dev/null || true' EXIT
ctest --test-dir "$win" --output-on-failure -j2

# The Windows zip and installer, built as the README's command builds them (their own Release
# build, kept between runs), and the installer at work under Wine.
say "installer: the Windows zip and installer, and the installer at work under Wine"
./scripts/windows.sh
tests/scripts/check_windows_installer.sh build/windows/Quelvane-*-setup.exe \
  build/windows/Quelvane-*-x64/quelvanesvc/client.exe "$win/fake_tool.exe" "$win/wine-installer"

# Last, so that its summary closes the run.
say "tests: every test of the Linux build, those with real FFmpeg once per release"
ctest --test-dir "$build" --output-on-failure -j2
