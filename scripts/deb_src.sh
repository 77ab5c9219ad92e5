# shellcheck shell=bash
# Sourced by the scripts that build from Debian's source packages, which define say.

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
