#!/usr/bin/env bash
# Cell painting and the faults a new user met, in a real X server with the real
# dialogs: a tapped arrow moves the picked region exactly one pixel; after Enter
# in a size field a click on the canvas takes the focus, so Ctrl+Z takes the
# stamp back; Ctrl+Y and Ctrl+Shift+Z in a focused field leave the map alone.
# With 32-pixel cells, the cell menu chosen by mouse sets the cell where it was
# opened, Cancel and "300" in the other-value box change nothing, and a valid
# value becomes the current one, which Shift + right click, a fast Shift +
# right drag and a Ctrl+Shift + right drag paint, each taken back by one
# Ctrl+Z. The first Ctrl+S asks for both files, the cell-value dialog
# proposing the picture's name; the second writes only the changed cell
# values, without a dialog. Both files are compared byte for byte.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
start_test "$@"

# Brick at the left, green over the rest, so that the region picked at (64, 0)
# stays green as it moves right and down.
convert -size 256x128 "xc:$GREEN" -fill "$BRICK" -draw 'rectangle 0,0 63,127' "$WORK_DIR/sheet.png"


# Presses key $1 and waits until the canvas has the checksum $2; $3 says what.
key_shows_canvas() {
    xdotool key "$1"
    wait_for_region "$CANVAS" "$2" "$1 did not show the canvas $3"
}

# The screen position of the middle of cell ($1, $2) of 32 pixels.
cell_x() { echo $((CANVAS_X + $1 * 32 + 16)); }
cell_y() { echo $((CANVAS_Y + $1 * 32 + 16)); }

# A right drag from cell ($1, $2) to cell ($3, $4) with the keys $5 held and a
# single motion event between the press and the release.
right_drag() {
    xdotool mousemove "$(cell_x "$1")" "$(cell_y "$2")" keydown "$5" mousedown 3
    xdotool mousemove "$(cell_x "$3")" "$(cell_y "$4")"
    xdotool mouseup 3 keyup "$5"
    sync_with_editor
}

# Opens the cell menu over cell ($1, $2) and chooses "Egyéb érték" by mouse,
# far right of the cell; waits for the input box.
other_value_box() {
    open_menu "$(cell_x "$1")" "$(cell_y "$2")"
    choose_item 2 3 mouse 60
    wait_for_dialog '^Egy 2-255 közötti szám\.$' "no input box for another value"
}

# Waits until the marker's frame shows with its top-left corner at ($1, $2).
marker_at() { colour_shown "$FRAME" && [ "$FOUND_X,$FOUND_Y" = "$1,$2" ]; }

start_x_server 1920x1080
start_editor
main_windows=$(visible_windows)
wait_for_fields
GRID_QUESTION='^Ez a művelet minden cellaértéket visszaállít 0-ra!$'

STEP="32-pixel cells"
enter_in_field "${FIELDS[4]}" 32
wait_for_dialog "$GRID_QUESTION" "no question for the grid height"
xdotool key Return
wait_for_windows_back_to "$main_windows" "the question did not close"
enter_in_field "${FIELDS[5]}" 32
wait_for_dialog "$GRID_QUESTION" "no question for the grid width"
xdotool key Return
wait_for_windows_back_to "$main_windows" "the question did not close"

STEP="add a sheet and pick a tile"
add_sheet "$BRICK"
click_at $((sheet_x + 64)) "$sheet_y"
poll_until "no marker at the pick" marker_at $((sheet_x + 64)) "$sheet_y"

STEP="arrow taps"
xdotool key Right
poll_until "a tap of Right did not move the marker one pixel right" marker_at $((sheet_x + 65)) "$sheet_y"
xdotool key Down
poll_until "a tap of Down did not move the marker one pixel down" marker_at $((sheet_x + 65)) $((sheet_y + 1))
# Once the editor has handled the releases, no tick may move the marker on.
sync_with_editor
sleep 0.2
marker_at $((sheet_x + 65)) $((sheet_y + 1)) || fail "the marker moved on after the taps, to $FOUND_X,$FOUND_Y"

STEP="show the grid"
click_at "$GRID_BUTTON_X" "$BUTTON_Y"
wait_for_pixel $((CANVAS_X + 32)) $((CANVAS_Y + 120)) "$BLUE" "no grid line at x = 32"
wait_for_pixel $((CANVAS_X + 120)) $((CANVAS_Y + 32)) "$BLUE" "no grid line at y = 32"
sync_with_editor
empty=$(canvas_checksum)

STEP="Enter in a size field, a stamp, Ctrl+Z"
# The canvas width as it is, answered Yes: the field has the focus again, and
# the picked tile stays.
enter_in_field "${FIELDS[2]}" 640
wait_for_dialog '^Ez a művelet minden cellaértéket visszaállít 0-ra és törli a képet!$' "no question for the canvas width"
xdotool key Return
wait_for_windows_back_to "$main_windows" "the question did not close"
sync_with_editor
click_at $((CANVAS_X + 330)) $((CANVAS_Y + 330))
wait_for_pixel $((CANVAS_X + 340)) $((CANVAS_Y + 360)) "$GREEN" "no stamp at (320, 320)"
key_shows_canvas ctrl+z "$empty" "without the stamp: the size field kept the focus"

STEP="redo keys in a focused field"
click_at $((FIELDS[0] + 10)) 15
xdotool key ctrl+a
xdotool type --delay 5 64
xdotool key ctrl+z ctrl+y ctrl+z ctrl+shift+z
sync_with_editor
[ "$(canvas_checksum)" = "$empty" ] || fail "a redo key in a focused field did the stamp again"
# A click on the sheet takes the focus from the field; it picks the same region.
click_at $((sheet_x + 65)) $((sheet_y + 1))
sync_with_editor

STEP="cell menu by mouse"
# The item is clicked two cells right of (3, 3) and below it.
open_menu "$(cell_x 3)" "$(cell_y 3)"
choose_item 1 3 mouse 60
poll_until "the cell menu changed nothing" canvas_changed_from "$empty"
sync_with_editor
obstacle=$(canvas_checksum)

STEP="other value: Cancel"
other_value_box 3 3
xdotool key Escape
wait_for_windows_back_to "$main_windows" "the input box did not close"
sync_with_editor
[ "$(canvas_checksum)" = "$obstacle" ] || fail "Cancel changed the cell"

STEP="other value: 300"
other_value_box 3 3
xdotool type --delay 5 300
xdotool key Return
wait_for_windows_back_to "$main_windows" "the input box did not close"
sync_with_editor
[ "$(canvas_checksum)" = "$obstacle" ] || fail "300 changed the cell"

STEP="other value: 7, the pointer moved away while typing"
open_menu "$(cell_x 6)" "$(cell_y 3)"
choose_item 2 3 key
wait_for_dialog '^Egy 2-255 közötti szám\.$' "no input box for another value"
xdotool mousemove "$(cell_x 15)" "$(cell_y 12)"
xdotool type --delay 5 7
xdotool key Return
wait_for_windows_back_to "$main_windows" "the input box did not close"
poll_until "7 did not reach the cell" canvas_changed_from "$obstacle"

STEP="Shift + right click"
sync_with_editor
before=$(canvas_checksum)
xdotool mousemove "$(cell_x 0)" "$(cell_y 0)" keydown shift click 3 keyup shift
poll_until "Shift + right click set no cell" canvas_changed_from "$before"
# No menu opened.
sync_with_editor
[ "$(visible_windows)" -le "$main_windows" ] || fail "Shift + right click opened a menu"

STEP="fast Shift + right drag across a row"
before=$(canvas_checksum)
right_drag 0 1 19 1 shift
poll_until "the cell stroke set nothing" canvas_changed_from "$before"
sync_with_editor
stroked=$(canvas_checksum)
key_shows_canvas ctrl+z "$before" "without the cell stroke: one Ctrl+Z did not take it all back"
key_shows_canvas ctrl+y "$stroked" "with the cell stroke again"

STEP="current value back to 1, then Ctrl+Shift + right drag up and to the left"
open_menu "$(cell_x 19)" "$(cell_y 14)"
choose_item 1 3 key
poll_until "the cell menu changed nothing" canvas_changed_from "$stroked"
sync_with_editor
before=$(canvas_checksum)
right_drag 12 10 9 7 ctrl+shift
poll_until "the cell rectangle set nothing" canvas_changed_from "$before"
sync_with_editor
filled=$(canvas_checksum)
key_shows_canvas ctrl+z "$before" "without the cell rectangle: one Ctrl+Z did not take it all back"
key_shows_canvas ctrl+y "$filled" "with the cell rectangle again"

cells=(3,3=1 6,3=7 0,0=7 19,14=1)
for column in $(seq 0 19); do cells+=("$column,1=7"); done
for row in 7 8 9 10; do
    for column in 9 10 11 12; do cells+=("$column,$row=1"); done
done

STEP="first Ctrl+S"
xdotool key ctrl+s
wait_for_dialog "$SAVE_DIALOG" "the first Ctrl+S showed no save dialog"
enter_file_name "$FOUND_WINDOW" "$WORK_DIR/map.bmp"
wait_for_dialog "$CELL_VALUES_QUESTION" "no question for the cell values"
xdotool key Return
wait_for_dialog "$SAVE_DIALOG" "no save dialog for the cell values"
# The dialog proposes map.txt beside the picture: Return takes it.
dialog=$FOUND_WINDOW
for _ in 1 2 3; do
    sync_with_editor
    window_gone "$dialog" && break
    xdotool key Return
done
wait_for_window_gone "$dialog" "the cell-value dialog did not take its proposed name"
poll_until "no cell-value file was written beside the picture" test -s "$WORK_DIR/map.txt"
sync_with_editor
cell_value_file 20 15 "${cells[@]}" >"$WORK_DIR/expected.txt"
cmp "$WORK_DIR/map.txt" "$WORK_DIR/expected.txt" || fail "the cell-value file differs"
{
    bmp_header 640 480
    head -c $((640 * 480 * 3)) /dev/zero
} >"$WORK_DIR/expected.bmp"
cmp "$WORK_DIR/map.bmp" "$WORK_DIR/expected.bmp" || fail "the picture is not the black canvas"

STEP="second Ctrl+S after one more cell"
picture=$(stat -c '%i %y' "$WORK_DIR/map.bmp")
cell_file=$(md5sum <"$WORK_DIR/map.txt")
xdotool mousemove "$(cell_x 15)" "$(cell_y 12)" keydown shift click 3 keyup shift
sync_with_editor
xdotool key ctrl+s
cell_file_changed() { [ "$(md5sum <"$WORK_DIR/map.txt")" != "$cell_file" ]; }
poll_until "the second Ctrl+S did not write the cell values again" cell_file_changed
sync_with_editor
[ "$(visible_windows)" -le "$main_windows" ] || fail "the second Ctrl+S showed a dialog"
cells+=(15,12=1)
cell_value_file 20 15 "${cells[@]}" >"$WORK_DIR/expected.txt"
cmp "$WORK_DIR/map.txt" "$WORK_DIR/expected.txt" || fail "the quick-saved cell-value file differs"
[ "$(stat -c '%i %y' "$WORK_DIR/map.bmp")" = "$picture" ] || fail "the unchanged picture was written again"

STEP="close"
close_editor
echo "1 passed, 0 failed"
