#!/usr/bin/env bash
# Builds an optimised build with Debian's FFmpeg at the helper tool's place inside it, and runs
# the benchmark of the program's own cost next to bare FFmpeg; it prints a table. Arguments go
# to the benchmark (--rounds N).
#
# With --windows first: the Windows build under Wine, with FFmpeg for Windows at the tool's
# place of a Wine prefix of its own: the batch through the program against the same command
# lines run bare by the same ffmpeg.exe, and the program's own CPU against the tool's.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/deps.sh
if [ "${1:-}" = --windows ]; then
  shift
  qt=$(./scripts/windows_qt.sh)
  ffmpeg=$(./scripts/windows_ffmpeg.sh)
  build=build/bench-win
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" \
    -DQUELVANE_WINDOWS_FFMPEG="$ffmpeg" >/dev/null
  cmake --build "$build" --target quelvane quelvane_benchmark
  # The program's folder as a user gets it, and the benchmark beside it.
  folder=$build/folder
  rm -rf "$folder"
  cmake --install "$build" --prefix "$folder" >/dev/null
  cp "$build/quelvane_benchmark.exe" "$qt/bin/Qt6Test.dll" "$folder/"
  # Its windows are drawn offscreen, as on Linux.
  cp "$qt/plugins/platforms/qoffscreen.dll" "$folder/platforms/"
  export WINEPREFIX=$PWD/$build/wine WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
  trap 'wineserver -k 2>/dev/null || true' EXIT
  mkdir -p "$WINEPREFIX"
  wineserver -p
  wineboot --init >/dev/null 2>&1
  tool='C:\windows\quelvanesvc\client.exe'
  mkdir -p "$WINEPREFIX/drive_c/windows/quelvanesvc"
  cp "$ffmpeg/bin/ffmpeg.exe" "$WINEPREFIX/drive_c/windows/quelvanesvc/client.exe"
  (cd "$build" && wine "$PWD/folder/quelvane_benchmark.exe" "$@") | tee "$build/table.txt"

  # Wine keeps no CPU times of other processes: the tool's comes from Linux, the batch's
  # command lines run once more under Wine from here, less Wine's own start of a process
  # (measured with -version).
  tool_calls() {
    local args=() line
    while IFS= read -r line; do
      if [ -n "$line" ]; then
        args+=("$line")
      else
        wine "$tool" "${args[@]}" >/dev/null 2>&1 || true
        args=()
      fi
    done <"$build/tool-calls.txt"
  }
  cpu_seconds() { # command...: CPU seconds of the command and what it waited for
    local TIMEFORMAT='%3U %3S' times
    times=$({ time "$@" >/dev/null 2>&1; } 2>&1)
    awk '{ printf "%.3f", $1 + $2 }' <<<"$times"
  }
  count=$(grep -c '^$' "$build/tool-calls.txt")
  starts() { for ((i = 0; i < count; i++)); do wine "$tool" -version >/dev/null 2>&1; done; }
  batch=$(cpu_seconds tool_calls)
  start=$(cpu_seconds starts)
  own=$(awk '/^2 own CPU/ { print $(NF - 2) }' "$build/table.txt")
  awk -v batch="$batch" -v start="$start" -v own="$own" -v n="$count" 'BEGIN {
    tool = batch - start
    printf "%-48s %10.2f\n", "    the tool'\''s CPU for the batch (s)", tool
    printf "%-48s %10.2f   (%d starts of a process)\n", "    of Wine'\''s, taken out (s)", start, n
    printf "%-48s %10.5f   %-9s %s\n", "  own CPU / the tool'\''s, median", own / tool, "<= 0.02",
      own / tool <= 0.02 ? "met" : "MISSED"
  }'
  exit 0
fi
build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUELVANE_SYSTEM_DIR="$PWD/$build/system" \
  >/dev/null
cmake --build "$build" --target quelvane_benchmark
mkdir -p "$build/system/quelvanesvc"
ln -sfn /usr/bin/ffmpeg "$build/system/quelvanesvc/client"
cd "$build" && exec ./bench/quelvane_benchmark "$@"
