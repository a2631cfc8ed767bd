#!/usr/bin/env bash
# A real tile sheet, under a window manager (openbox) with the real dialogs: a
# sheet of three 64-pixel tiles with a 1-pixel margin and 2 pixels between them
# (an opaque brick, a half-transparent red and a green quarter on alpha 0) gets
# its tile grid through the picture menu; Ctrl picks follow it, also with the
# column zoomed to 2 and back with Ctrl+0; the red is laid over a canvas of
# bricks, a stamped tile is taken back from the canvas with I, and the green
# quarter is stamped mirrored and turned with X, Z, Y and Shift+Z. The saved
# BMP holds exactly the expected pixels, the alpha laid over as
# (s·a + d·(255 − a) + 127) div 255. Then on weston, started with a record of
# the sheet and a yellow map, a Ctrl pick of the red tile by the plain 64-pixel
# grid is laid over the yellow as picked and mirrored with X.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/sessions.sh"
start_test "$@"
trap 'stop_weston; stop_openbox; stop_x_server; rm -rf "$WORK_DIR"' EXIT

DARK="srgb(30,90,160)"    # the margin and the spacing
HALF_RED="srgb(228,30,15)" # red (255, 0, 0) at alpha 128 over BRICK (200, 60, 30)
# Tiles at x = 1, 67 and 133, y = 1, written pixel for pixel as a PAM with alpha.
python3 - "$WORK_DIR/sheet.pam" <<'PYTHON'
import sys
pixels = bytearray()
for y in range(66):
    for x in range(198):
        inside = 1 <= y <= 64
        if inside and 1 <= x <= 64:
            pixels += bytes((200, 60, 30, 255))
        elif inside and 67 <= x <= 130:
            pixels += bytes((255, 0, 0, 128))
        elif inside and 133 <= x <= 196:
            pixels += bytes((95, 174, 74, 255)) if x <= 164 and y <= 32 else bytes((255, 255, 255, 0))
        else:
            pixels += bytes((30, 90, 160, 255))
with open(sys.argv[1], "wb") as out:
    out.write(b"P7\nWIDTH 198\nHEIGHT 66\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n" + pixels)
PYTHON
convert "$WORK_DIR/sheet.pam" "PNG32:$WORK_DIR/sheet.png"
[ "$(convert "$WORK_DIR/sheet.png" -format '%[pixel:p{80,20}]' info:)" = "srgba(255,0,0,0.501961)" ] ||
    fail "the test's sheet does not hold red at alpha 128"

# A left drag from ($1, $2) to ($3, $4) of the canvas with the keys $5 held.
drag_on_canvas() {
    xdotool mousemove $((CANVAS_X + $1)) $((CANVAS_Y + $2)) keydown "$5" mousedown 1
    xdotool mousemove $((CANVAS_X + $3)) $((CANVAS_Y + $4))
    xdotool mouseup 1 keyup "$5"
    sync_with_editor
}
stamp_at() {
    click_at $((CANVAS_X + $1)) $((CANVAS_Y + $2))
    sync_with_editor
}
ctrl_pick() {
    xdotool mousemove "$1" "$2" keydown ctrl click 1 keyup ctrl
    sync_with_editor
}

start_x_server 1920x1080
start_openbox
start_editor
main_windows=$(visible_windows)
wait_for_fields

STEP="add the sheet"
add_sheet "$DARK"

STEP="tile grid through the picture menu"
open_menu $((sheet_x + 100)) $((sheet_y + 30))
choose_item 3 4 key
wait_for_dialog '^Csempeháló$' "no tile grid dialog"
xdotool key ctrl+a type --delay 5 1
xdotool key Tab ctrl+a type --delay 5 2
xdotool key Return
wait_for_windows_back_to "$main_windows" "the tile grid dialog did not close"

STEP="a canvas of bricks"
ctrl_pick $((sheet_x + 10)) $((sheet_y + 10))
drag_on_canvas 5 5 635 475 ctrl+shift
wait_for_pixel $((CANVAS_X + 630)) $((CANVAS_Y + 470)) "$BRICK" "the bricks do not reach the canvas's corner"

STEP="the half-transparent red, picked by the tile grid, laid over the bricks"
ctrl_pick $((sheet_x + 70)) $((sheet_y + 3))
stamp_at 10 10
wait_for_pixel $((CANVAS_X + 10)) $((CANVAS_Y + 10)) "$HALF_RED" "the red is not laid over the bricks"

STEP="I takes the red stamp back from the canvas"
xdotool mousemove $((CANVAS_X + 40)) $((CANVAS_Y + 50)) key i
sync_with_editor
stamp_at 70 10
wait_for_pixel $((CANVAS_X + 100)) $((CANVAS_Y + 30)) "$HALF_RED" "the tile taken with I is not stamped as it was"

STEP="the column zoomed to 2 keeps the sheet's corner, and picks by the tile grid there"
xdotool mousemove $((sheet_x + 1)) $((sheet_y + 1)) keydown ctrl click 4 keyup ctrl
sync_with_editor
wait_for_pixel $((sheet_x + 2 * 140)) $((sheet_y + 2 * 20)) "$GREEN" "the column is not shown at 2"
ctrl_pick $((sheet_x + 2 * 180)) $((sheet_y + 2 * 50))
xdotool mousemove $((sheet_x + 30)) $((sheet_y + 30)) key ctrl+0
sync_with_editor
wait_for_pixel $((sheet_x + 140)) $((sheet_y + 20)) "$GREEN" "Ctrl+0 over the column did not go back to 1"

STEP="the green quarter as picked, mirrored and turned"
# Top left; X: top right; Z: bottom right; Y: top right; Shift+Z: top left.
stamp_at 10 74
xdotool mousemove $((CANVAS_X + 300)) $((CANVAS_Y + 300))
for key in x z y shift+z; do
    xdotool key "$key"
    sync_with_editor
    case $key in
    x) stamp_at 74 74 ;;
    z) stamp_at 138 74 ;;
    y) stamp_at 202 74 ;;
    shift+z) stamp_at 266 74 ;;
    esac
done
wait_for_pixel $((CANVAS_X + 266 + 10)) $((CANVAS_Y + 74)) "$GREEN" "the last turned stamp is not shown"

STEP="save and check every pixel"
save_as "$WORK_DIR/map.bmp"
wait_for_dialog "$CELL_VALUES_QUESTION" "no question for the cell values"
xdotool key n
wait_for_windows_back_to "$main_windows" "the question did not close"
poll_until "no picture was written" test -s "$WORK_DIR/map.bmp"
# The red and its copy; the green quarter at each of the five places.
args=(-fill "$HALF_RED" -draw 'rectangle 0,0 127,63' -fill "$GREEN")
for corner in "0 64" "96 64" "160 96" "224 64" "256 64"; do
    read -r x y <<<"$corner"
    args+=(-draw "rectangle $x,$y $((x + 31)),$((y + 31))")
done
convert -size 640x480 "xc:$BRICK" "${args[@]}" "$WORK_DIR/expected.png"
cmp -s <(head -c 54 "$WORK_DIR/map.bmp") <(bmp_header 640 480) || fail "the saved picture is no 24-bit BMP of 640 x 480"
cmp -s <(convert "$WORK_DIR/map.bmp" -depth 8 rgb:-) <(convert "$WORK_DIR/expected.png" -depth 8 rgb:-) ||
    fail "the saved picture does not hold exactly the stamps laid over the bricks"

STEP="close"
close_editor
stop_openbox

STEP="on weston, started with a record of the sheet"
YELLOW="srgb(250,250,10)"
RED_ON_YELLOW="srgb(253,125,5)" # red (255, 0, 0) at alpha 128 over YELLOW
convert -size 640x480 "xc:$YELLOW" -type truecolor "BMP3:$WORK_DIR/yellow.bmp"
# With its cell values the record opens without a question.
cell_value_file 20 15 >"$WORK_DIR/yellow.txt"
cat >"$WORK_DIR/yellow.platko" <<'RECORD'
format = 1
picture = yellow.bmp
cells = yellow.txt
language = hu
tile-width = 64
tile-height = 64
grid-width = 32
grid-height = 32
background = #000000
transparent-colour = #FF00FF

[sheet]
file = sheet.png
transparent = no
top = 0
RECORD
EDITOR_ENV=()
start_weston
env "${EDITOR_ENV[@]}" "$EDITOR_BINARY" "$WORK_DIR/yellow.platko" >"$WORK_DIR/editor.log" 2>&1 &
EDITOR_PID=$!
# A sanitized build on a busy machine can take long to show its first frame.
# The map's corner, once two screenshots in a row show it at the same place.
map_corner_settled() {
    colour_shown "$YELLOW" || return 1
    local x=$FOUND_X y=$FOUND_Y
    colour_shown "$YELLOW" && [ "$FOUND_X $FOUND_Y" = "$x $y" ]
}
WAIT_SECONDS=90 poll_until "the yellow map is not shown on weston" map_corner_settled
CANVAS_X=$FOUND_X CANVAS_Y=$FOUND_Y
wait_for_colour "$DARK" "the sheet is not shown on weston"
sheet_x=$FOUND_X sheet_y=$FOUND_Y
# Without the tile grid the second tile begins at x = 64: its first three
# columns and its top row are the dark margin and spacing.
xdotool mousemove $((sheet_x + 70)) $((sheet_y + 3)) keydown ctrl click 1 keyup ctrl
# Weston draws the pointer into the screen: the pixels looked at lie below it.
click_at $((CANVAS_X + 10)) $((CANVAS_Y + 10))
wait_for_pixel $((CANVAS_X + 30)) $((CANVAS_Y + 40)) "$RED_ON_YELLOW" "the red is not laid over the yellow on weston"
wait_for_pixel $((CANVAS_X + 2)) $((CANVAS_Y + 40)) "$DARK" "the stamp on weston does not begin with the spacing"
# Weston hands the key and the click to the editor in the order they come.
xdotool mousemove $((CANVAS_X + 300)) $((CANVAS_Y + 300)) key x
click_at $((CANVAS_X + 74)) $((CANVAS_Y + 10))
wait_for_pixel $((CANVAS_X + 64 + 61)) $((CANVAS_Y + 40)) "$DARK" "the mirrored stamp on weston does not end with the spacing"
wait_for_pixel $((CANVAS_X + 64 + 60)) $((CANVAS_Y + 40)) "$RED_ON_YELLOW" "X did not mirror the stamp on weston"
wait_for_pixel $((CANVAS_X + 64 + 2)) $((CANVAS_Y + 40)) "$RED_ON_YELLOW" "the mirrored stamp on weston begins with the spacing"
grep -qiE 'protocol error|wayland connection' "$WORK_DIR/editor.log" && fail "the Wayland connection broke"
editor_running || fail "the editor ended on weston"
