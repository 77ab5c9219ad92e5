#!/usr/bin/env bash
# Runs the README's two set-up commands as on a fresh Debian 12 or 13 machine, in the README's
# order: in a minimal root of that release (made once, kept under
# /var/cache/quelvane/debianNN-check) with the release's updates and security suites, as a
# patched machine has them, with /proc, /dev and /sys mounted, on a clone of this repository's
# HEAD; the caches the test command makes live inside the root. Needs root.
#
#   scripts/fresh_check.sh 13          both commands: ./scripts/run.sh must show the program's
#                                      main window on a virtual display of this machine, then
#                                      ./scripts/test.sh must pass; each one's time is printed
#   scripts/fresh_check.sh 12 --fresh  the same in a new root, without the caches of earlier checks
#   ... --test-only                    the test command alone, as on a machine that never ran the
#                                      program command
set -euo pipefail
cd "$(dirname "$0")/.."

case "${1:-}" in
  12) suite=bookworm ;;
  13) suite=trixie ;;
  *) echo "usage: $0 12|13 [--fresh]" >&2; exit 2 ;;
esac
release=$1
shift
fresh=no
program_command=yes
for option in "$@"; do
  case "$option" in
    --fresh) fresh=yes ;;
    --test-only) program_command=no ;;
    *) echo "unknown option: $option" >&2; exit 2 ;;
  esac
done
base=${QUELVANE_CACHE:-/var/cache/quelvane}/debian$release-check
root=$base/root
say() { printf '[debian %s check] %s\n' "$release" "$*" >&2; }

[ "$(id -u)" -eq 0 ] || { say "needs root (debootstrap, chroot, mounts)"; exit 1; }
if [ "$fresh" = yes ]; then
  rm -rf "$base"
fi
# What watches the program from outside the root.
./scripts/deps.sh

# The archives apt already uses here, for the release and for its security suite.
archive() { # path-suffix fallback
  apt-cache policy 2>/dev/null |
    sed -n "s#^ *[0-9]\\+ \\(https\\?://[^ ]*/$1\\) [a-z-]*/main .*#\\1#p" | head -1 | grep . ||
    echo "$2"
}
mirror=$(archive debian http://deb.debian.org/debian)
security=$(archive debian-security http://deb.debian.org/debian-security)
if [ ! -f "$base/ready" ]; then
  rm -rf "$root"
  mkdir -p "$base"
  say "making a Debian $release root from $mirror (a few minutes)"
  debootstrap --variant=minbase --include=ca-certificates "$suite" "$root" "$mirror" >"$base/debootstrap.log" 2>&1 ||
    { tail -n 15 "$base/debootstrap.log" >&2; exit 1; }
  cat >"$root/etc/apt/sources.list" <<SOURCES
deb $mirror $suite main
deb $mirror $suite-updates main
deb $security $suite-security main
SOURCES
  say "bringing the root up to date with $suite-updates and $suite-security"
  chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive \
    sh -c 'apt-get update -qq && apt-get upgrade -y -qq' >"$base/upgrade.log" 2>&1 ||
    { tail -n 15 "$base/upgrade.log" >&2; exit 1; }
  touch "$base/ready"
else
  say "reusing the Debian $release root in $root (--fresh for a new one)"
fi

mounts=()
xvfb=
program=
cleanup() {
  local i
  [ -z "$program" ] || kill -- "-$program" 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount -l "${mounts[i]}" 2>/dev/null || true; done
}
trap cleanup EXIT
mount_in() { # type-or-bind source target
  mkdir -p "$root$3"
  if [ "$1" = bind ]; then mount --rbind "$2" "$root$3"; else mount -t "$1" "$2" "$root$3"; fi
  mounts+=("$root$3")
}
mount_in proc proc /proc
mount_in sysfs sys /sys
mount_in bind /dev /dev
mount_in tmpfs tmpfs /tmp
cp /etc/resolv.conf "$root/etc/resolv.conf"

# The repository as committed, as a new machine would clone it.
rm -rf "$root/work"
mkdir -p "$root/work"
git clone -q . "$root/work/quelvane"
version=$(sed -n 's/^project(Quelvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
in_root() { # command, run as a fresh login would
  chroot "$root" env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin TERM=dumb "$@"
}

# The program command first, as the README has it: its window must show on a virtual display of
# this machine, whose socket the root shares; a program that never gets past start-up, or a
# build that fails, never shows it.
status=0
program_command_check() {
  display=:$((90 + RANDOM % 9))
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$base/xvfb.log" 2>&1 &
  xvfb=$!
  socket=/tmp/.X11-unix/X${display#:}
  for ((i = 0; i < 50; i++)); do
    [ -S "$socket" ] && break
    sleep 0.2
  done
  [ -S "$socket" ] || { say "Xvfb did not start: $(cat "$base/xvfb.log")"; exit 1; }
  mount_in bind /tmp/.X11-unix /tmp/.X11-unix
  say "program command: ./scripts/run.sh, until the main window shows on $display (at most 40 min)"
  setsid chroot "$root" env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin TERM=dumb \
    DISPLAY="$display" bash -c 'cd /work/quelvane && ./scripts/run.sh' >"$base/run.log" 2>&1 &
  program=$!
  shown=no
  for ((waited = 0; waited < 2400; waited += 5)); do
    if xwininfo -display "$display" -root -tree 2>/dev/null | grep -q "\"Quelvane $version\""; then
      shown=yes
      break
    fi
    kill -0 "$program" 2>/dev/null || break
    sleep 5
  done
  if [ "$shown" = yes ]; then
    say "program command built the program and showed its main window after ${waited} s"
  else
    say "program command FAILED: no main window; the end of $base/run.log:"
    tail -n 30 "$base/run.log" >&2
    status=1
  fi
  kill -- "-$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
  program=
}
if [ "$program_command" = yes ]; then
  program_command_check
fi

say "test command: ./scripts/test.sh (about 40 minutes from nothing), its log in $base/test.log"
started=$SECONDS
if in_root CI=true bash -c 'cd /work/quelvane && ./scripts/test.sh' >"$base/test.log" 2>&1; then
  say "test command passed in $(((SECONDS - started) / 60)) min ($(grep -a 'tests passed' "$base/test.log" | tail -1))"
else
  say "test command FAILED; the end of $base/test.log:"
  tail -n 30 "$base/test.log" >&2
  status=1
fi
exit $status
