# The Windows program's folder as a user gets it (cmake --install): quelvane.exe, the DLLs it
# loads, Qt's platform and style plugins where Qt looks for them, the licence texts and a
# README.txt. windeployqt is not built for a Linux host: the DLLs are found by walking the
# imports of the executable and the plugins (windows_imports.cmake). Build it with
# scripts/windows.sh.

# Where the DLLs the program loads come from: Qt's, and the MinGW runtime's.
set(QUELVANE_WINDOWS_DLL_DIRS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}")
foreach(runtime_dll libstdc++-6.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime_dll}
    OUTPUT_VARIABLE runtime_path OUTPUT_STRIP_TRAILING_WHITESPACE)
  cmake_path(GET runtime_path PARENT_PATH runtime_dir)
  cmake_path(NORMAL_PATH runtime_dir)
  list(APPEND QUELVANE_WINDOWS_DLL_DIRS "${runtime_dir}")
endforeach()

set(qt_plugins "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}")
install(FILES "${qt_plugins}/platforms/qwindows.dll" DESTINATION platforms)
# The Windows style's plugin: qwindowsvistastyle up to Qt 6.6, qmodernwindowsstyle since.
file(GLOB qt_style_plugins "${qt_plugins}/styles/*.dll")
if(NOT qt_style_plugins)
  message(FATAL_ERROR "Qt for Windows in ${QT6_INSTALL_PREFIX} has no style plugin")
endif()
install(FILES ${qt_style_plugins} DESTINATION styles)

find_program(QUELVANE_OBJDUMP NAMES ${CMAKE_CXX_COMPILER_TARGET}-objdump x86_64-w64-mingw32-objdump
  REQUIRED)
install(CODE "
  set(binaries \"$<TARGET_FILE:quelvane>\" \"${qt_plugins}/platforms/qwindows.dll\"
    \"${qt_style_plugins}\")
  set(dll_dirs \"${QUELVANE_WINDOWS_DLL_DIRS}\")
  set(objdump \"${QUELVANE_OBJDUMP}\")
  include(\"${CMAKE_CURRENT_LIST_DIR}/windows_imports.cmake\")
")

# FFmpeg for Windows (scripts/windows_ffmpeg.sh): in a folder of its own, named as at the tool's
# place, for the user (or the installer) to copy there; its licences beside Qt's. README.txt
# says where it goes, or where one must go when none comes with it.
set(QUELVANE_WINDOWS_FFMPEG "" CACHE PATH
  "FFmpeg for Windows from scripts/windows_ffmpeg.sh, shipped with the program (empty: none)")
if(QUELVANE_WINDOWS_FFMPEG)
  install(PROGRAMS "${QUELVANE_WINDOWS_FFMPEG}/bin/ffmpeg.exe" DESTINATION quelvanesvc
    RENAME client.exe)
  install(DIRECTORY "${QUELVANE_WINDOWS_FFMPEG}/licences/" DESTINATION licences)
  install(FILES "${QUELVANE_WINDOWS_FFMPEG}/SOURCES.txt" DESTINATION licences
    RENAME FFmpeg-sources.txt)
  set(QUELVANE_README_TOOL [=[
FFmpeg comes with it: quelvanesvc\client.exe in this folder is FFmpeg's ffmpeg.exe for Windows,
under the name Quelvane looks for. Quelvane looks for it at one place only:

    %WINDIR%\quelvanesvc\client.exe     (usually C:\Windows\quelvanesvc\client.exe)

Copy it there once, as an administrator: open a Command Prompt with "Run as administrator",
change to this folder (cd /d "<this folder>") and type

    mkdir "%WINDIR%\quelvanesvc"
    copy quelvanesvc\client.exe "%WINDIR%\quelvanesvc\client.exe"

(or copy the folder quelvanesvc into C:\Windows with the Explorer). The installer,
Quelvane-@PROJECT_VERSION@-windows-x64-setup.exe, does this for you. Without it Quelvane shows
"Client program error! 002" and ends.
]=])
  set(QUELVANE_README_TOOL_LICENCE [=[


quelvanesvc\client.exe is FFmpeg, built with x264 (libx264), libvpx and opus (libopus) and
with zlib, all in the one program. As a whole it is licensed under the GNU General Public
License version 2 or later (licences\FFmpeg-GPL-2.txt; x264's copy is licences\x264-GPL-2.txt,
and licences\FFmpeg-LICENSE.md says which parts of FFmpeg have which licence); libvpx, opus
and zlib have licences of their own (licences\libvpx-LICENSE.txt with
licences\libvpx-PATENTS.txt, licences\opus-LICENSE.txt, licences\zlib-copyright.txt).
licences\FFmpeg-copyright.txt and licences\x264-copyright.txt list their authors. It was built
with Debian's MinGW-w64 from Debian's source packages, with Debian's patches, whose names and
exact versions licences\FFmpeg-sources.txt lists; each is available from
https://sources.debian.org/src/<name>/<version>/ and https://snapshot.debian.org/package/<name>/
(or "apt-get source <name>=<version>" on Debian).]=])
else()
  set(QUELVANE_README_TOOL [=[
FFmpeg is not included. Quelvane looks for it at one place only:

    %WINDIR%\quelvanesvc\client.exe     (usually C:\Windows\quelvanesvc\client.exe)

Take ffmpeg.exe from a Windows build of FFmpeg, create the folder quelvanesvc in the Windows
folder and copy ffmpeg.exe into it under the name client.exe (this needs an administrator).
Without it Quelvane shows "Client program error! 002" and ends.
]=])
  set(QUELVANE_README_TOOL_LICENCE "")
endif()
string(CONFIGURE "${QUELVANE_README_TOOL}" QUELVANE_README_TOOL @ONLY)

# The licences: the program's, Qt's (LGPL 3, with the GPL 3 it builds on, and the parts Qt
# holds), the MinGW runtime's and zlib's.
execute_process(COMMAND dpkg-query -W -f=\${Version} qt6-base-dev
  OUTPUT_VARIABLE QUELVANE_QT_DEBIAN_VERSION)
configure_file("${PROJECT_SOURCE_DIR}/packaging/windows/README.txt.in"
  "${PROJECT_BINARY_DIR}/windows-readme/README.txt" @ONLY NEWLINE_STYLE CRLF)
install(FILES "${PROJECT_BINARY_DIR}/windows-readme/README.txt" DESTINATION .)
install(FILES "${PROJECT_SOURCE_DIR}/packaging/copyright" DESTINATION licences
  RENAME Quelvane.txt)
install(FILES /usr/share/common-licenses/LGPL-3 DESTINATION licences RENAME Qt-LGPL-3.txt)
install(FILES /usr/share/common-licenses/GPL-3 DESTINATION licences RENAME GPL-3.txt)
install(FILES /usr/share/doc/qt6-base-dev/copyright DESTINATION licences
  RENAME Qt-copyright.txt)
install(FILES /usr/share/doc/gcc-mingw-w64-base/copyright DESTINATION licences
  RENAME MinGW-GCC-runtime-copyright.txt)
install(FILES /usr/share/doc/mingw-w64-x86-64-dev/copyright DESTINATION licences
  RENAME MinGW-w64-copyright.txt)
# Qt loads zlib1.dll, from Debian's libz-mingw-w64.
install(FILES /usr/share/doc/libz-mingw-w64/copyright DESTINATION licences
  RENAME zlib-copyright.txt)
