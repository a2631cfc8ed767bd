#!/usr/bin/env bash
# Zooming and panning the canvas in a real X server, from the keyboard and the
# wheel: Ctrl+- twice shows the map at 1/4, where a click at (100, 100) of the
# view stamps the tile at map (384, 384); Ctrl+0 shows it at 1:1 again, and
# Ctrl with the wheel zooms out and back. At 2, Space held with a left drag
# pans the view by the drag and stamps nothing: the picture saved on closing
# holds the one stamp.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
start_test "$@"

convert -size 64x64 "xc:$GREEN" "$WORK_DIR/sheet.png"

# Turns the wheel $1 notches (4 up, 5 down) with Ctrl held, the pointer at ($2, $3).
ctrl_wheel() {
    xdotool mousemove "$2" "$3" keydown ctrl click "$1" keyup ctrl
}

start_x_server 1920x1080
start_editor
wait_for_fields

STEP="add a sheet and pick its tile"
add_sheet "$GREEN"
click_at "$sheet_x" "$sheet_y"
wait_for_pixel "$sheet_x" "$sheet_y" "$FRAME" "no marker on the tile"

STEP="zoom out with the keys"
xdotool key ctrl+minus ctrl+minus
# At 1/4 the 640 x 480 canvas is 160 x 120, the window's grey beside it.
wait_for_pixel $((CANVAS_X + 170)) $((CANVAS_Y + 50)) "$GREY" "Ctrl+- twice did not show the canvas at 1/4"
wait_for_pixel $((CANVAS_X + 150)) $((CANVAS_Y + 50)) "$BLACK" "the canvas at 1/4 is not black"

STEP="stamp at 1/4"
# View (100, 100) is map (400, 400), which the 64-pixel tile snaps to (384, 384): view (96, 96).
click_at $((CANVAS_X + 100)) $((CANVAS_Y + 100))
wait_for_pixel $((CANVAS_X + 96)) $((CANVAS_Y + 96)) "$GREEN" "no stamp at map (384, 384)"
wait_for_pixel $((CANVAS_X + 95)) $((CANVAS_Y + 96)) "$BLACK" "the stamp reaches left of map 384"

STEP="back to 1, and the wheel"
xdotool key ctrl+0
wait_for_pixel $((CANVAS_X + 384)) $((CANVAS_Y + 384)) "$GREEN" "Ctrl+0 did not show the tile at (384, 384)"
wait_for_pixel $((CANVAS_X + 383)) $((CANVAS_Y + 384)) "$BLACK" "at 1:1 the tile reaches left of 384"
ctrl_wheel 5 $((CANVAS_X + 10)) $((CANVAS_Y + 10))
wait_for_pixel $((CANVAS_X + 330)) $((CANVAS_Y + 50)) "$GREY" "Ctrl and the wheel did not zoom out to 1/2"
ctrl_wheel 4 $((CANVAS_X + 10)) $((CANVAS_Y + 10))
wait_for_pixel $((CANVAS_X + 384)) $((CANVAS_Y + 384)) "$GREEN" "Ctrl and the wheel did not zoom back to 1"

STEP="pan at 2"
# Drags with Space held from view x $1 to $2, at y 300.
space_drag() {
    xdotool mousemove $((CANVAS_X + $1)) $((CANVAS_Y + 300)) keydown space
    sync_with_editor
    xdotool mousedown 1 mousemove $((CANVAS_X + ($1 + $2) / 2)) $((CANVAS_Y + 300)) \
        mousemove $((CANVAS_X + $2)) $((CANVAS_Y + 300))
    sync_with_editor
    xdotool mouseup 1 keyup space
}
xdotool key ctrl+equal
wait_for_pixel $((CANVAS_X + 10)) $((CANVAS_Y + 900)) "$BLACK" "Ctrl+= did not zoom in to 2"
# Dragged far to the right, the view shows the canvas's left edge: the tile at view 768 to 895.
space_drag 100 700
wait_for_pixel $((CANVAS_X + 768)) $((CANVAS_Y + 768)) "$GREEN" "Space and a drag did not pan to the left edge"
wait_for_pixel $((CANVAS_X + 767)) $((CANVAS_Y + 768)) "$BLACK" "at 2 the tile reaches left of view 768"
space_drag 600 500
wait_for_pixel $((CANVAS_X + 668)) $((CANVAS_Y + 768)) "$GREEN" "Space and a drag did not pan the view by 100"
wait_for_pixel $((CANVAS_X + 667)) $((CANVAS_Y + 768)) "$BLACK" "the panned view shows the tile left of where it lies"
check_editor_answers

STEP="closing"
close_saving_picture "Mentés nélkül a változtatások elvesznek\\." "$WORK_DIR/final.bmp"
convert -size 640x480 xc:black -fill "$GREEN" -draw 'rectangle 384,384 447,447' "$WORK_DIR/expected.png"
[ "$(identify -format '%w %h' "$WORK_DIR/final.bmp")" = "640 480" ] &&
    cmp -s <(convert "$WORK_DIR/final.bmp" -depth 8 rgb:-) <(convert "$WORK_DIR/expected.png" -depth 8 rgb:-) ||
    fail "the saved picture is not black with the one tile at (384, 384)"

echo "1 passed, 0 failed"
