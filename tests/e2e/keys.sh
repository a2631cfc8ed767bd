#!/usr/bin/env bash
# Keys that mean something else than a nudge, under a window manager
# (openbox), with the real dialogs: a tile picked with Ctrl, a cell item
# chosen in the menu with Down, Down, Return, the buttons of the questions
# walked with Right and Left, then stamps; and a quick tap of Ctrl+O whose
# Ctrl release comes while the question holds the keyboard, then a stamp
# without Ctrl, which snaps to the tile size. The saved BMP is compared pixel
# for pixel with the stamps made where they belong.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/sessions.sh"
start_test "$@"
trap 'stop_openbox; stop_x_server; rm -rf "$WORK_DIR"' EXIT

# Four 64-pixel tiles stacked, each row and column of another colour, so that
# a region moved by one pixel shows in every pixel. Red is the row, green four
# times the column; (0, 0) alone is of the blue 51.
convert -size 64x256 xc: -channel R -fx 'j/255' -channel G -fx 'i*4/255' -channel B -fx '0.2' +channel \
    "$WORK_DIR/sheet.png"
SHEET_CORNER="srgb(0,0,51)"
convert "$WORK_DIR/sheet.png" -crop 64x64+0+64 +repage "$WORK_DIR/tile.png"

# Whether the saved picture $1 is the black canvas with tile 1 at each
# corner X,Y in the rest of the arguments, pixel for pixel.
picture_is() {
    local picture=$1 corner
    shift
    local layers=(-size 640x480 xc:black)
    for corner in "$@"; do layers+=("$WORK_DIR/tile.png" -geometry "+${corner%,*}+${corner#*,}" -composite); done
    convert "${layers[@]}" "$WORK_DIR/expected.png"
    [ "$(compare -metric AE "$picture" "$WORK_DIR/expected.png" null: 2>&1)" = 0 ]
}

start_x_server 1920x1080
start_openbox
start_editor
# The window manager's title bar lies above the client area: the rows of the
# other scripts lie TOP pixels lower here.
eval "$(xwininfo -id "$WINDOW" | sed -n 's/^ *Absolute upper-left Y: */TOP=/p')"
main_windows=$(visible_windows)
GRID_QUESTION='^Ez a művelet minden cellaértéket visszaállít 0-ra!$'
SAVE_BEFORE='^Mentés nélkül a változtatások elvesznek\.$'

STEP="add the sheet"
click_at 60 $((TOP + 20))
wait_for_dialog "$OPEN_DIALOG" "the open dialog did not appear"
enter_file_name "$FOUND_WINDOW" "$WORK_DIR/sheet.png"
wait_for_colour "$SHEET_CORNER" "the sheet is not shown"
sheet_x=$FOUND_X sheet_y=$FOUND_Y
CANVAS_X=$((sheet_x + 1920 / 2 + 8)) CANVAS_Y=$sheet_y

STEP="pick tile 1 with Ctrl"
xdotool mousemove $((sheet_x + 20)) $((sheet_y + 64 + 30)) keydown ctrl click 1 keyup ctrl
sync_with_editor

STEP="the cell menu by keys"
click_at "$GRID_BUTTON_X" $((TOP + BUTTON_Y))
wait_for_pixel $((CANVAS_X + 64)) $((CANVAS_Y + 240)) "$BLUE" "no grid line at x = 64"
open_menu $((CANVAS_X + 100)) $((CANVAS_Y + 100))
choose_item 1 3 key
sync_with_editor

STEP="a stamp at (5, 5), saved"
click_at $((CANVAS_X + 5)) $((CANVAS_Y + 5))
sync_with_editor
click_at "$SAVE_BUTTON_X" $((TOP + BUTTON_Y))
wait_for_dialog "$SAVE_DIALOG" "the save dialog did not appear"
enter_file_name "$FOUND_WINDOW" "$WORK_DIR/map.bmp"
wait_for_dialog "$CELL_VALUES_QUESTION" "no question for the cell values"
# Right and Left walk the question's buttons; Escape answers No.
xdotool key Right Left Right Escape
wait_for_windows_back_to "$main_windows" "the question did not close"
poll_until "the picture was not saved" test -s "$WORK_DIR/map.bmp"
sync_with_editor
picture_is "$WORK_DIR/map.bmp" 0,0 || fail "the saved picture is not tile 1 at (0, 0)"

STEP="a quick Ctrl+O, then a stamp"
# The cell set is not saved, so Ctrl+O asks first; the release of Ctrl comes
# while that question holds the keyboard. Escape cancels it.
xdotool key ctrl+o
wait_for_dialog "$SAVE_BEFORE" "Ctrl+O did not ask to save the map first"
xdotool key Escape
wait_for_windows_back_to "$main_windows" "the question did not close"
sync_with_editor
click_at $((CANVAS_X + 70)) $((CANVAS_Y + 5))
sync_with_editor
xdotool key ctrl+s
wait_for_dialog "$CELL_VALUES_QUESTION" "Ctrl+S asked nothing for the cell values"
xdotool key Escape
wait_for_windows_back_to "$main_windows" "the question did not close"
sync_with_editor
picture_is "$WORK_DIR/map.bmp" 0,0 64,0 || fail "the stamp after Ctrl+O did not snap to (64, 0)"

STEP="close"
ask_to_close "Mentés nélkül a változtatások elvesznek\\."
xdotool key n
expect_editor_end
echo "1 passed, 0 failed"
