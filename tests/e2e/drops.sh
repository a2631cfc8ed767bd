#!/usr/bin/env bash
# Opening a saved map and dropping files, in a real X server with the real
# dialogs: Ctrl+O opens a map's picture and, through the dialog that starts on
# it, its cell values, and saving them again gives the same two files. Then
# files are dragged from a program of their own (xdnd, which speaks the XDND
# protocol) onto the source column, where the pictures among them are added,
# also one whose name is not UTF-8, and onto the canvas, where a cell-value
# file sets the cells, a picture opens as the map, several files are refused,
# and what names no local file is not taken at all.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
start_test "$@"
XDND=$4

STEP="the files"
RUST="srgb(200,50,20)"
SEA="srgb(30,60,90)"
LIME="srgb(150,230,40)"
PLUM="srgb(120,30,110)"
SAND="srgb(230,200,140)"
TEAL="srgb(20,160,160)"
BOX='^platko$' # the error report

# A map as the editor saves it: 320 x 200, sea with a rusty square at the top
# left, 64-pixel cells (5 columns, 3 rows) with a few values.
{
    bmp_header 320 200
    convert -size 320x200 "xc:$SEA" -fill "$RUST" -draw 'rectangle 0,0 63,63' -flip -depth 8 bgr:-
} >"$WORK_DIR/map.bmp"
printf '4\r\n2\r\n(0,1,0,0,7),\r\n(0,0,0,0,0),\r\n(255,0,0,0,1)' >"$WORK_DIR/map.txt"
# Cells of 160 x 200 pixels for the same canvas, to be dropped onto it.
printf '1\r\n0\r\n(3,4)' >"$WORK_DIR/halves.txt"
convert -size 40x30 "xc:$LIME" "$WORK_DIR/lime.png"
convert -size 50x20 "xc:$PLUM" "$WORK_DIR/plum.png"
convert -size 200x100 "xc:$SAND" "$WORK_DIR/sand.bmp"
# A name in Latin-1, not UTF-8: "café.png".
convert -size 30x10 "xc:$TEAL" "$WORK_DIR/caf"$'\xe9'".png"
printf 'This is no picture, whatever its name says.\n' >"$WORK_DIR/broken.png"

# A text/uri-list of the files named, in their order.
uri_list() {
    local name
    for name in "$@"; do
        printf 'file://%s/%s\r\n' "$WORK_DIR" "$name"
    done
}

# Drags $3 of type $4 from xdnd onto the screen at ($1, $2) and drops it;
# DROP_RESULT is what xdnd says: "dropped" or "refused".
drag_and_drop() {
    DROP_RESULT=$("$XDND" "$1" "$2" "$4" "$3" "$WAIT_SECONDS")
    local status=$?
    [ "$status" -le 1 ] || fail "the drag onto $1,$2 went wrong (xdnd ended with $status)"
}

# Returns the file dialog $1 with the name it holds, once the editor has
# handled what came before; Return is pressed until the dialog has closed, as
# in enter_file_name.
accept_file_name() {
    for _ in 1 2 3; do
        sync_with_editor
        window_gone "$1" && return
        xdotool key Return
    done
    sync_with_editor
    window_gone "$1" || fail "the file dialog did not take the name it holds"
}

# Saves the map through the save button as $1 and, after a Yes, $2.
save_map() {
    click_at 905 17
    wait_for_dialog "$SAVE_DIALOG" "the save dialog did not appear"
    enter_file_name "$FOUND_WINDOW" "$1"
    wait_for_dialog '^Most az akadálytérkép cellaértékeit is mentheted\.$' "no question for the cell values"
    xdotool key Return
    wait_for_dialog "$SAVE_DIALOG" "the save dialog for the cell values did not appear"
    enter_file_name "$FOUND_WINDOW" "$2"
    poll_until "no cell-value file was written" test -s "$2"
}

# Waits for the error report, and goes on working.
continue_after_error() {
    wait_for_dialog "$BOX" "$1"
    local report=$FOUND_WINDOW
    xdotool key Return
    wait_for_window_gone "$report" "the error report did not close"
}

start_x_server 1920x1080
start_editor
STEP="start-up"
wait_for_fields
# The column's view starts at the left edge, the canvas box's just right of
# the middle; both begin below the top row.
COLUMN_X=200 COLUMN_Y=700 CANVAS_BOX_X=1500 CANVAS_BOX_Y=900

STEP="Ctrl+O opens the map and, starting on its name, its cell values"
# A click beside the canvas, where it does nothing, gives the window the keyboard.
click_at "$CANVAS_BOX_X" "$CANVAS_BOX_Y"
poll_until "the main window did not get the keyboard focus" has_keyboard_focus "$WINDOW"
sync_with_editor
open_map_asking_for_cells "$WORK_DIR/map.bmp"
accept_file_name "$FOUND_WINDOW"
wait_for_colour "$RUST" "the map's picture is not shown"
CANVAS_X=$FOUND_X CANVAS_Y=$FOUND_Y
[ "$(pixel_at waiting $((CANVAS_X + 319)) $((CANVAS_Y + 199)))" = "$SEA" ] || fail "the canvas is not 320 x 200"
[ "$(pixel_at waiting $((CANVAS_X + 320)) $((CANVAS_Y + 100)))" != "$SEA" ] || fail "the canvas is wider than 320"

STEP="the opened map saved again"
save_map "$WORK_DIR/again.bmp" "$WORK_DIR/again.txt"
cmp "$WORK_DIR/again.bmp" "$WORK_DIR/map.bmp" || fail "the picture saved again differs"
cmp "$WORK_DIR/again.txt" "$WORK_DIR/map.txt" || fail "the cell values saved again differ"

STEP="pictures dropped onto the column, one of them no picture"
drag_and_drop "$COLUMN_X" "$COLUMN_Y" "$(uri_list lime.png broken.png plum.png)" text/uri-list
[ "$DROP_RESULT" = dropped ] || fail "the column did not take the files"
continue_after_error "no error report for the file that is no picture"
wait_for_colour "$PLUM" "the second picture was not added"
plum_x=$FOUND_X plum_y=$FOUND_Y
wait_for_colour "$LIME" "the first picture was not added"
[ "$plum_x" = "$FOUND_X" ] && [ "$plum_y" = $((FOUND_Y + 32)) ] ||
    fail "the pictures are not one below the other: lime at $FOUND_X,$FOUND_Y, plum at $plum_x,$plum_y"

STEP="a picture whose name is not UTF-8 dropped onto the column"
drag_and_drop "$COLUMN_X" "$COLUMN_Y" "file://$WORK_DIR/caf%E9.png"$'\r\n' text/uri-list
[ "$DROP_RESULT" = dropped ] || fail "the column did not take the file"
wait_for_colour "$TEAL" "the picture was not added"
check_editor_answers

STEP="a cell-value file dropped onto the canvas"
drag_and_drop "$CANVAS_BOX_X" "$CANVAS_BOX_Y" "$(uri_list halves.txt)" text/uri-list
[ "$DROP_RESULT" = dropped ] || fail "the canvas did not take the cell-value file"
check_editor_answers
save_map "$WORK_DIR/halves.bmp" "$WORK_DIR/halves-again.txt"
cmp "$WORK_DIR/halves-again.txt" "$WORK_DIR/halves.txt" || fail "the cells are not the ones dropped"
cmp "$WORK_DIR/halves.bmp" "$WORK_DIR/map.bmp" || fail "dropping cell values changed the picture"

STEP="two files dropped onto the canvas"
drag_and_drop "$CANVAS_BOX_X" "$CANVAS_BOX_Y" "$(uri_list sand.bmp halves.txt)" text/uri-list
[ "$DROP_RESULT" = dropped ] || fail "the canvas did not take the files to refuse them"
continue_after_error "no error report for two files"

STEP="what names no local file is not taken"
windows=$(visible_windows)
drag_and_drop "$CANVAS_BOX_X" "$CANVAS_BOX_Y" $'https://example.org/sand.bmp\r\n' text/uri-list
[ "$DROP_RESULT" = refused ] || fail "the canvas took a remote address"
drag_and_drop "$COLUMN_X" "$COLUMN_Y" "$WORK_DIR/lime.png" text/plain
[ "$DROP_RESULT" = refused ] || fail "the column took text"
check_editor_answers
[ "$(visible_windows)" = "$windows" ] || fail "a window opened for a drop that was not taken"

STEP="a picture dropped onto the canvas opens as the map"
drag_and_drop "$CANVAS_BOX_X" "$CANVAS_BOX_Y" "$(uri_list sand.bmp)" text/uri-list
[ "$DROP_RESULT" = dropped ] || fail "the canvas did not take the picture"
wait_for_dialog "$CELL_OPEN_QUESTION" "no question for the cell values"
xdotool key n
wait_for_pixel $((CANVAS_X + 199)) $((CANVAS_Y + 99)) "$SAND" "the dropped picture is not the canvas"
[ "$(pixel_at probe $((CANVAS_X + 200)) $((CANVAS_Y + 50)))" != "$SAND" ] || fail "the canvas is wider than 200"

# The opened map counts as saved: the window closes without a question.
STEP="close"
close_editor
echo "1 passed, 0 failed"
