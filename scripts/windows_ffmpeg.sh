#!/usr/bin/env bash
# Builds FFmpeg for 64-bit Windows (MinGW-w64): one static ffmpeg.exe, with ffprobe.exe, from
# Debian's own source packages of this release (ffmpeg, x264, libvpx, opus; zlib from the
# archive's MinGW build), GPL, with libx264 and libvpx, so each output format gets the encoder
# Debian's FFmpeg picks on Linux. Built once per machine into a cache outside the clone; later
# runs reuse it. Prints the folder on its last line (progress goes to stderr): bin/ holds the
# programs, licences/ the licence texts and SOURCES.txt the exact source packages.
set -euo pipefail
cd "$(dirname "$0")/.."

say() { echo "FFmpeg for Windows: $*" >&2; }
# shellcheck source=scripts/source_builds.sh
. scripts/source_builds.sh

# The source package and version behind a binary package of this release, as "name=version".
source_of() {
  apt-cache show --no-all-versions "$1" | awk -F': ' '
    /^Package:/ { package = $2 } /^Source:/ { source = $2 } /^Version:/ { version = $2 }
    END {
      if (source == "") source = package
      if (match(source, / \(.*\)$/)) {
        version = substr(source, RSTART + 2, RLENGTH - 3)
        source = substr(source, 1, RSTART - 1)
      }
      print source "=" version
    }'
}
binaries=(ffmpeg libx264-dev libvpx-dev libopus-dev)
sources=()
for binary in "${binaries[@]}"; do sources+=("$(source_of "$binary")"); done
zlib=$(dpkg-query -W -f='${Package}=${Version}' libz-mingw-w64-dev)
ffmpeg_version=${sources[0]#*=}
ffmpeg_version=${ffmpeg_version#*:}

# Raised whenever the configuration below changes, so that an older build is not reused.
recipe=1
cache=${QUELVANE_CACHE:-/var/cache/quelvane}/ffmpeg-mingw
prefix=$cache/$ffmpeg_version-$recipe
# What the build is made of: a security update of any one of them means a new build.
stamp=$(printf '%s\n' "${sources[@]}" "$zlib")
take_cache "$cache" "$prefix" "$stamp" "$ffmpeg_version"
say "building $ffmpeg_version into $prefix (once per machine; about 10 minutes on 2 cores)"
start=$(date +%s)

# Debian's source packages, from the archive apt already uses for the binary ones.
work=$cache/work
for i in "${!sources[@]}"; do ensure_deb_src "${binaries[i]}" "${sources[i]}"; done
say "fetching the source packages: ${sources[*]}"
(cd "$work" && apt-get source -qq "${sources[@]}" >source.log 2>&1) ||
  { cat "$work/source.log" >&2; exit 1; }
source_dir() { find "$work" -mindepth 1 -maxdepth 1 -type d -name "$1-*"; }

partial=$prefix.partial
deps=$work/deps
host=x86_64-w64-mingw32
jobs=$(nproc)
mkdir -p "$partial/bin" "$partial/licences" "$deps"
export PKG_CONFIG_LIBDIR=$deps/lib/pkgconfig PKG_CONFIG_PATH=

# Runs one build step with its output in a log; on failure, the log's end.
step() {
  local name=$1 log=$work/$1.log
  shift
  if ! "$@" >"$log" 2>&1; then
    say "$name failed (log: $log)"
    tail -40 "$log" >&2
    exit 1
  fi
}
# A line every hundred files compiled, as they come (each build names the object it makes).
compiled() {
  local name=$1 count=0 line
  while IFS= read -r line; do
    case $line in
      *.o | *'.o '*)
        count=$((count + 1))
        [ $((count % 100)) -ne 0 ] || say "$name: $count files compiled"
        ;;
    esac
  done
}
build() {
  local name=$1 dir=$2
  shift 2
  say "compiling $name"
  if ! make -C "$dir" -j"$jobs" "$@" 2>&1 | tee "$work/$name-build.log" | compiled "$name"; then
    say "$name failed (log: $work/$name-build.log)"
    grep -m1 -B2 -A20 -E 'error|Error' "$work/$name-build.log" >&2 || tail -40 "$work/$name-build.log" >&2
    exit 1
  fi
  step "$name-install" make -C "$dir" install
}

x264=$(source_dir x264)
say "configuring x264"
# Both bit depths, as Debian's library has them.
(cd "$x264" && step x264-configure ./configure --host=$host --cross-prefix=$host- \
  --prefix="$deps" --enable-static --disable-cli --disable-opencl --enable-strip)
build x264 "$x264"

vpx=$(source_dir libvpx)
say "configuring libvpx"
# Debian's options for the encoder; FFmpeg decodes VP8 and VP9 itself.
mkdir -p "$work/vpx-build"
(cd "$work/vpx-build" && step libvpx-configure env CROSS=$host- "$vpx/configure" \
  --target=x86_64-win64-gcc --prefix="$deps" --enable-static --disable-shared \
  --disable-examples --disable-tools --disable-docs --disable-unit-tests --disable-vp8-decoder \
  --disable-vp9-decoder \
  --enable-multi-res-encoding --enable-temporal-denoising --enable-vp9-temporal-denoising \
  --enable-vp9-highbitdepth)
build libvpx "$work/vpx-build"

opus=$(source_dir opus)
say "configuring opus"
# No fortified or protected calls: MinGW has them in libssp, which FFmpeg does not link.
(cd "$opus" && step opus-configure ./configure --host=$host --prefix="$deps" --enable-static \
  --disable-shared --disable-doc --disable-extra-programs --disable-stack-protector \
  CFLAGS="-O2 -D_FORTIFY_SOURCE=0")
build opus "$opus"

ffmpeg=$(source_dir ffmpeg)
say "configuring FFmpeg"
# Every decoder, demuxer, parser and bitstream filter FFmpeg has, and the local protocols.
# Encoders, muxers and filters: what the program's command lines and its tests ask for, and
# what FFmpeg inserts by itself (scaling, resampling, turning a phone's video upright). Left
# out, for the build time: the other encoders (FFmpeg's ProRes, DNxHD, FFV1, MJPEG, PNG...),
# muxers (MP3, Ogg, GIF, images, HLS...) and filters (drawtext and some 400 more), the capture
# and output devices, and the network.
encoders=mpeg4,mpeg1video,mpeg2video,msmpeg4v3,flv,h263,libx264,libvpx_vp8,libvpx_vp9
encoders+=,wrapped_avframe,rawvideo,aac,ac3,mp2,wmav2,adpcm_swf,libopus,pcm_s16le
muxers=avi,mpeg1system,mpeg1vcd,mpeg2dvd,mpeg2svcd,mpeg2vob,asf,mp4,ipod,mov,flv,matroska
muxers+=,webm,mpegts,null,framemd5,md5,framecrc,wav
filters=mpdecimate,setpts,asetpts,null,anull,format,aformat,scale,aresample,fps,trim,atrim
filters+=,transpose,hflip,vflip,rotate,split,asplit,select,aselect,freezeframes,showinfo
filters+=,ashowinfo,psnr,testsrc2,testsrc,sine,anullsrc,nullsrc,color,setsar,setdar,copy
filters+=,acopy,concat,settb,asettb
mkdir -p "$work/ffmpeg-build"
(cd "$work/ffmpeg-build" && step ffmpeg-configure "$ffmpeg/configure" \
  --arch=x86_64 --target-os=mingw32 --cross-prefix=$host- --pkg-config=pkg-config \
  --pkg-config-flags=--static --prefix="$work/ffmpeg-install" \
  --extra-cflags="-I$deps/include" --extra-ldflags="-L$deps/lib -static" \
  --enable-gpl --enable-libx264 --enable-libvpx --enable-libopus --enable-zlib \
  --enable-static --disable-shared --disable-doc --disable-ffplay --disable-network \
  --disable-debug --disable-encoders --enable-encoder=$encoders --disable-muxers \
  --enable-muxer=$muxers --disable-filters --enable-filter=$filters --disable-indevs \
  --enable-indev=lavfi --disable-outdevs)
build ffmpeg "$work/ffmpeg-build"
cp "$work/ffmpeg-install/bin/ffmpeg.exe" "$work/ffmpeg-install/bin/ffprobe.exe" "$partial/bin/"
$host-strip --strip-unneeded "$partial"/bin/*.exe

# A static build loads only what every Windows has.
imports=$($host-objdump -p "$partial/bin/ffmpeg.exe" | awk '/DLL Name:/ { print tolower($3) }')
if unexpected=$(grep -v -E '^(kernel32|user32|advapi32|bcrypt|ole32|oleaut32|shell32|gdi32|ws2_32|secur32|psapi|shlwapi|msvcrt|api-ms-win-.*)\.dll$' <<<"$imports"); then
  say "ffmpeg.exe loads DLLs that Windows does not have: $unexpected"
  exit 1
fi

# The licences, and where the exact sources are.
cp "$ffmpeg/COPYING.GPLv2" "$partial/licences/FFmpeg-GPL-2.txt"
cp "$ffmpeg/LICENSE.md" "$partial/licences/FFmpeg-LICENSE.md"
cp "$ffmpeg/debian/copyright" "$partial/licences/FFmpeg-copyright.txt"
cp "$x264/COPYING" "$partial/licences/x264-GPL-2.txt"
cp "$x264/debian/copyright" "$partial/licences/x264-copyright.txt"
cp "$vpx/LICENSE" "$partial/licences/libvpx-LICENSE.txt"
cp "$vpx/PATENTS" "$partial/licences/libvpx-PATENTS.txt"
cp "$opus/COPYING" "$partial/licences/opus-LICENSE.txt"
cp /usr/share/doc/libz-mingw-w64-dev/copyright "$partial/licences/zlib-copyright.txt"
{
  echo "FFmpeg for Windows, built with MinGW-w64 from these Debian source packages"
  echo "(apt-get source NAME=VERSION, or https://sources.debian.org/src/NAME/VERSION/):"
  printf '  %s\n' "${sources[@]}"
  echo "and zlib from the Debian package $zlib."
  echo "FFmpeg's configuration:"
  sed -n 's/^#define FFMPEG_CONFIGURATION "\(.*\)"$/  \1/p' "$work/ffmpeg-build/config.h"
} >"$partial/SOURCES.txt"

echo "$stamp" >"$partial/.complete"
rm -rf "$prefix"
mv "$partial" "$prefix"
rm -rf "$work"
say "built in $(( ($(date +%s) - start) / 60 )) minutes, ffmpeg.exe $(du -h "$prefix/bin/ffmpeg.exe" | cut -f1)"
echo "$prefix"
