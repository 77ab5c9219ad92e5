#!/usr/bin/env bash
# Fails on a C++ file of the tree that drifts from .clang-format; with --fix, formats them in
# place instead. One clang-format release is pinned, for their output differs: Debian 12 and 13
# both have 19, though each defaults to another.
set -euo pipefail
cd "$(dirname "$0")/.."

format=clang-format-19
# Not git's list: a fresh machine may have the tree without git.
mapfile -t files < <(find . \( -path ./build -o -path ./.git \) -prune -o \
  \( -name '*.cpp' -o -name '*.h' \) -print | sort)
if [ "${1:-}" = --fix ]; then
  "$format" -i "${files[@]}"
elif ! "$format" --dry-run --Werror "${files[@]}"; then
  echo "The files above drift from .clang-format: scripts/check_format.sh --fix formats them." >&2
  exit 1
else
  echo "format check: ${#files[@]} C++ files follow .clang-format"
fi
