#!/usr/bin/env bash
# Strokes and quick save, in a real X server with the real dialogs: a fast
# Shift drag across a row (one motion event) stamps every tile of the row with
# no gap and is taken back by one Ctrl+Z; a Ctrl+Shift drag fills a rectangle,
# in each of the four directions, one of them taken back by one Ctrl+Z. The first Ctrl+S asks as the save button does; the
# second, after another stroke, writes the picture again with no dialog, byte
# for byte.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
start_test "$@"

convert -size 128x128 "xc:$BRICK" -fill "$GREEN" -draw 'rectangle 64,0 127,63' "$WORK_DIR/sheet.png"


# A left drag from ($1, $2) to ($3, $4) of the canvas with the keys $5 held,
# with a single motion event between the press and the release.
drag_on_canvas() {
    xdotool mousemove $((CANVAS_X + $1)) $((CANVAS_Y + $2)) keydown "$5" mousedown "${6:-1}"
    xdotool mousemove $((CANVAS_X + $3)) $((CANVAS_Y + $4))
    xdotool mouseup "${6:-1}" keyup "$5"
    sync_with_editor
}

start_x_server 1920x1080
start_editor
main_windows=$(visible_windows)
wait_for_fields

STEP="add a sheet and pick the green tile"
add_sheet "$BRICK"
click_at $((sheet_x + 64)) "$sheet_y"
wait_for_pixel $((sheet_x + 64)) "$sheet_y" "$FRAME" "no marker at the green tile"
empty=$(canvas_checksum)

STEP="fast stroke across a row"
drag_on_canvas 5 10 630 10 shift
for x in 0 64 128 192 256 320 384 448 512 576; do
    wait_for_pixel $((CANVAS_X + x + 30)) $((CANVAS_Y + 30)) "$GREEN" "the stroke left a gap at x = $x"
done
stroked=$(canvas_checksum)
xdotool key ctrl+z
wait_for_region "$CANVAS" "$empty" "one Ctrl+Z did not take the whole stroke back"
xdotool key ctrl+y
wait_for_region "$CANVAS" "$stroked" "Ctrl+Y did not bring the stroke back"

# Waits for a tile of the rectangle at each map point "X Y" from $2 on,
# looking $1 pixels inside it on the screen.
expect_tiles_at() {
    local inside=$1 point x y
    shift
    for point in "$@"; do
        read -r x y <<<"$point"
        wait_for_pixel $((CANVAS_X + x + inside)) $((CANVAS_Y + y + inside)) "$GREEN" "the rectangle has no tile at ($x, $y)"
    done
}

# The rectangles, one in each direction of the drag, lie apart with black
# between them; the last reaches past the canvas's bottom edge.
STEP="rectangle up and to the left"
drag_on_canvas 200 300 70 140 ctrl+shift
expect_tiles_at 30 "64 128" "192 128" "64 256" "192 256"
wait_for_pixel $((CANVAS_X + 30)) $((CANVAS_Y + 158)) "$BLACK" "the rectangle reaches past its left edge"

STEP="rectangle down and to the right, taken back and done again"
before=$(canvas_checksum)
drag_on_canvas 330 140 440 250 ctrl+shift
expect_tiles_at 30 "320 128" "384 128" "320 192" "384 192"
filled=$(canvas_checksum)
xdotool key ctrl+z
wait_for_region "$CANVAS" "$before" "one Ctrl+Z did not take the whole rectangle back"
xdotool key ctrl+y
wait_for_region "$CANVAS" "$filled" "Ctrl+Y did not bring the rectangle back"

STEP="rectangle down and to the left"
drag_on_canvas 630 135 520 250 ctrl+shift
expect_tiles_at 30 "512 128" "576 128" "512 192" "576 192"

STEP="rectangle up and to the right"
drag_on_canvas 330 470 620 330 ctrl+shift
expect_tiles_at 10 "320 320" "576 320" "320 448" "576 448"

STEP="first Ctrl+S asks"
xdotool key ctrl+s
wait_for_dialog "$SAVE_DIALOG" "the first Ctrl+S showed no save dialog"
enter_file_name "$FOUND_WINDOW" "$WORK_DIR/map.bmp"
wait_for_dialog "$CELL_VALUES_QUESTION" "no question for the cell values"
xdotool key n
wait_for_windows_back_to "$main_windows" "the question did not close"
poll_until "no picture was written" test -s "$WORK_DIR/map.bmp"

STEP="second Ctrl+S writes without a dialog"
drag_on_canvas 5 420 200 420 shift
wait_for_pixel $((CANVAS_X + 130)) $((CANVAS_Y + 420)) "$GREEN" "the second stroke is not shown"
first=$(md5sum <"$WORK_DIR/map.bmp")
xdotool key ctrl+s
picture_changed_from() { [ "$(md5sum <"$WORK_DIR/map.bmp")" != "$1" ]; }
poll_until "the second Ctrl+S did not write the picture again" picture_changed_from "$first"
sync_with_editor
[ "$(visible_windows)" -le "$main_windows" ] || fail "the second Ctrl+S showed a dialog"
convert -size 640x480 xc:black "$WORK_DIR/expected.png"
args=()
for x in 0 64 128 192 256 320 384 448 512 576; do args+=(\( "$WORK_DIR/sheet.png" -crop 64x64+64+0 +repage \) -geometry +$x+0 -composite); done
# Each rectangle as its columns and rows of tiles, then the second stroke.
corners=()
for rectangle in "1-3 2-4" "5-6 2-3" "8-9 2-3" "5-9 5-7" "0-3 6-6"; do
    read -r columns rows <<<"$rectangle"
    for row in $(seq "${rows%-*}" "${rows#*-}"); do
        for column in $(seq "${columns%-*}" "${columns#*-}"); do corners+=("$((column * 64)) $((row * 64))"); done
    done
done
for point in "${corners[@]}"; do
    read -r x y <<<"$point"
    args+=(\( "$WORK_DIR/sheet.png" -crop 64x64+64+0 +repage \) -geometry +$x+$y -composite)
done
convert "$WORK_DIR/expected.png" "${args[@]}" "$WORK_DIR/expected.png"
cmp -s <(convert "$WORK_DIR/map.bmp" -depth 8 rgb:-) <(convert "$WORK_DIR/expected.png" -depth 8 rgb:-) ||
    fail "the quick-saved picture does not hold exactly the strokes and the rectangles"

STEP="close"
close_editor
