#!/usr/bin/env bash
# One typical piece of work done as a person does it, in a real X server with
# the real dialogs: add a tile sheet, pick a tile.
set -uo pipefail
EDITOR_BINARY=$1
WORK_DIR=$(mktemp -d)
source "$(dirname "$0")/lib.sh"
trap 'stop_x_server; rm -rf "$WORK_DIR"' EXIT

sheet_colour='srgb(200,100,50)'
convert -size 256x256 "xc:rgb(200,100,50)" "$WORK_DIR/sheet.png"

start_x_server 1600x900
start_editor

# Add the sheet through the open dialog: its file name field has the focus.
click_at 60 20
[ -n "$(wait_for_window '^Open$')" ] || fail "the open dialog did not appear"
xdotool type --delay 5 "$WORK_DIR/sheet.png"
xdotool key Return
wait_for_colour "$sheet_colour"
sheet_x=$FOUND_X sheet_y=$FOUND_Y

# Pick the tile at (70, 130) of the sheet: the marker's dotted frame inverts its corner.
click_at $((sheet_x + 70)) $((sheet_y + 130))
sleep 0.3
screenshot picked
[ "$(pixel_at picked $((sheet_x + 70)) $((sheet_y + 130)))" = "srgb(55,155,205)" ] || fail "no marker at the pick"
[ "$(pixel_at picked $((sheet_x + 71)) $((sheet_y + 130)))" = "$sheet_colour" ] || fail "the frame is not dotted"

echo "1 passed, 0 failed"
