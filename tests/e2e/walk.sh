#!/usr/bin/env bash
# A walk through every menu item and every dialog of the editor, in a real X
# server with the real dialogs, driven as a person drives it: each menu item is
# chosen once from the keyboard and once with the mouse, each dialog is used
# and cancelled. After every step the editor must still run, its main window
# must answer, and only that window may be left on the screen; a failure names
# the step. The editor runs with a fresh home and configuration folder and must
# leave both empty.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
start_test "$@"

mkdir "$WORK_DIR/home" "$WORK_DIR/config"
EDITOR_ENV=(HOME="$WORK_DIR/home" XDG_CONFIG_HOME="$WORK_DIR/config")

CORNER="srgb(250,20,200)"
ORANGE="srgb(255,128,0)"

# A small picture, one colour; a tall one whose top-left corner has a colour of
# its own, taller than the column's view so that the column scrolls; and a file
# that only claims to be a picture.
convert -size 128x128 "xc:$BRICK" "$WORK_DIR/small.png"
convert -size 256x1600 "xc:$GREEN" -fill "$CORNER" -draw 'rectangle 0,0 7,7' "$WORK_DIR/tall.png"
printf 'This is no picture, whatever its name says.\n' >"$WORK_DIR/x.png"

# Starts step $1. The step before must have left the editor running and
# answering, with nothing but its main window on the screen.
step() {
    if [ -n "${STEP:-}" ]; then
        check_editor_answers
        wait_for_windows_back_to 1 "a window is left open"
    fi
    STEP=$1
    echo "step: $STEP"
}

# Messages, questions and the error report have the program's name as title.
BOX='^platko$'

open_dialog() {
    click_at 60 20
    wait_for_dialog "$OPEN_DIALOG" "the open dialog did not appear"
    OPEN_WINDOW=$FOUND_WINDOW
}

# Adds the picture file $1 through the open dialog: its file name field has the focus.
add_picture() {
    open_dialog
    enter_file_name "$OPEN_WINDOW" "$1"
}

# Clicks button $2 of message box $1, counting from the right (1 is the
# rightmost). Qt's boxes put their buttons in the bottom-right corner, 80
# pixels wide, 6 apart and 11 from the edges.
click_box_button() {
    window_geometry "$1"
    click_at $((WIN_X + WIN_W - 51 - ($2 - 1) * 86)) $((WIN_Y + WIN_H - 23))
}

# Closes message box $1 by "key" (Return) or "mouse" (its only button).
close_box() {
    if [ "$2" = key ]; then
        xdotool key Return
    else
        click_box_button "$1" 1
    fi
    wait_for_window_gone "$1" "the message box did not close"
}

# With the colour-pick window of caption $1 open, clicks its picture near the
# top-left corner on the screen (the window is centred on the screen and may be
# taller than it), closes the message naming the colour by $2, and closes the window.
pick_transparent_colour() {
    wait_for_window "^$1\$" "no colour-pick window"
    local pick=$FOUND_WINDOW
    window_geometry "$pick"
    # The picture lies below the instruction, at the window's bottom.
    click_at $((WIN_X + 20)) $((WIN_Y + WIN_H - 20))
    wait_for_dialog "$BOX" "no message with the chosen colour"
    close_box "$FOUND_WINDOW" "$2"
    "$XCLOSE" "$pick"
    wait_for_window_gone "$pick" "the colour-pick window did not close"
}

colour_gone() { ! colour_shown "$1"; }

# The label of cell (0, 0) with its value, at the canvas's top-left corner.
cell_label() {
    screenshot cell
    region_checksum cell "20x20+$((CANVAS_X + 1))+$((CANVAS_Y + 1))"
}
label_is() { [ "$(cell_label)" = "$1" ]; }
label_is_not() { [ "$(cell_label)" != "$1" ]; }

start_x_server 1920x1080
start_editor
STEP="start-up"
wait_for_fields
COLOUR_BUTTON_X=$((FIELDS[3] + 110)) # just right of the canvas height field
GRID_WIDTH_FIELD=${FIELDS[5]}

step "open dialog, cancelled"
open_dialog
xdotool key Escape
wait_for_window_gone "$OPEN_WINDOW" "the open dialog did not close"

step "a file that holds no picture: the error report, continued"
add_picture "$WORK_DIR/x.png"
wait_for_dialog "$BOX" "no error report"
report=$FOUND_WINDOW
xdotool key Return
wait_for_window_gone "$report" "the error report did not close"

step "add a small picture"
add_picture "$WORK_DIR/small.png"
wait_for_colour "$BRICK" "the small picture is not shown"
SMALL_X=$FOUND_X SMALL_Y=$FOUND_Y
CANVAS_X=$((SMALL_X + 1920 / 2 + 8)) CANVAS_Y=$SMALL_Y

step "add a picture taller than the column"
add_picture "$WORK_DIR/tall.png"
wait_for_colour "$CORNER" "the tall picture is not shown"
[ "$FOUND_X $FOUND_Y" = "$SMALL_X $((SMALL_Y + 130))" ] || fail "the tall picture is at $FOUND_X,$FOUND_Y, not below the small one"
TALL_X=$FOUND_X

step "picture menu: transparency on, by key"
open_menu $((SMALL_X + 100)) $((SMALL_Y + 100))
choose_item 0 3 key
pick_transparent_colour "Kattints a képben az átlátszó színe kiválasztásához!" key

# The small picture's colour is now left out of its tiles: a stamp of one leaves the canvas black.
step "stamp a tile of the transparent picture"
click_at $((SMALL_X + 10)) $((SMALL_Y + 10))
click_at $((CANVAS_X + 10)) $((CANVAS_Y + 10))

step "picture menu: transparency off, by mouse"
open_menu $((SMALL_X + 100)) $((SMALL_Y + 100))
choose_item 0 3 mouse

step "stamp a tile of the opaque picture"
click_at $((SMALL_X + 10)) $((SMALL_Y + 10))
click_at $((CANVAS_X + 74)) $((CANVAS_Y + 10))
wait_for_pixel $((CANVAS_X + 64)) "$CANVAS_Y" "$BRICK" "no stamp at (64, 0)"
# The stamp before was handled before this one.
[ "$(pixel_at probe $((CANVAS_X + 30)) $((CANVAS_Y + 30)))" = "$BLACK" ] ||
    fail "the tile of the transparent picture was stamped with its transparent colour"

step "picture menu: image info, by key, closed by key"
open_menu $((TALL_X + 60)) $((SMALL_Y + 300))
choose_item 1 3 key
wait_for_dialog "$BOX" "no image information"
close_box "$FOUND_WINDOW" key

step "picture menu: image info, by mouse, closed by mouse"
open_menu $((TALL_X + 60)) $((SMALL_Y + 300))
choose_item 1 3 mouse
wait_for_dialog "$BOX" "no image information"
close_box "$FOUND_WINDOW" mouse

step "picture menu: remove image, by key"
open_menu $((SMALL_X + 100)) $((SMALL_Y + 100))
choose_item 2 3 key
# The tall picture moves up by the small one's height, into its place.
wait_for_pixel $((SMALL_X + 60)) $((SMALL_Y + 60)) "$GREEN" "the small picture is still shown"
wait_for_colour "$CORNER" "the tall picture is not shown"
[ "$FOUND_Y" = $((SMALL_Y + 2)) ] || fail "the tall picture's top is at y = $FOUND_Y, not $((SMALL_Y + 2))"
TALL_Y=$FOUND_Y

step "pick a tile"
click_at $((TALL_X + 40)) $((TALL_Y + 100))
wait_for_pixel $((TALL_X + 40)) $((TALL_Y + 100)) "$FRAME" "no marker at the pick"

# Holding an arrow key moves the marker; the column's view stays where it is.
marker_x=$((TALL_X + 40)) marker_y=$((TALL_Y + 100))
marker_moved() {
    colour_shown "$FRAME" && [ "$FOUND_X,$FOUND_Y" != "$marker_x,$marker_y" ]
}
for key in Right Down; do
    step "hold $key with a picked tile"
    xdotool keydown "$key"
    sleep 0.5
    xdotool keyup "$key"
    poll_until "the marker did not move" marker_moved
    case $key in
    Right) [ "$FOUND_X" -gt "$marker_x" ] && [ "$FOUND_Y" = "$marker_y" ] ;;
    Down) [ "$FOUND_X" = "$marker_x" ] && [ "$FOUND_Y" -gt "$marker_y" ] ;;
    esac || fail "the marker went from $marker_x,$marker_y to $FOUND_X,$FOUND_Y"
    marker_x=$FOUND_X marker_y=$FOUND_Y
    [ "$(pixel_at waiting "$TALL_X" "$TALL_Y")" = "$CORNER" ] || fail "the column's view has scrolled"
done

step "show the grid"
click_at "$GRID_BUTTON_X" "$BUTTON_Y"
wait_for_pixel $((CANVAS_X + 64)) $((CANVAS_Y + 100)) "$BLUE" "no grid line at x = 64"

# The cell menu, opened over cell (0, 0). Its label shows the value set.
EMPTY_LABEL=$(cell_label)
menu_x=$((CANVAS_X + 4)) menu_y=$((CANVAS_Y + 2))
for choice in "1 key" "0 mouse" "1 mouse" "0 key"; do
    read -r value how <<<"$choice"
    step "cell menu: $value, by $how"
    open_menu "$menu_x" "$menu_y"
    choose_item "$value" 3 "$how"
    if [ "$value" = 0 ]; then
        poll_until "the cell does not show 0" label_is "$EMPTY_LABEL"
    else
        poll_until "the cell does not show 1" label_is_not "$EMPTY_LABEL"
        OBSTACLE_LABEL=$(cell_label)
    fi
done

step "cell menu: other value, by mouse, cancelled"
open_menu "$menu_x" "$menu_y"
choose_item 2 3 mouse
wait_for_dialog '^Egy 2-255 közötti szám\.$' "no input box for another value"
xdotool key Escape
wait_for_window_gone "$FOUND_WINDOW" "the input box did not close"
check_editor_answers
label_is "$EMPTY_LABEL" || fail "the cell's value changed"

step "cell menu: other value, by key, 7 typed"
open_menu "$menu_x" "$menu_y"
choose_item 2 3 key
wait_for_dialog '^Egy 2-255 közötti szám\.$' "no input box for another value"
xdotool type --delay 5 7
xdotool key Return
wait_for_window_gone "$FOUND_WINDOW" "the input box did not close"
poll_until "the cell does not show 7" label_is_not "$EMPTY_LABEL"
label_is_not "$OBSTACLE_LABEL" || fail "the cell shows 1, not 7"

GRID_QUESTION='^Ez a művelet minden cellaértéket visszaállít 0-ra!$'
step "grid width 32: question answered Yes, by key"
enter_in_field "$GRID_WIDTH_FIELD" 32
wait_for_dialog "$GRID_QUESTION" "no question for the grid size"
xdotool key Return
wait_for_window_gone "$FOUND_WINDOW" "the question did not close"
wait_for_pixel $((CANVAS_X + 32)) $((CANVAS_Y + 100)) "$BLUE" "no grid line at x = 32"

step "grid width 48: question answered No, by mouse"
enter_in_field "$GRID_WIDTH_FIELD" 48
wait_for_dialog "$GRID_QUESTION" "no question for the grid size"
click_box_button "$FOUND_WINDOW" 1
wait_for_window_gone "$FOUND_WINDOW" "the question did not close"
# Whether the grid stayed is seen once the next step has repainted the canvas.

step "background colour chosen, by key"
click_at "$COLOUR_BUTTON_X" "$BUTTON_Y"
wait_for_dialog "$COLOUR_DIALOG" "no colour dialog"
xdotool key alt+h ctrl+a
xdotool type --delay 5 '#ff8000'
xdotool key Return
wait_for_window_gone "$FOUND_WINDOW" "the colour dialog did not close"
wait_for_pixel $((CANVAS_X + 40)) $((CANVAS_Y + 40)) "$ORANGE" "the canvas is not filled with the colour"
[ "$(pixel_at probe $((CANVAS_X + 32)) $((CANVAS_Y + 100)))" = "$BLUE" ] &&
    [ "$(pixel_at probe $((CANVAS_X + 48)) $((CANVAS_Y + 100)))" != "$BLUE" ] ||
    fail "the grid width changed though the question was answered No"

step "background colour dialog cancelled"
click_at "$COLOUR_BUTTON_X" "$BUTTON_Y"
wait_for_dialog "$COLOUR_DIALOG" "no colour dialog"
xdotool key Escape
wait_for_window_gone "$FOUND_WINDOW" "the colour dialog did not close"

step "save, then the cell values too: Yes, by key"
save_as "$WORK_DIR/map.bmp"
wait_for_dialog "$CELL_VALUES_QUESTION" "no question after saving"
xdotool key Return
wait_for_window_gone "$FOUND_WINDOW" "the question did not close"
wait_for_dialog "$SAVE_DIALOG" "the second save dialog did not appear"
enter_file_name "$FOUND_WINDOW" "$WORK_DIR/map.txt"
poll_until "no cell-value file was written" test -s "$WORK_DIR/map.txt"
[ "$(identify -format '%w %h' "$WORK_DIR/map.bmp")" = "640 480" ] || fail "map.bmp is not a 640 x 480 picture"

step "save, but not the cell values: No, by mouse"
save_as "$WORK_DIR/map2.bmp"
wait_for_dialog "$CELL_VALUES_QUESTION" "no question after saving"
click_box_button "$FOUND_WINDOW" 1
wait_for_window_gone "$FOUND_WINDOW" "the question did not close"
check_editor_answers
! find_window "$SAVE_DIALOG" || fail "a save dialog for the cell values opened after No"
[ -s "$WORK_DIR/map2.bmp" ] || fail "map2.bmp was not written"

step "save dialog cancelled"
click_at "$SAVE_BUTTON_X" "$BUTTON_Y"
wait_for_dialog "$SAVE_DIALOG" "the save dialog did not appear"
xdotool key Escape
wait_for_window_gone "$FOUND_WINDOW" "the save dialog did not close"
check_editor_answers
! find_window "$CELL_VALUES_QUESTION" || fail "the question came though nothing was saved"

step "switch to English"
screenshot before
button_region="90x25+$((LANGUAGE_BUTTON_X - 45))+5"
hungarian_button=$(region_checksum before "$button_region")
click_at "$LANGUAGE_BUTTON_X" "$BUTTON_Y"
caption_changed() { screenshot after && [ "$(region_checksum after "$button_region")" != "$hungarian_button" ]; }
poll_until "the language button kept its caption" caption_changed

step "picture menu in English: transparency on, by mouse"
open_menu $((TALL_X + 60)) $((TALL_Y + 300))
choose_item 0 3 mouse
pick_transparent_colour "Click into the image to select its transparent color!" mouse

step "picture menu in English: transparency off, by key"
open_menu $((TALL_X + 60)) $((TALL_Y + 300))
choose_item 0 3 key

step "picture menu in English: image info, by key, closed by mouse"
open_menu $((TALL_X + 60)) $((TALL_Y + 300))
choose_item 1 3 key
wait_for_dialog "$BOX" "no image information"
close_box "$FOUND_WINDOW" mouse

step "cell menu in English: other value, by mouse, 9 typed"
before_label=$(cell_label)
open_menu "$menu_x" "$menu_y"
choose_item 2 3 mouse
wait_for_dialog '^A number between 2-255\.$' "no input box for another value"
xdotool type --delay 5 9
xdotool key Return
wait_for_window_gone "$FOUND_WINDOW" "the input box did not close"
poll_until "the cell does not show 9" label_is_not "$before_label"

step "picture menu in English: remove image, by mouse"
open_menu $((TALL_X + 60)) $((TALL_Y + 300))
choose_item 2 3 mouse
poll_until "the tall picture is still shown" colour_gone "$CORNER"

step "close the changed map: Cancel, by Escape, keeps the window"
ask_to_close "Unsaved changes will be lost without saving\\."
question=$FOUND_WINDOW
xdotool key Escape
wait_for_window_gone "$question" "the question did not close"
check_editor_answers

step "close the changed map: No, by key, closes without saving"
ask_to_close "Unsaved changes will be lost without saving\\."
xdotool key n
expect_editor_end
STEP="the home and configuration folders after the end"
written=$(find "$WORK_DIR/home" "$WORK_DIR/config" -mindepth 1)
[ -z "$written" ] || fail "the editor wrote into its home or configuration folder: $written"
echo "1 passed, 0 failed"
