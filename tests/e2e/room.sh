#!/usr/bin/env bash
# A whole room made as a person makes it, counting the pointer gestures, in a
# real X server with the real dialogs: a 20 x 15 map of 32-pixel cells with a
# floor, walls around it and across it, four features, and 76 cell values (the
# walls 1, the features 2 to 5). It must take fewer than 40 pointer gestures
# (a click or a drag each) and one file dialog per file: the sheet, the
# picture and the cell values. Both saved files are compared byte for byte.
# Each gesture that changes the map is one step: as many Ctrl+Z as there were
# such gestures take the map back to the empty grid, as many Ctrl+Y bring it
# back to what was saved, and the editor then closes without a question.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
start_test "$@"

# A sheet of 32-pixel tiles, each one colour with a mark of another at its
# top-left, so that a region picked a pixel off shows in the saved picture.
# Row 0: floor, wall, features 1 and 2; row 1: features 3 and 4, two unused.
FLOOR="srgb(190,170,120)"
tiles=("190,170,120" "90,90,100" "200,40,40" "40,160,60" "50,80,200" "230,200,30" "0,0,0" "0,0,0")
draw=()
for i in "${!tiles[@]}"; do
    x=$((i % 4 * 32)) y=$((i / 4 * 32))
    draw+=(-fill "rgb(${tiles[$i]})" -draw "rectangle $x,$y $((x + 31)),$((y + 31))")
    draw+=(-fill "rgb(255,255,255)" -draw "rectangle $((x + 3)),$((y + 3)) $((x + 9)),$((y + 9))")
done
convert -size 128x64 xc:black "${draw[@]}" "$WORK_DIR/sheet.png"
# The sheet's tiles by name: column and row of the tile in the sheet.
declare -A TILE=([floor]="0 0" [wall]="1 0" [feature1]="2 0" [feature2]="3 0" [feature3]="0 1" [feature4]="1 1")

GESTURES=0 FILE_DIALOGS=0 MAP_STEPS=0
gesture() { GESTURES=$((GESTURES + 1)); }

# Waits for a file dialog whose title matches $1 and counts it.
file_dialog() {
    wait_for_dialog "$1" "no file dialog titled $1"
    FILE_DIALOGS=$((FILE_DIALOGS + 1))
}

# The screen position of the middle of cell ($1, $2).
cell_x() { echo $((CANVAS_X + $1 * 32 + 16)); }
cell_y() { echo $((CANVAS_Y + $1 * 32 + 16)); }

# A drag with button $1 from cell ($2, $3) to cell ($4, $5), the keys $6 held,
# one motion event between the press and the release; one step of the map.
drag_cells() {
    xdotool mousemove "$(cell_x "$2")" "$(cell_y "$3")" keydown "$6" mousedown "$1"
    xdotool mousemove "$(cell_x "$4")" "$(cell_y "$5")"
    xdotool mouseup "$1" keyup "$6"
    gesture
    MAP_STEPS=$((MAP_STEPS + 1))
    sync_with_editor
}

# Picks the sheet's tile named $1 with a click at its top-left corner.
pick() {
    local column row
    read -r column row <<<"${TILE[$1]}"
    click_at $((SHEET_X + column * 32)) $((SHEET_Y + row * 32))
    gesture
    sync_with_editor
}

# Stamps the picked tile on cell ($1, $2).
stamp() {
    click_at "$(cell_x "$1")" "$(cell_y "$2")"
    gesture
    MAP_STEPS=$((MAP_STEPS + 1))
    sync_with_editor
}

# Gives size field $1 (from the left) the value $2, answering the grid's question Yes.
size_field() {
    enter_in_field "${FIELDS[$1]}" "$2"
    gesture
    if [ "$1" -ge 4 ]; then
        wait_for_dialog '^Ez a művelet minden cellaértéket visszaállít 0-ra!$' "no question for the grid size"
        xdotool key Return
        MAP_STEPS=$((MAP_STEPS + 1))
    fi
    wait_for_windows_back_to "$MAIN_WINDOWS" "a window is left open"
    sync_with_editor
}

# Gives cell ($1, $2) the other value $3 through the cell menu, by mouse.
other_value() {
    open_menu "$(cell_x "$1")" "$(cell_y "$2")"
    gesture
    choose_item 2 3 mouse
    gesture
    wait_for_dialog '^Egy 2-255 közötti szám\.$' "no input box for another value"
    xdotool type --delay 5 "$3"
    xdotool key Return
    wait_for_windows_back_to "$MAIN_WINDOWS" "the input box did not close"
    MAP_STEPS=$((MAP_STEPS + 1))
    sync_with_editor
}

# Without a window manager the main window gets the keyboard back from a
# closed dialog only when it is clicked, which a person using one need not do:
# the grid button is clicked twice, which changes no map, and not counted.
focus_main_window() {
    click_at "$GRID_BUTTON_X" "$BUTTON_Y"
    click_at "$GRID_BUTTON_X" "$BUTTON_Y"
    sync_with_editor
}

start_x_server 1920x1080
start_editor
MAIN_WINDOWS=$(visible_windows)
wait_for_fields

STEP="add the sheet"
click_at 60 20
gesture
file_dialog "$OPEN_DIALOG"
enter_file_name "$FOUND_WINDOW" "$WORK_DIR/sheet.png"
wait_for_colour "$FLOOR" "the sheet is not shown"
SHEET_X=$FOUND_X SHEET_Y=$FOUND_Y
CANVAS_X=$((SHEET_X + 1920 / 2 + 8)) CANVAS_Y=$SHEET_Y

STEP="32-pixel tiles and cells, the grid shown"
size_field 0 32
size_field 1 32
size_field 4 32
size_field 5 32
click_at "$GRID_BUTTON_X" "$BUTTON_Y"
gesture
wait_for_pixel $((CANVAS_X + 32)) $((CANVAS_Y + 120)) "srgb(0,0,255)" "no grid line at x = 32"
sync_with_editor
empty=$(canvas_checksum)
GRID_STEPS=$MAP_STEPS

STEP="the floor"
pick floor
drag_cells 1 0 0 19 14 ctrl+shift

STEP="the walls: around the room and across it"
pick wall
drag_cells 1 0 0 19 0 ctrl+shift
drag_cells 1 0 14 19 14 ctrl+shift
drag_cells 1 0 1 0 13 ctrl+shift
drag_cells 1 19 1 19 13 ctrl+shift
drag_cells 1 4 7 9 7 shift

STEP="the features"
pick feature1
stamp 3 3
pick feature2
stamp 16 3
pick feature3
stamp 3 11
pick feature4
stamp 16 11

STEP="the walls' cells: 1, the current value at start"
drag_cells 3 0 0 19 0 ctrl+shift
drag_cells 3 0 14 19 14 ctrl+shift
drag_cells 3 0 1 0 13 ctrl+shift
drag_cells 3 19 1 19 13 ctrl+shift
drag_cells 3 4 7 9 7 shift

STEP="the features' cells: 2 to 5"
other_value 3 3 2
other_value 16 3 3
other_value 3 11 4
other_value 16 11 5

STEP="save both files with Ctrl+S"
focus_main_window
xdotool key ctrl+s
file_dialog "$SAVE_DIALOG"
enter_file_name "$FOUND_WINDOW" "$WORK_DIR/room.bmp"
wait_for_dialog "$CELL_VALUES_QUESTION" "no question for the cell values"
xdotool key Return
file_dialog "$SAVE_DIALOG"
# The dialog proposes room.txt beside the picture: Return takes it.
dialog=$FOUND_WINDOW
for _ in 1 2 3; do
    sync_with_editor
    window_gone "$dialog" && break
    xdotool key Return
done
wait_for_window_gone "$dialog" "the cell-value dialog did not take its proposed name"
poll_until "no cell-value file was written" test -s "$WORK_DIR/room.txt"
sync_with_editor
saved=$(canvas_checksum)

echo "pointer gestures: $GESTURES, file dialogs: $FILE_DIALOGS"
[ "$GESTURES" -lt 40 ] || fail "the room took $GESTURES pointer gestures"
[ "$FILE_DIALOGS" -eq 3 ] || fail "the room took $FILE_DIALOGS file dialogs for three files"

STEP="the saved cell values"
cells=()
for column in $(seq 0 19); do cells+=("$column,0=1" "$column,14=1"); done
for row in $(seq 1 13); do cells+=("0,$row=1" "19,$row=1"); done
for column in $(seq 4 9); do cells+=("$column,7=1"); done
cells+=(3,3=2 16,3=3 3,11=4 16,11=5)
[ "${#cells[@]}" -eq 76 ] || fail "the test sets ${#cells[@]} cells, not 76"
cell_value_file 20 15 "${cells[@]}" >"$WORK_DIR/expected.txt"
cmp "$WORK_DIR/room.txt" "$WORK_DIR/expected.txt" || fail "the cell-value file differs"

STEP="the saved picture"
# The tile named $1 of the sheet at cell ($2, $3), as convert arguments.
tile_at() {
    local column row
    read -r column row <<<"${TILE[$1]}"
    echo "( $WORK_DIR/sheet.png -crop 32x32+$((column * 32))+$((row * 32)) +repage ) -geometry +$(($2 * 32))+$(($3 * 32)) -composite"
}
layers=()
for ((row = 0; row < 15; row++)); do
    for ((column = 0; column < 20; column++)); do
        if [ "$row" = 0 ] || [ "$row" = 14 ] || [ "$column" = 0 ] || [ "$column" = 19 ] ||
            { [ "$row" = 7 ] && [ "$column" -ge 4 ] && [ "$column" -le 9 ]; }; then
            layers+=($(tile_at wall "$column" "$row"))
        else
            layers+=($(tile_at floor "$column" "$row"))
        fi
    done
done
layers+=($(tile_at feature1 3 3) $(tile_at feature2 16 3) $(tile_at feature3 3 11) $(tile_at feature4 16 11))
{
    bmp_header 640 480
    convert -size 640x480 xc:black "${layers[@]}" -flip -depth 8 bgr:-
} >"$WORK_DIR/expected.bmp"
cmp "$WORK_DIR/room.bmp" "$WORK_DIR/expected.bmp" || fail "the picture differs"

STEP="each gesture one step"
focus_main_window
painted=$((MAP_STEPS - GRID_STEPS))
xdotool key --delay 20 $(for _ in $(seq "$painted"); do echo ctrl+z; done)
wait_for_region "640x480+$CANVAS_X+$CANVAS_Y" "$empty" "$painted Ctrl+Z did not take the room back to the empty grid"
xdotool key --delay 20 $(for _ in $(seq "$painted"); do echo ctrl+y; done)
wait_for_region "640x480+$CANVAS_X+$CANVAS_Y" "$saved" "$painted Ctrl+Y did not bring the room back"

STEP="close"
close_editor
echo "1 passed, 0 failed"
