# shellcheck shell=bash
# Sourced by the scripts that build from Debian's source packages into a cache of their own,
# which define say.

# Takes the cache folder CACHE for a build into PREFIX (a folder inside it) made of STAMP, one
# run at a time: the lock is held until the script ends. When PREFIX is complete and made of
# STAMP, prints it and ends the script, "reusing" the build of NAME; else empties CACHE/work for
# the build and drops unfinished builds of the same recipe.
take_cache() { # CACHE PREFIX STAMP NAME
  local cache=$1 prefix=$2 root=()
  [ "$(id -u)" -eq 0 ] || root=(sudo)
  "${root[@]}" mkdir -p "$cache"
  "${root[@]}" chown "$(id -u):$(id -g)" "$cache"
  # Another run on this machine may be building it right now: wait for that one.
  exec 9>"$cache/.lock"
  flock 9
  if [ -f "$prefix/.complete" ] && [ "$(cat "$prefix/.complete")" = "$3" ]; then
    say "reusing the build of $4 in $prefix"
    echo "$prefix"
    exit 0
  fi
  rm -rf "$cache/work" "$cache"/*-"${prefix##*-}".partial
  mkdir -p "$cache/work"
}

# Lets `apt-get source` fetch SOURCE=VERSION: when no deb-src entry serves it, adds one for the
# archive that has the binary package BINARY, the first one apt lists.
ensure_deb_src() { # BINARY SOURCE=VERSION
  apt-get source --print-uris "$2" >/dev/null 2>&1 && return 0
  local uri suite root=()
  [ "$(id -u)" -eq 0 ] || root=(sudo)
  read -r uri suite < <(apt-cache policy "$1" |
    awk '$1 ~ /^[0-9]+$/ && $2 ~ /^https?:/ { split($3, s, "/"); print $2, s[1]; exit }')
  say "adding a deb-src entry for $uri $suite"
  printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: %s\n' \
    "$uri" "$suite" /usr/share/keyrings/debian-archive-keyring.gpg |
    "${root[@]}" tee "/etc/apt/sources.list.d/quelvane-deb-src-$suite.sources" >/dev/null
  "${root[@]}" apt-get update -qq
}
