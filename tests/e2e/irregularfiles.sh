#!/usr/bin/env bash
# What a file manager can hand over in place of a picture, under a window
# manager (openbox): a link to /dev/zero named as a picture and a FIFO added as
# sheets, and a FIFO chosen as a map's cell-value file, are each refused at once
# with a plain message, and the editor goes on answering. A picture whose
# reading never ends (a sparse file of zeros after a picture's first line) shows
# the progress dialog; after its Cancel, three times over, the editor takes no
# processor time, and a real sheet then opens as usual. Closing the window
# through the window manager while the endless reading shows its progress
# ends the reading and the process at once.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
start_test "$@"
source "$(dirname "$0")/sessions.sh"
trap 'stop_openbox; stop_x_server; rm -rf "$WORK_DIR"' EXIT

STEP="the files"
BOX='^platko$' # a plain message and the error report alike
ln -s /dev/zero "$WORK_DIR/z.xpm"
mkfifo "$WORK_DIR/f.png" "$WORK_DIR/f.txt"
convert -size 64x64 "xc:$BRICK" "$WORK_DIR/sheet.png"
{
    bmp_header 64 64
    convert -size 64x64 "xc:$GREEN" -depth 8 bgr:-
} >"$WORK_DIR/map.bmp"
printf '/* XPM */\nstatic char *endless[] = {\n' >"$WORK_DIR/endless.xpm"
truncate -s 64G "$WORK_DIR/endless.xpm" || fail "could not make the sparse file"

# The processor time the editor has taken, in clock ticks.
editor_ticks() { awk '{ print $14 + $15 }' "/proc/$EDITOR_PID/stat"; }

# Chooses $1 in the source button's open dialog; the window manager's frame
# moves the button by the client area's place.
choose_sheet() {
    click_at $((WIN_X + 60)) $((WIN_Y + 20))
    wait_for_dialog "$OPEN_DIALOG" "the open dialog did not appear"
    enter_file_name "$FOUND_WINDOW" "$1"
}

# Waits for the plain message $1 says is missing, closes it and checks that the
# editor goes on.
message_closed() {
    wait_for_dialog "$BOX" "$1"
    local box=$FOUND_WINDOW
    xdotool key Return
    wait_for_window_gone "$box" "the message did not close"
    check_editor_answers
}

start_x_server 1920x1080
start_openbox
STEP="start-up"
start_editor
sync_with_editor
window_geometry "$WINDOW"

STEP="a link to /dev/zero as a sheet"
choose_sheet "$WORK_DIR/z.xpm"
message_closed "no message for the link to a device"

STEP="a FIFO as a sheet"
choose_sheet "$WORK_DIR/f.png"
message_closed "no message for the FIFO"

STEP="a FIFO as the cell-value file"
click_at $((WIN_X + 1500)) $((WIN_Y + 900))
poll_until "the main window did not get the keyboard focus" has_keyboard_focus "$WINDOW"
sync_with_editor
open_map_asking_for_cells "$WORK_DIR/map.bmp"
enter_file_name "$FOUND_WINDOW" "$WORK_DIR/f.txt"
message_closed "no message for the FIFO as cell values"
colour_shown "$GREEN" && fail "the map was opened without its cell values"

STEP="a reading without end, cancelled"
for round in 1 2 3; do
    choose_sheet "$WORK_DIR/endless.xpm"
    wait_for_dialog '^Megnyitás$' "no progress dialog for the endless reading ($round)"
    progress=$FOUND_WINDOW
    xdotool key Escape
    wait_for_window_gone "$progress" "the progress dialog did not go on Cancel ($round)"
    check_editor_answers
done
# A worker still reading would take about 100 ticks in a second.
sleep 0.5
before=$(editor_ticks)
sleep 1
used=$(($(editor_ticks) - before))
[ "$used" -le 20 ] || fail "the editor took $used clock ticks in the second after the cancels"

STEP="a real sheet"
choose_sheet "$WORK_DIR/sheet.png"
wait_for_colour "$BRICK" "the sheet is not shown"

STEP="closing during a reading without end"
choose_sheet "$WORK_DIR/endless.xpm"
wait_for_dialog '^Megnyitás$' "no progress dialog for the endless reading before closing"
"$XCLOSE" "$WINDOW" || fail "could not ask the main window to close"
wait_for_exit "$EDITOR_PID" 2
[ "$EXIT_STATUS" != timeout ] || fail "the editor did not end within 2 s of its window closing during a reading"
expect_editor_end
echo "1 passed, 0 failed"
