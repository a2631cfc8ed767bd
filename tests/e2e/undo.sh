#!/usr/bin/env bash
# Undo and redo from the keyboard, in a real X server with the real dialogs:
# a stamp, a cell value and a canvas width are each taken back with Ctrl+Z and
# done again with Ctrl+Y or Ctrl+Shift+Z, and the canvas on the screen must show
# exactly what it showed before and after each change. The map saved after the
# width is taken back has its old size, its stamp and its cell. Done again, the
# width makes the map differ from the saved one: closing asks first, Cancel
# keeps the window, Yes saves the narrow map and ends the editor cleanly.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
start_test "$@"

# Two tiles of 64 pixels over two more: green at the top right, the rest brick.
convert -size 128x128 "xc:$BRICK" -fill "$GREEN" -draw 'rectangle 64,0 127,63' "$WORK_DIR/sheet.png"

# The 64-pixel grid's line at x = 64 shows blue with the grid on, black with it off.
grid_line_is() {
    wait_for_pixel $((CANVAS_X + 64)) $((CANVAS_Y + 100)) "$1" "$2"
}

# Clicks the grid button twice, so that the grid is as it was and the button
# has the keyboard focus: a text field with the focus keeps Ctrl+Z for itself.
# $1 and $2 are the grid line's colours now and after the first click.
focus_grid_button() {
    click_at "$GRID_BUTTON_X" "$BUTTON_Y"
    grid_line_is "$2" "the grid button did not switch the grid"
    click_at "$GRID_BUTTON_X" "$BUTTON_Y"
    grid_line_is "$1" "the grid button did not switch the grid back"
}


# Presses key $1 and waits until the canvas has the checksum $2; $3 says what.
key_shows_canvas() {
    xdotool key "$1"
    wait_for_region "$CANVAS" "$2" "$1 did not show the canvas $3"
}

# Whether picture files $1 and $2 have the same size and pixels.
same_pixels() {
    [ "$(identify -format '%w %h' "$1")" = "$(identify -format '%w %h' "$2")" ] &&
        cmp -s <(convert "$1" -depth 8 rgb:-) <(convert "$2" -depth 8 rgb:-)
}

start_x_server 1920x1080
start_editor
main_windows=$(visible_windows)
wait_for_fields
canvas_width_field=${FIELDS[2]}
# The canvas width field around its text, which ends where FIELDS finds the
# field's white; it is compared only without the focus, when no cursor blinks.
WIDTH_FIELD="60x16+$((canvas_width_field - 30))+6"

STEP="add a sheet"
add_sheet "$BRICK"
focus_grid_button "$BLACK" "$BLUE"
screenshot fields
width_640=$(region_checksum fields "$WIDTH_FIELD")

STEP="stamp"
click_at $((sheet_x + 64)) "$sheet_y"
wait_for_pixel $((sheet_x + 64)) "$sheet_y" "$FRAME" "no marker at the green tile"
empty=$(canvas_checksum)
# A click at (400, 70) stamps the tile at (384, 64).
click_at $((CANVAS_X + 400)) $((CANVAS_Y + 70))
wait_for_pixel $((CANVAS_X + 384)) $((CANVAS_Y + 64)) "$GREEN" "no stamp at (384, 64)"
stamped=$(region_checksum probe "$CANVAS")
key_shows_canvas ctrl+z "$empty" "without the stamp"
key_shows_canvas ctrl+y "$stamped" "with the stamp"
key_shows_canvas ctrl+z "$empty" "without the stamp"
key_shows_canvas ctrl+shift+z "$stamped" "with the stamp"

STEP="cell value"
click_at "$GRID_BUTTON_X" "$BUTTON_Y"
grid_line_is "$BLUE" "the grid is not shown"
all_empty=$(canvas_checksum)
# Cell (0, 0) becomes an obstacle; its label shows 1.
click_at $((CANVAS_X + 40)) $((CANVAS_Y + 10)) 3
wait_for_more_windows "$main_windows" "no cell menu"
xdotool key Down Down Return
wait_for_windows_back_to "$main_windows" "the cell menu did not close"
poll_until "the cell's label did not change" canvas_changed_from "$all_empty"
sync_with_editor
obstacle=$(canvas_checksum)
key_shows_canvas ctrl+z "$all_empty" "with every cell empty"
key_shows_canvas ctrl+y "$obstacle" "with the obstacle"

STEP="canvas width"
enter_in_field "$canvas_width_field" 320
wait_for_dialog '^Ez a művelet minden cellaértéket visszaállít 0-ra és törli a képet!$' "no question for the canvas width"
xdotool key Return
wait_for_windows_back_to "$main_windows" "the question did not close"
wait_for_pixel $((CANVAS_X + 400)) $((CANVAS_Y + 100)) "$GREY" "the canvas did not shrink to 320 pixels"
focus_grid_button "$BLUE" "$BLACK"
key_shows_canvas ctrl+z "$obstacle" "640 pixels wide with the stamp and the obstacle"
wait_for_region "$WIDTH_FIELD" "$width_640" "the canvas width field does not show 640"

STEP="save"
save_as "$WORK_DIR/map.bmp"
wait_for_dialog "$CELL_VALUES_QUESTION" "no question after saving"
xdotool key Return
wait_for_dialog "$SAVE_DIALOG" "the second save dialog did not appear"
enter_file_name "$FOUND_WINDOW" "$WORK_DIR/map.txt"
poll_until "no cell-value file was written" test -s "$WORK_DIR/map.txt"
convert -size 640x480 xc:black \( "$WORK_DIR/sheet.png" -crop 64x64+64+0 +repage \) -geometry +384+64 -composite \
    "$WORK_DIR/expected.png"
same_pixels "$WORK_DIR/map.bmp" "$WORK_DIR/expected.png" ||
    fail "the saved picture is not 640 x 480 black with the green tile at (384, 64)"
cell_value_file 10 7 0,0=1 >"$WORK_DIR/expected.txt"
cmp "$WORK_DIR/map.txt" "$WORK_DIR/expected.txt" || fail "the cell-value file differs"

STEP="width done again, then closing"
# Without a window manager the main window gets the keyboard back from the
# closed dialogs only when it is clicked.
focus_grid_button "$BLUE" "$BLACK"
xdotool key ctrl+y
wait_for_pixel $((CANVAS_X + 400)) $((CANVAS_Y + 100)) "$GREY" "Ctrl+Y did not shrink the canvas to 320 pixels"
ask_to_close "Mentés nélkül a változtatások elvesznek\\."
question=$FOUND_WINDOW
xdotool key Escape
wait_for_window_gone "$question" "the question did not close"
check_editor_answers
close_saving_picture "Mentés nélkül a változtatások elvesznek\\." "$WORK_DIR/final.bmp"
# The stamp lay right of x = 320: what is left is black.
convert -size 320x480 xc:black "$WORK_DIR/narrow.png"
same_pixels "$WORK_DIR/final.bmp" "$WORK_DIR/narrow.png" || fail "closing did not save the 320 x 480 black picture"

echo "1 passed, 0 failed"
