#!/usr/bin/env bash
# One typical piece of work done as a person does it, in a real X server with
# the real dialogs: add a tile sheet, change the grid size, pick a tile, stamp
# it, show the grid, set two cells through the cell menu, and save the map. The
# two saved files are compared byte for byte with what they must hold. Then a
# few more tiles make a small map; with a fourth argument, a screenshot of it
# is written there. Closing the window asks whether to save the changed map;
# saving it first then ends the editor cleanly.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
start_test "$@"
SCREENSHOT=${4:-}

# A sheet of 4 x 4 tiles of 64 pixels, each one colour, row by row.
tile_colours=(
    "95,174,74" "70,140,60" "63,127,201" "40,90,170"
    "217,194,122" "200,175,100" "128,128,128" "96,96,96"
    "140,106,69" "120,90,55" "235,235,240" "200,225,240"
    "200,60,30" "150,100,50" "170,70,60" "110,130,70"
)
draw=()
for i in "${!tile_colours[@]}"; do
    x=$((i % 4 * 64)) y=$((i / 4 * 64))
    draw+=(-fill "rgb(${tile_colours[$i]})" -draw "rectangle $x,$y $((x + 63)),$((y + 63))")
done
convert -size 256x256 xc:black "${draw[@]}" "$WORK_DIR/sheet.png"

start_x_server 1920x1080
start_editor
main_windows=$(visible_windows)
# The window may map before it has painted: look until the six fields show.
wait_for_fields
grid_width_field=${FIELDS[5]}

# Add the sheet through the open dialog: its file name field has the focus.
click_at 60 20
wait_for_dialog "$OPEN_DIALOG" "the open dialog did not appear"
enter_file_name "$FOUND_WINDOW" "$WORK_DIR/sheet.png"
wait_for_colour "srgb(${tile_colours[0]})"
sheet_x=$FOUND_X sheet_y=$FOUND_Y

# Cells 32 pixels wide; the question is answered Yes (its default button).
enter_in_field "$grid_width_field" 32
wait_for_dialog '^Ez a művelet minden cellaértéket visszaállít 0-ra!$' "no question for the grid size"
xdotool key Return
wait_for_windows_back_to "$main_windows" "the question did not close"

# Pick the region at (70, 130) of the sheet, across four of its tiles: the
# marker's dotted frame inverts its corner.
click_at $((sheet_x + 70)) $((sheet_y + 130))
wait_for_pixel $((sheet_x + 70)) $((sheet_y + 130)) "srgb(135,165,200)" "no marker at the pick"
[ "$(pixel_at probe $((sheet_x + 71)) $((sheet_y + 130)))" = "srgb(120,90,55)" ] || fail "the frame is not dotted"

# Stamp it: a release at (100, 130) of the canvas puts the tile at (64, 128).
canvas_x=$((sheet_x + 1920 / 2 + 8)) canvas_y=$sheet_y
click_at $((canvas_x + 100)) $((canvas_y + 130))
wait_for_pixel $((canvas_x + 64)) $((canvas_y + 128)) "srgb(120,90,55)" "no stamp at (64, 128)"
[ "$(pixel_at probe $((canvas_x + 63)) $((canvas_y + 128)))" = "srgb(0,0,0)" ] || fail "the stamp is not snapped"

# Show the grid: blue lines every 32 pixels across, every 64 down.
click_at "$GRID_BUTTON_X" "$BUTTON_Y"
wait_for_pixel $((canvas_x + 32)) $((canvas_y + 100)) "srgb(0,0,255)" "no grid line at x = 32"
[ "$(pixel_at probe $((canvas_x + 200)) $((canvas_y + 64)))" = "srgb(0,0,255)" ] || fail "no grid line at y = 64"

# The cell menu, worked from the keyboard while the pointer stays over the cell:
# cell (1, 0) becomes an obstacle, cell (9, 3) gets the typed value 7.
click_at $((canvas_x + 40)) $((canvas_y + 10)) 3
wait_for_more_windows "$main_windows" "no cell menu"
xdotool key Down Down Return
wait_for_windows_back_to "$main_windows" "the cell menu did not close"
click_at $((canvas_x + 300)) $((canvas_y + 200)) 3
wait_for_more_windows "$main_windows" "no cell menu"
xdotool key Down Down Down Return
wait_for_dialog '^Egy 2-255 közötti szám\.$' "no input box for another value"
xdotool type --delay 5 7
xdotool key Return
wait_for_windows_back_to "$main_windows" "the input box did not close"

# Save: the picture, Yes to the question, then the cell values.
save_as "$WORK_DIR/map.bmp"
wait_for_dialog "$CELL_VALUES_QUESTION" "no question after saving"
xdotool key Return
wait_for_dialog "$SAVE_DIALOG" "the second save dialog did not appear"
enter_file_name "$FOUND_WINDOW" "$WORK_DIR/map.txt"
poll_until "no cell-value file was written" test -s "$WORK_DIR/map.txt"

# The cell-value file: 20 columns, 7 rows, two cells set.
cell_value_file 20 7 1,0=1 9,3=7 >"$WORK_DIR/expected.txt"
cmp "$WORK_DIR/map.txt" "$WORK_DIR/expected.txt" || fail "the cell-value file differs"

# The picture: a 24-bit BMP, rows bottom-up in blue-green-red order, 640 x 480
# black with the picked region of the sheet at (64, 128).
{
    bmp_header 640 480
    convert -size 640x480 xc:black \( "$WORK_DIR/sheet.png" -crop 64x64+70+130 +repage \) -geometry +64+128 \
        -composite -flip -depth 8 bgr:-
} >"$WORK_DIR/expected.bmp"
cmp "$WORK_DIR/map.bmp" "$WORK_DIR/expected.bmp" || fail "the BMP file differs"
[ "$(identify -format '%w %h %[channels]' "$WORK_DIR/map.bmp")" = "640 480 srgb" ] || fail "ImageMagick does not read the BMP as 640 x 480 RGB"

# A small map: whole tiles picked with Ctrl, stamped through the grid, a few
# cells marked as obstacles.
stamp_tile() { # sheet column, sheet row, canvas column, canvas row (64-pixel tiles)
    xdotool mousemove $((sheet_x + $1 * 64 + 20)) $((sheet_y + $2 * 64 + 20)) keydown ctrl click 1 keyup ctrl
    click_at $((canvas_x + $3 * 64 + 5)) $((canvas_y + $4 * 64 + 5))
}
for column in 0 1 2 3 4 5 6 7 8 9; do
    stamp_tile $((column % 2)) 0 "$column" 6
    stamp_tile $((column % 2)) 0 "$column" 5
done
stamp_tile 2 0 6 4
stamp_tile 3 0 7 4
stamp_tile 2 0 8 4
stamp_tile 0 3 1 4
stamp_tile 2 2 4 1
stamp_tile 3 2 5 1
for cell in "12 4" "14 4" "16 4"; do
    read -r column row <<<"$cell"
    click_at $((canvas_x + column * 32 + 16)) $((canvas_y + row * 64 + 30)) 3
    wait_for_more_windows "$main_windows" "no cell menu"
    xdotool key Down Down Return
    wait_for_windows_back_to "$main_windows" "the cell menu did not close"
done
# Once the window has answered, it has handled every click before.
check_editor_answers
if [ -n "$SCREENSHOT" ]; then
    import -window root -crop 1920x620+0+0 +repage "$SCREENSHOT" || fail "no screenshot"
fi

# The map has changed since it was saved: closing asks first. Yes saves the
# picture, the cell values are not wanted, and the window closes.
close_saving_picture "Mentés nélkül a változtatások elvesznek\\." "$WORK_DIR/final.bmp"
[ "$(identify -format '%w %h' "$WORK_DIR/final.bmp")" = "640 480" ] || fail "closing did not save the picture"

echo "1 passed, 0 failed"
