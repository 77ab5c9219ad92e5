#!/usr/bin/env bash
# Writes pictures of the main window, the progress dialog under way and the About dialog into
# docs/, drawn on a virtual X display. With --windows: the Windows build as Qt's windows
# platform draws it under Wine, its main window into docs/main-window-windows.png and its
# progress dialog, a third of the way through a real run of FFmpeg for Windows on a
# 720p lecture clip, into docs/progress-windows.png.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/deps.sh
if [ "${1:-}" = --windows ]; then
  qt=$(./scripts/windows_qt.sh)
  ffmpeg=$(./scripts/windows_ffmpeg.sh)
  build=build/screens-win
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" >/dev/null
  cmake --build "$build" --target quelvane screenshots
  # Drawn from the program's folder as a user gets it, with its DLLs and plugins.
  folder=$build/folder
  rm -rf "$folder" "$build/pictures"
  cmake --install "$build" --prefix "$folder" >/dev/null
  cp "$build/screenshots.exe" "$folder/"
  mkdir -p "$build/pictures/run"
  export WINEPREFIX=$PWD/$build/wine WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
  # Wine's own fonts go into the prefix's Fonts folder: without them the fallback font is wrong.
  # The tool where the installer puts it, and a clip where a user keeps videos.
  xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" sh -c '
    wineboot --init >/dev/null 2>&1
    cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
    mkdir -p "$WINEPREFIX/drive_c/windows/quelvanesvc" "$WINEPREFIX/drive_c/users/Public/Videos"
    cp "$3/bin/ffmpeg.exe" "$WINEPREFIX/drive_c/windows/quelvanesvc/client.exe"
    video="C:\\users\\Public\\Videos\\Lecture 3 - Fourier series.mkv"
    wine "$3/bin/ffmpeg.exe" -loglevel error -f lavfi -i testsrc2=size=1280x720:rate=25:duration=60 \
      -preset veryfast -y "$video" &&
      wine "$1/screenshots.exe" "$2" &&
      wine "$1/screenshots.exe" "$2/run" "$video"; status=$?
    wineserver -k
    exit $status' sh "$folder" "$build/pictures" "$ffmpeg"
  cp "$build/pictures/main-window.png" docs/main-window-windows.png
  cp "$build/pictures/run/progress.png" docs/progress-windows.png
  ls -l docs/main-window-windows.png docs/progress-windows.png
  exit 0
fi
build=build/screens
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target screenshots
mkdir -p docs
xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" env QT_QPA_PLATFORM=xcb "$build/tests/screenshots" docs
ls -l docs/*.png
