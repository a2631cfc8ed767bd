#!/usr/bin/env bash
# "record FILE" notes what the home folder holds, "compare FILE" fails when
# that changed: run before and after all tests, it shows that no test wrote
# into the user's home. Every entry down to three levels is noted with its
# time of change, so a file made or removed four levels down still shows as a
# change of its folder.
set -euo pipefail

listing() { find "$HOME" -maxdepth 3 -xdev -printf '%y %T@ %P\n' 2>/dev/null | LC_ALL=C sort -k3; }

case "$1" in
  record) listing >"$2" ;;
  compare)
    if ! changes=$(listing | diff "$2" -); then
      echo "FAIL: the tests changed the home folder $HOME (< before, > after):" >&2
      echo "$changes" >&2
      exit 1
    fi
    ;;
esac
