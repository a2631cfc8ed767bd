#!/usr/bin/env bash
# Work carried from one sitting to the next, under a window manager (openbox)
# and then on weston. The command line's --help, --version and wrong arguments
# print and end without a window. A map with two sheets, the second made
# transparent, 32-pixel tiles and cells, a stamp and a cell value is saved
# under a name without an extension, which becomes level.bmp, with level.txt
# and the work record level.platko; the title names the file and its unsaved
# changes. Started again as "platko level.bmp", the editor shows all of it
# without a question, and Ctrl+S leaves the three files byte for byte as they
# were. A sheet moved away is named in a message; a malformed record is
# refused with a message and the picture opens alone, with the cell question.
# Saving over level.bmp through the dialog asks first, and No keeps its bytes.
# "End program" in the error report, with changes not saved, asks the closing
# question: Cancel goes on, No ends the program. On weston, "platko
# level.platko" shows the map and its sheets again, and Ctrl+S leaves the
# files as they were.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/sessions.sh"
start_test "$@"
trap 'stop_weston; stop_openbox; stop_x_server; rm -rf "$WORK_DIR"' EXIT

MAGENTA="srgb(255,0,255)"
convert -size 96x96 "xc:$BRICK" "$WORK_DIR/brick.png"
# Green with a magenta square at its top left, the colour made transparent.
convert -size 64x64 "xc:$GREEN" -fill "$MAGENTA" -draw 'rectangle 0,0 31,31' "$WORK_DIR/green.png"
MAP=$WORK_DIR/level

STEP="the command line"
help=$(env -u DISPLAY "$EDITOR_BINARY" --help 2>&1) || fail "--help ended with status $?"
grep -q '^Usage: platko \[OPTION\] \[FILE\]$' <<<"$help" || fail "--help printed: $help"
version=$(env -u DISPLAY "$EDITOR_BINARY" --version 2>&1) || fail "--version ended with status $?"
[ "$version" = "platko 3.0" ] || fail "--version printed: $version"
env -u DISPLAY "$EDITOR_BINARY" --frobnicate >"$WORK_DIR/out" 2>"$WORK_DIR/err"
status=$?
[ "$status" = 2 ] || fail "an unknown option ended with status $status"
[ ! -s "$WORK_DIR/out" ] && grep -q 'unknown option "--frobnicate"' "$WORK_DIR/err" ||
    fail "an unknown option printed: $(cat "$WORK_DIR/out" "$WORK_DIR/err")"
env -u DISPLAY "$EDITOR_BINARY" a.bmp b.bmp 2>"$WORK_DIR/err"
status=$?
[ "$status" = 2 ] && grep -q '"b.bmp"' "$WORK_DIR/err" || fail "a second file ended with status $status"

start_x_server 1920x1080
start_openbox

# Sets WIN_X, WIN_Y, WIN_W and WIN_H to the client area of window $1 on the screen.
client_geometry() {
    eval "$(xwininfo -id "$1" | sed -n 's/^ *Absolute upper-left X: */WIN_X=/p; s/^ *Absolute upper-left Y: */WIN_Y=/p;
        s/^ *Width: */WIN_W=/p; s/^ *Height: */WIN_H=/p')"
}
# The window laid out in its client area: the six fields in the top row.
window_laid_out() {
    client_geometry "$WINDOW"
    screenshot start
    FIELDS=($(edit_fields_in_row start $((WIN_Y + 15))))
    [ ${#FIELDS[@]} -eq 6 ]
}
title_is() { [ "$(xdotool getwindowname "$WINDOW" 2>/dev/null)" = "$1" ]; }
wait_for_title() { poll_until "the title is not \"$1\" but \"$(xdotool getwindowname "$WINDOW")\"" title_is "$1"; }
# A point of the client area, from its top-left corner.
at() { click_at $((WIN_X + $1)) $((WIN_Y + $2)) "${3:-1}"; }
# Gives the main window the keyboard, by a click into the canvas box beside the canvas.
focus_main_window() {
    click_at $((WIN_X + WIN_W - 100)) $((WIN_Y + WIN_H - 100))
    poll_until "the main window did not get the keyboard focus" has_keyboard_focus "$WINDOW"
    sync_with_editor
}
# Starts the editor with the arguments given, and waits until its window is
# named $1 and laid out.
start_editor_with() {
    local title=$1
    shift
    "$EDITOR_BINARY" "$@" >"$WORK_DIR/editor.log" 2>&1 &
    EDITOR_PID=$!
    poll_until "no window named \"$title\" appeared" find_window "^${title//./\\.}\$"
    WINDOW=$FOUND_WINDOW
    poll_until "the window was not laid out" window_laid_out
}
add_sheet_file() {
    at 60 20
    wait_for_dialog "$OPEN_DIALOG" "the open dialog did not appear"
    enter_file_name "$FOUND_WINDOW" "$1"
    wait_for_colour "$2" "the sheet $1 is not shown"
}
answer_question() {
    wait_for_dialog "$1" "no question $1"
    local question=$FOUND_WINDOW
    xdotool key "$2"
    wait_for_window_gone "$question" "the question $1 did not close"
}
GRID_QUESTION='^Ez a művelet minden cellaértéket visszaállít 0-ra!$'
REPLACE_QUESTION='^A fájl cseréje$'
CLOSE_QUESTION='^Mentés nélkül a változtatások elvesznek\.$'
BOX='^platko$' # messages and the error report

STEP="the first sitting"
start_editor_with "$MAIN_TITLE"
main_windows=$(visible_windows)
add_sheet_file "$WORK_DIR/brick.png" "$BRICK"
brick_x=$FOUND_X brick_y=$FOUND_Y
CANVAS_X=$((brick_x + WIN_W / 2 + 8)) CANVAS_Y=$brick_y
# The green sheet, below the brick one, shows by its magenta square at its top-left corner.
add_sheet_file "$WORK_DIR/green.png" "$MAGENTA"
green_x=$FOUND_X green_y=$FOUND_Y
[ "$green_x,$green_y" = "$brick_x,$((brick_y + 96 + 2))" ] || fail "the green sheet is not below the brick one"
STEP="the green sheet made transparent for magenta"
before=$(editor_windows)
click_at $((green_x + 40)) $((green_y + 40)) 3
poll_until "no menu opened" new_window_since "$before"
xdotool key Down Return
wait_for_window '^Kattints a képben az átlátszó színe kiválasztásához!$' "no colour-pick window"
pick=$FOUND_WINDOW
# The magenta square of the sheet as the pick window shows it, below its instruction.
xwininfo_pick=$(xwininfo -id "$pick")
pick_x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$xwininfo_pick")
pick_y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$xwininfo_pick")
pick_w=$(sed -n 's/^ *Width: *//p' <<<"$xwininfo_pick")
pick_h=$(sed -n 's/^ *Height: *//p' <<<"$xwininfo_pick")
magenta_in_pick() {
    screenshot pick
    local found
    found=$(convert "$WORK_DIR/pick.ppm" -crop "${pick_w}x${pick_h}+$pick_x+$pick_y" +repage -fill black \
        +opaque "$MAGENTA" -trim -format '%X %Y' info: 2>/dev/null | tr -d '+')
    [ -n "$found" ] || return 1
    read -r square_x square_y <<<"$found"
    [ "$(pixel_at pick $((pick_x + square_x)) $((pick_y + square_y)))" = "$MAGENTA" ]
}
poll_until "the pick window does not show the sheet" magenta_in_pick
click_at $((pick_x + square_x + 8)) $((pick_y + square_y + 8))
wait_for_dialog "$BOX" "no message with the chosen colour"
xdotool key Return
wait_for_window_gone "$FOUND_WINDOW" "the message did not close"
"$XCLOSE" "$pick"
wait_for_window_gone "$pick" "the colour-pick window did not close"

STEP="32-pixel tiles and cells"
enter_in_field_at() {
    click_at $(($1 + 10)) $((WIN_Y + 15))
    xdotool key ctrl+a
    xdotool type --delay 5 "$2"
    xdotool key Return
}
enter_in_field_at "${FIELDS[0]}" 32
enter_in_field_at "${FIELDS[1]}" 32
enter_in_field_at "${FIELDS[4]}" 32
answer_question "$GRID_QUESTION" Return
enter_in_field_at "${FIELDS[5]}" 32
answer_question "$GRID_QUESTION" Return
# Cells of another size are a change of the cell values, not saved yet.
wait_for_title "$MAIN_TITLE*"

STEP="a tile of the transparent sheet stamped, a cell set"
# The tile at the sheet's top left holds magenta and green: stamped, the magenta is left out.
click_at $((green_x + 1)) $((green_y + 1))
sync_with_editor
click_at $((CANVAS_X + 64 + 5)) $((CANVAS_Y + 32 + 5))
wait_for_pixel $((CANVAS_X + 64 + 31)) $((CANVAS_Y + 32 + 31)) "$GREEN" "the tile was not stamped"
[ "$(pixel_at probe $((CANVAS_X + 64 + 5)) $((CANVAS_Y + 32 + 5)))" = "$BLACK" ] ||
    fail "the transparent colour was stamped"
wait_for_title "$MAIN_TITLE*"
at "$GRID_BUTTON_X" "$BUTTON_Y"
sync_with_editor
xdotool mousemove $((CANVAS_X + 3 * 32 + 16)) $((CANVAS_Y + 2 * 32 + 16)) keydown shift click 3 keyup shift
sync_with_editor

STEP="saved under a name without an extension"
at "$SAVE_BUTTON_X" "$BUTTON_Y"
wait_for_dialog "$SAVE_DIALOG" "the save dialog did not appear"
enter_file_name "$FOUND_WINDOW" "$MAP"
wait_for_dialog "$CELL_VALUES_QUESTION" "no question for the cell values"
xdotool key Return
wait_for_dialog "$SAVE_DIALOG" "the save dialog for the cell values did not appear"
enter_file_name "$FOUND_WINDOW" "$MAP.txt"
poll_until "no cell-value file was written" test -s "$MAP.txt"
[ -s "$MAP.bmp" ] && [ ! -e "$MAP" ] || fail "the picture was not saved as level.bmp"
[ -s "$MAP.platko" ] || fail "no work record beside the picture"
wait_for_title "level.bmp – $MAIN_TITLE"
record=$(cat "$MAP.platko")
for line in 'picture = level.bmp' 'cells = level.txt' 'tile-width = 32' 'grid-height = 32' \
    'file = brick.png' 'file = green.png' 'transparent = yes' 'transparent-colour = #FF00FF'; do
    grep -qxF "$line" <<<"$record" || fail "the record holds no line \"$line\": $record"
done
mkdir "$WORK_DIR/saved"
cp "$MAP.bmp" "$MAP.txt" "$MAP.platko" "$WORK_DIR/saved/"

STEP="the title during and after an edit"
click_at $((CANVAS_X + 5)) $((CANVAS_Y + 5))
wait_for_title "level.bmp* – $MAIN_TITLE"
focus_main_window
xdotool key ctrl+z
wait_for_title "level.bmp – $MAIN_TITLE"
close_editor

STEP="started again with the map's picture"
start_editor_with "level.bmp – $MAIN_TITLE" "$MAP.bmp"
wait_for_colour "$MAGENTA" "the green sheet is not shown"
[ "$FOUND_X,$FOUND_Y" = "$green_x,$green_y" ] || fail "the green sheet is not at its place"
colour_shown "$BRICK" || fail "the brick sheet is not shown"
[ "$(pixel_at waiting $((CANVAS_X + 64 + 31)) $((CANVAS_Y + 32 + 31)))" = "$GREEN" ] || fail "the stamp is not shown"
# No question came: the editor shows only the windows it had at its first start.
[ "$(visible_windows)" -eq "$main_windows" ] || fail "a dialog opened with the map"
focus_main_window
xdotool key ctrl+s
sync_with_editor
for file in level.bmp level.txt level.platko; do
    cmp "$WORK_DIR/saved/$file" "$WORK_DIR/$file" || fail "$file differs after Ctrl+S"
done

STEP="the replace question, answered No"
at "$SAVE_BUTTON_X" "$BUTTON_Y"
wait_for_dialog "$SAVE_DIALOG" "the save dialog did not appear"
enter_file_name "$FOUND_WINDOW" "$MAP.bmp"
answer_question "$REPLACE_QUESTION" n
wait_for_dialog "$SAVE_DIALOG" "No did not go back to the save dialog"
xdotool key Escape
wait_for_window_gone "$FOUND_WINDOW" "the save dialog did not close"
cmp "$WORK_DIR/saved/level.bmp" "$MAP.bmp" || fail "No did not keep the picture's bytes"
close_editor

STEP="a sheet moved away"
mv "$WORK_DIR/green.png" "$WORK_DIR/moved.png"
start_editor_with "level.bmp – $MAIN_TITLE" "$MAP.bmp"
# The message comes after the map and the other sheet are in place.
wait_for_dialog "$BOX" "no message naming the sheet moved away"
xdotool key Return
wait_for_window_gone "$FOUND_WINDOW" "the message did not close"
wait_for_colour "$BRICK" "the brick sheet is not shown"
colour_shown "$MAGENTA" && fail "the moved sheet is shown"
close_editor
mv "$WORK_DIR/moved.png" "$WORK_DIR/green.png"

STEP="a malformed record"
cp "$MAP.platko" "$WORK_DIR/good.platko"
sed -i 's/^tile-width = 32$/tile-width = wide/' "$MAP.platko"
# The message comes before the map is open, under the caption of the start.
start_editor_with "$MAIN_TITLE" "$MAP.bmp"
wait_for_dialog "$BOX" "no message refusing the record"
xdotool key Return
wait_for_window_gone "$FOUND_WINDOW" "the message did not close"
answer_question "$CELL_OPEN_QUESTION" n
wait_for_title "level.bmp – $MAIN_TITLE"
wait_for_pixel $((CANVAS_X + 64 + 31)) $((CANVAS_Y + 32 + 31)) "$GREEN" "the picture did not open"
colour_shown "$BRICK" && fail "the sheets of a malformed record are shown"
close_editor
cp "$WORK_DIR/good.platko" "$MAP.platko"

STEP="End program with changes not saved"
start_editor_with "level.bmp – $MAIN_TITLE" "$MAP.bmp"
wait_for_colour "$BRICK" "the brick sheet is not shown"
click_at $((brick_x + 1)) $((brick_y + 1))
sync_with_editor
click_at $((CANVAS_X + 5)) $((CANVAS_Y + 5))
wait_for_title "level.bmp* – $MAIN_TITLE"
# A picture saved into a folder that does not exist ends in the error report.
report_error() {
    at "$SAVE_BUTTON_X" "$BUTTON_Y"
    wait_for_dialog "$SAVE_DIALOG" "the save dialog did not appear"
    enter_file_name "$FOUND_WINDOW" "$WORK_DIR/nowhere/x.bmp"
    wait_for_dialog "$BOX" "no error report"
    REPORT=$FOUND_WINDOW
}
# Chooses "Kilépés a programból", the button after "Folytatás", which has the focus.
end_program() {
    xdotool key Tab space
    wait_for_dialog "$CLOSE_QUESTION" "End program did not ask about the unsaved changes"
}
report_error
end_program
xdotool key Escape
wait_for_window_gone "$FOUND_WINDOW" "the closing question did not close"
check_editor_answers
report_error
end_program
xdotool key n
wait_for_exit "$EDITOR_PID" "$WAIT_SECONDS"
EDITOR_PID=
[ "$EXIT_STATUS" = 1 ] || fail "End program ended the editor with status $EXIT_STATUS"
cmp "$WORK_DIR/saved/level.bmp" "$MAP.bmp" || fail "ending without saving changed the picture"
stop_openbox

STEP="on weston, started with the record"
EDITOR_ENV=()
start_weston
# An old time on the record shows when Ctrl+S has written it again.
touch -d 2000-01-01 "$MAP.platko"
env "${EDITOR_ENV[@]}" "$EDITOR_BINARY" "$MAP.platko" >"$WORK_DIR/editor.log" 2>&1 &
EDITOR_PID=$!
WAIT_SECONDS=90 wait_for_colour "$BRICK" "the brick sheet is not shown on weston"
wait_for_colour "$MAGENTA" "the green sheet is not shown on weston"
record_rewritten() { [ "$(stat -c %Y "$MAP.platko")" -gt 946771200 ]; }
xdotool key ctrl+s
poll_until "Ctrl+S did not write the record on weston" record_rewritten
for file in level.bmp level.txt level.platko; do
    cmp "$WORK_DIR/saved/$file" "$WORK_DIR/$file" || fail "$file differs after Ctrl+S on weston"
done
grep -qiE 'protocol error|wayland connection' "$WORK_DIR/editor.log" && fail "the Wayland connection broke"
editor_running || fail "the editor ended on weston"
echo "1 passed, 0 failed"
