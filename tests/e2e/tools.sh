#!/usr/bin/env bash
# The canvas's keys and tools in a real X server: a Shift stroke, a Ctrl+Shift
# rectangle and a cell stroke each ended by Escape before the release change
# nothing; E picks the eraser, whose drag fills the blocks it passes with the
# background colour (black) as one step of Ctrl+Z; B goes back to the stamp;
# Ctrl+G shows and hides the grid. The picture saved on closing holds exactly
# the stroke less the erased blocks.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
start_test "$@"

convert -size 64x64 "xc:$GREEN" "$WORK_DIR/sheet.png"

# A drag of button $6 (1 unless given) from ($1, $2) to ($3, $4) of the canvas
# with the keys $5 held; with a seventh argument, Escape before the release.
drag_on_canvas() {
    xdotool mousemove $((CANVAS_X + $1)) $((CANVAS_Y + $2)) keydown "$5" mousedown "${6:-1}"
    xdotool mousemove $((CANVAS_X + ($1 + $3) / 2)) $((CANVAS_Y + ($2 + $4) / 2))
    xdotool mousemove $((CANVAS_X + $3)) $((CANVAS_Y + $4))
    [ -n "${7:-}" ] && xdotool key Escape
    xdotool mouseup "${6:-1}" keyup "$5"
    sync_with_editor
}

start_x_server 1920x1080
start_editor
wait_for_fields

STEP="add a sheet and pick its tile"
add_sheet "$GREEN"
click_at "$sheet_x" "$sheet_y"
wait_for_pixel "$sheet_x" "$sheet_y" "$FRAME" "no marker on the tile"

STEP="a stroke across the top row"
drag_on_canvas 5 10 630 10 shift
wait_for_pixel $((CANVAS_X + 600)) $((CANVAS_Y + 30)) "$GREEN" "the stroke did not reach the last tile"
stroked=$(canvas_checksum)

STEP="Escape during drags"
drag_on_canvas 5 200 300 300 shift "" escape
drag_on_canvas 5 200 300 300 ctrl+shift "" escape
canvas_changed_from "$stroked" && fail "a drag ended by Escape changed the canvas"
xdotool key ctrl+g
wait_for_pixel $((CANVAS_X + 64)) $((CANVAS_Y + 300)) "$BLUE" "Ctrl+G did not show the grid"
drag_on_canvas 5 200 300 300 shift 3 escape
xdotool key ctrl+g
wait_for_pixel $((CANVAS_X + 64)) $((CANVAS_Y + 300)) "$BLACK" "Ctrl+G did not hide the grid"
canvas_changed_from "$stroked" && fail "a cell stroke ended by Escape changed the map"

STEP="the eraser"
xdotool key e
drag_on_canvas 5 10 150 10 ctrl
wait_for_pixel $((CANVAS_X + 150)) $((CANVAS_Y + 30)) "$BLACK" "the eraser left the third block"
wait_for_pixel $((CANVAS_X + 200)) $((CANVAS_Y + 30)) "$GREEN" "the eraser reached the fourth block"
erased=$(canvas_checksum)
xdotool key ctrl+z
wait_for_region "$CANVAS" "$stroked" "one Ctrl+Z did not take the erasing back"
xdotool key ctrl+y
wait_for_region "$CANVAS" "$erased" "Ctrl+Y did not erase again"

STEP="back to the stamp"
xdotool key b
drag_on_canvas 5 200 5 200 shift "" escape
canvas_changed_from "$erased" && fail "B and an escaped click changed the canvas"
check_editor_answers

STEP="closing"
close_saving_picture "Mentés nélkül a változtatások elvesznek\\." "$WORK_DIR/final.bmp"
convert -size 640x480 xc:black -fill "$GREEN" -draw 'rectangle 192,0 639,63' "$WORK_DIR/expected.png"
cmp -s <(convert "$WORK_DIR/final.bmp" -depth 8 rgb:-) <(convert "$WORK_DIR/expected.png" -depth 8 rgb:-) ||
    fail "the saved picture is not the stroke less the three erased blocks"

echo "1 passed, 0 failed"
