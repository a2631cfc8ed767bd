#!/usr/bin/env bash
# The editor starts in a real X server with its window filling the screen,
# and closing the window ends it with status 0.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
start_test "$@"

start_x_server 1280x800
start_editor

[ "$(xdotool getwindowname "$WINDOW")" = "PLATKO - Glendrum v.3.0" ] || fail "wrong caption"
geometry=$(xdotool getwindowgeometry "$WINDOW" | sed -n 's/ *Geometry: //p')
[ "$geometry" = "1280x800" ] || fail "window is $geometry, not the size of the 1280x800 screen"

close_editor
echo "1 passed, 0 failed"
