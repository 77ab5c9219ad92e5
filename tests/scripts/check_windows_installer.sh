#!/usr/bin/env bash
# Checks the Windows installer under Wine, in a fresh prefix of its own: a silent install puts
# the program under Program Files with its Start menu entry and FFmpeg at the tool's place, and
# starts the program, which shows its main window; installing again updates that FFmpeg, and
# the uninstaller takes it all away again. A client.exe the user put at the tool's place (here
# the fake tool, which logs the program's call) is kept by the installer and the uninstaller
# alike, and the program uses it.
# tests/scripts/check_windows_installer.sh SETUP.exe FFMPEG.exe FAKE_TOOL.exe PREFIX
set -euo pipefail
[ $# -eq 4 ] || { echo "usage: $0 SETUP.exe FFMPEG.exe FAKE_TOOL.exe PREFIX" >&2; exit 2; }
setup=$(realpath "$1")
ffmpeg=$(realpath "$2")
fake_tool=$(realpath "$3")
export WINEPREFIX
WINEPREFIX=$(realpath -m "$4")
export WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
# The installed program has only the windows platform plugin: it needs a display.
if [ -z "${QUELVANE_ON_XVFB:-}" ]; then
  exec env QUELVANE_ON_XVFB=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

fail() { echo "FAIL: $*" >&2; exit 1; }
rm -rf "$WINEPREFIX"
trap 'wineserver -k 2>/dev/null || true' EXIT
wineboot --init >/dev/null 2>&1

drive_c=$WINEPREFIX/drive_c
folder="$drive_c/Program Files/Quelvane"
menu_entry="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Quelvane.lnk"
place=$drive_c/windows/quelvanesvc
tool=$place/client.exe

# The program runs on until closed; the next installer or the uninstaller must not meet it.
end_programs() {
  wineserver -k
  wineserver -w
}
uninstall() {
  wine "$folder/uninstall.exe" /S
  wineserver -w # the uninstaller goes on in a copy of itself
}
# The main window's title is "Quelvane <version>"; the tool's error leaves only a message box.
main_window_shown() {
  for _ in $(seq 120); do
    xwininfo -root -tree | grep -q '"Quelvane [0-9]' && return 0
    sleep 0.5
  done
  return 1
}

wine "$setup" /S
for file in quelvane.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll \
  README.txt licences/Qt-LGPL-3.txt licences/FFmpeg-GPL-2.txt licences/x264-GPL-2.txt \
  licences/libvpx-LICENSE.txt licences/FFmpeg-sources.txt licences/zlib-copyright.txt uninstall.exe; do
  [ -f "$folder/$file" ] || fail "not installed: $file"
done
# The Windows style's plugin, whichever name this Qt gives it.
ls "$folder"/styles/*.dll >/dev/null 2>&1 || fail "not installed: the style plugin in styles/"
[ -f "$menu_entry" ] || fail "not installed: the Start menu entry"
[ ! -e "$folder/quelvanesvc" ] || fail "the tool went into the program's folder"
cmp -s "$tool" "$ffmpeg" || fail "FFmpeg is not at the tool's place"
echo "installed: $(find "$folder" -type f | wc -l) files, and FFmpeg at the tool's place"
main_window_shown || fail "the installed program did not show its main window; windows: $(
  xwininfo -root -tree | grep -o '"[^"]*"' | sort -u | paste -sd' ')"
echo "the installed program started with it and shows its main window"

end_programs
wine "$setup" /S
end_programs
cmp -s "$tool" "$ffmpeg" || fail "installing again lost FFmpeg at the tool's place"
uninstall
[ ! -e "$folder" ] || fail "left behind: $(find "$folder" | head -5)"
[ ! -e "$menu_entry" ] || fail "the Start menu entry is left"
[ ! -e "$place" ] || fail "left behind at the tool's place: $(find "$place" | head -5)"
echo "installed again and uninstalled: the folder, the Start menu entry and FFmpeg are gone"

# The user's own tool.
mkdir -p "$place"
cp "$fake_tool" "$tool"
printf '[banner]\nout ffmpeg version 5.1\\n\n' >"$drive_c/banner.fake"
export QUELVANE_FAKE_SCRIPT='C:\banner.fake' QUELVANE_FAKE_LOG='C:\calls.log'
wine "$setup" /S
cmp -s "$tool" "$fake_tool" || fail "the installer replaced the user's own client.exe"
for _ in $(seq 120); do
  [ -s "$drive_c/calls.log" ] && break
  sleep 0.5
done
[ -s "$drive_c/calls.log" ] || fail "the program did not start (it never ran the user's tool)"
end_programs
uninstall
[ ! -e "$folder" ] || fail "left behind: $(find "$folder" | head -5)"
cmp -s "$tool" "$fake_tool" || fail "the uninstaller removed the user's own client.exe"
echo "over a user's own client.exe: kept by the installer, used by the program, kept by the uninstaller"
