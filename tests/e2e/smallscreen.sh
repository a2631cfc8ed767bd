#!/usr/bin/env bash
# On a 1366 x 768 screen the top row takes two rows, and every field is within
# reach: the grid width, whose field lies in the second row at the window's
# right, is set through that field, and the grid then shows cells of that width.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
start_test "$@"

# The rows' middles: the first row starts at 2, the second one add-button height (38) lower.
FIRST_ROW_Y=15 SECOND_ROW_Y=55
# The second row begins with the language, save and grid buttons, 94 pixels wide.
SMALL_GRID_BUTTON_X=256

start_x_server 1366x768
start_editor
main_windows=$(visible_windows)

fields_in_two_rows() {
    screenshot start
    FIRST_ROW=($(edit_fields_in_row start "$FIRST_ROW_Y"))
    SECOND_ROW=($(edit_fields_in_row start "$SECOND_ROW_Y"))
    [ ${#FIRST_ROW[@]} -eq 2 ] && [ ${#SECOND_ROW[@]} -eq 4 ]
}
poll_until "the tile fields in the first row and the other four in the second did not appear" fields_in_two_rows
grid_width_field=${SECOND_ROW[3]}
[ "$grid_width_field" -lt $((1366 - 60)) ] || fail "the grid-width field at x = $grid_width_field is cut at the window's edge"

# Cells 32 pixels wide; the question is answered Yes (its default button).
click_at $((grid_width_field + 10)) "$SECOND_ROW_Y"
xdotool key ctrl+a
xdotool type --delay 5 32
xdotool key Return
wait_for_dialog '^Ez a művelet minden cellaértéket visszaállít 0-ra!$' "no question for the grid size"
xdotool key Return
wait_for_windows_back_to "$main_windows" "the question did not close"

# The canvas: the first black pixel of a row through it, right of the middle.
screenshot canvas
canvas_row=300
canvas_x=$(convert "$WORK_DIR/canvas.ppm" -crop "$((1366 / 2))x1+$((1366 / 2))+$canvas_row" txt:- |
    awk -F'[ ,:]+' '/#000000/ { print $1 + 1366 / 2; exit }')
[ -n "$canvas_x" ] || fail "no canvas to the right of the middle"

# Show the grid: blue lines every 32 pixels across.
click_at "$SMALL_GRID_BUTTON_X" "$SECOND_ROW_Y"
wait_for_pixel $((canvas_x + 32)) "$canvas_row" "srgb(0,0,255)" "no grid line at x = 32"
[ "$(pixel_at probe $((canvas_x + 16)) "$canvas_row")" = "srgb(0,0,0)" ] || fail "a grid line between 0 and 32"

# The grid of other columns is a change of the cell values: closing asks first.
ask_to_close "Mentés nélkül a változtatások elvesznek\\."
xdotool key n
expect_editor_end
echo "1 passed, 0 failed"
