#!/usr/bin/env bash
# The editor as a native Wayland client of weston (its X11 back end inside
# Xvfb, so that xdotool drives it): it takes the size weston gives a maximised
# window and stays up; a picture is added through the open dialog, a tile is
# picked with Ctrl and stamped, the cell menu sets a cell, both files are saved through
# the save dialogs, and the window's own close button ends the editor.
set -uo pipefail
EDITOR_BINARY=$1
WORK_DIR=$(mktemp -d)
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/sessions.sh"
trap 'stop_weston; stop_x_server; rm -rf "$WORK_DIR"' EXIT

SHEET="srgb(200,60,30)" CORNER="srgb(40,90,170)"
convert -size 256x256 "xc:$SHEET" -fill "$CORNER" -draw 'rectangle 64,128 127,191' "$WORK_DIR/sheet.png"

start_x_server 1920x1080
EDITOR_ENV=()
start_weston
env "${EDITOR_ENV[@]}" "$EDITOR_BINARY" >"$WORK_DIR/editor.log" 2>&1 &
EDITOR_PID=$!

# The client area's top-left corner: the first edit field's white begins 2
# pixels inside it, at y = 4 of the client area; the source column's frame is
# the first line of its grey at x = 0. The canvas: the first black pixel of a
# row through it, right of the middle; its top, the first black one going down
# a column through it.
window_painted() {
    screenshot start
    local corner
    corner=$(convert "$WORK_DIR/start.ppm" -crop 1920x300+0+40 +repage -fill black +opaque "srgb(255,255,255)" \
        -trim -format '%X %Y' info: 2>/dev/null | tr -d '+')
    [ -n "$corner" ] || return 1
    read -r _ CLIENT_Y <<<"$corner"
    CLIENT_Y=$((CLIENT_Y + 40 - 4))
    FIELDS=($(edit_fields_in_row start $((CLIENT_Y + 15))))
    [ ${#FIELDS[@]} -eq 6 ] || return 1
    CLIENT_X=$(convert "$WORK_DIR/start.ppm" -crop "100x1+0+$((CLIENT_Y + 300))" txt:- |
        awk -F'[ ,:]+' 'NR > 1 && $0 !~ /#EFEFEF/ { print $1; exit }')
    canvas_x=$(convert "$WORK_DIR/start.ppm" -crop "960x1+960+$((CLIENT_Y + 300))" txt:- |
        awk -F'[ ,:]+' '/#000000/ { print $1 + 960; exit }')
    [ -n "$CLIENT_X" ] && [ -n "$canvas_x" ] || return 1
    canvas_y=$(convert "$WORK_DIR/start.ppm" -crop "1x300+$((canvas_x + 300))+$((CLIENT_Y + 40))" txt:- |
        awk -F'[ ,:]+' '/#000000/ { print $2 + '"$((CLIENT_Y + 40))"'; exit }')
    # What was found decides, not the pipe's status: awk stops reading at its
    # match, and convert, still writing, may then end on SIGPIPE.
    [ -n "$canvas_y" ]
}
# A sanitized build on a busy machine can take long to show its first frame.
WAIT_SECONDS=90 poll_until "the main window did not appear with its six fields in one row" window_painted
grep -qiE 'protocol error|wayland connection' "$WORK_DIR/editor.log" && fail "the Wayland connection broke"
echo "client area at $CLIENT_X, $CLIENT_Y; canvas at $canvas_x, $canvas_y"

# The top row's buttons: save just left of the canvas box, the grid button at its left edge.
BUTTONS_Y=$((CLIENT_Y + 17)) SAVE_X=$((canvas_x - 48)) GRID_X=$((canvas_x + 46))

# Types $1 into the dialog that has just opened and presses Return, until $2
# (a command) succeeds: keys typed before the dialog's field is ready are
# lost, and a Return may only close the list of names that the field offers.
type_name_until() {
    local name=$1 attempt
    shift
    for attempt in 1 2 3; do
        [ "$attempt" -gt 1 ] && xdotool key ctrl+a
        xdotool type --delay 5 "$name"
        for _ in 1 2 3; do
            xdotool key Return
            WAIT_SECONDS=3 poll_until_quietly "$@" && return
        done
    done
    fail "the dialog did not take the name $name"
}
poll_until_quietly() {
    local deadline=$((SECONDS + WAIT_SECONDS))
    until "$@"; do
        editor_running || fail "the editor has ended"
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.2
    done
}

# Moves the pointer to ($1, $2), notes the screen as BEFORE, then clicks button $3.
look_and_click() {
    xdotool mousemove "$1" "$2"
    sleep 0.2
    BEFORE=$(screen_below_panel)
    xdotool click "${3:-1}"
}

STEP="add a picture"
look_and_click $((CLIENT_X + 60)) $((CLIENT_Y + 20))
wait_for_screen_change "$BEFORE" "the open dialog did not appear"
type_name_until "$WORK_DIR/sheet.png" colour_shown "$CORNER"
corner_x=$FOUND_X corner_y=$FOUND_Y

STEP="pick and stamp a tile"
# With Ctrl held, a release inside the corner tile picks the whole tile, at (64, 128) of
# the sheet; released at (100, 130) of the canvas, it lands at (64, 128). The pointer,
# which weston draws into the picture, is then moved off the marker's corner.
xdotool mousemove $((corner_x + 20)) $((corner_y + 20)) keydown ctrl click 1 keyup ctrl
xdotool mousemove $((corner_x - 30)) $((corner_y - 30))
wait_for_pixel "$corner_x" "$corner_y" "srgb(215,165,85)" "no marker at the pick"
click_at $((canvas_x + 100)) $((canvas_y + 130))
wait_for_pixel $((canvas_x + 64)) $((canvas_y + 128)) "$CORNER" "no stamp at (64, 128)"
[ "$(pixel_at probe $((canvas_x + 63)) $((canvas_y + 128)))" = "srgb(0,0,0)" ] || fail "the stamp is not snapped"

STEP="set a cell through the cell menu"
click_at "$GRID_X" "$BUTTONS_Y"
wait_for_pixel $((canvas_x + 64)) $((canvas_y + 20)) "srgb(0,0,255)" "no grid line at x = 64"
# The menu is worked from the keyboard; keys that reach the menu before it has
# the keyboard focus are lost, so the menu is closed and opened again until the
# label of cell (1, 0), at its top-left corner, changes.
cell_label() {
    screenshot cell
    region_checksum cell "14x16+$((canvas_x + 65))+$((canvas_y + 1))"
}
label_changed() { [ "$(cell_label)" != "$1" ]; }
label_before=$(cell_label)
for attempt in 1 2 3 4; do
    [ "$attempt" -lt 4 ] || fail "the cell menu did not set the cell"
    look_and_click $((canvas_x + 80)) $((canvas_y + 40)) 3
    wait_for_screen_change "$BEFORE" "no cell menu"
    xdotool key Down Down Return
    WAIT_SECONDS=3 poll_until_quietly label_changed "$label_before" && break
    xdotool key Escape
done

STEP="save both files"
look_and_click "$SAVE_X" "$BUTTONS_Y"
main_window=$BEFORE
wait_for_screen_change "$main_window" "the save dialog did not appear"
type_name_until "$WORK_DIR/map.bmp" test -s "$WORK_DIR/map.bmp"
# The question whether to save the cell values too, once the dialog has gone:
# Yes is its default button. Then the second save dialog.
wait_for_screen_other_than "no question after saving the picture" "$main_window"
question=$SCREEN
# Weston may give the question the keyboard after it is drawn, and a Return
# before that is lost: it is pressed again while the question stays.
for attempt in 1 2 3 4; do
    [ "$attempt" -lt 4 ] || fail "the question did not take Return"
    xdotool key Return
    WAIT_SECONDS=10 poll_until_quietly screen_differs_from "$question" && break
done
# On a busy machine the question may take the first Return and only go after
# the wait; the one pressed again then reaches the second dialog, which saves
# under the name it proposes: the picture's, with .txt, the one typed below.
second_dialog_or_saved() {
    [ -s "$WORK_DIR/map.txt" ] && return
    local now
    now=$(screen_below_panel)
    [ "$now" != "$main_window" ] && [ "$now" != "$question" ]
}
poll_until "the second save dialog did not appear" second_dialog_or_saved
if [ ! -s "$WORK_DIR/map.txt" ]; then
    wait_for_screen_other_than "the second save dialog did not appear" "$main_window" "$question"
    type_name_until "$WORK_DIR/map.txt" test -s "$WORK_DIR/map.txt"
fi
cell_value_file 10 7 1,0=1 >"$WORK_DIR/expected.txt"
cmp "$WORK_DIR/map.txt" "$WORK_DIR/expected.txt" || fail "the cell-value file differs"
[ "$(identify -format '%w %h' "$WORK_DIR/map.bmp")" = "640 480" ] || fail "the picture is not 640 x 480"

STEP="close"
grep -qiE 'protocol error|wayland connection' "$WORK_DIR/editor.log" && fail "the Wayland connection broke"
# The map is saved, so closing asks nothing. Qt draws the window's title bar;
# its close button is its rightmost, at the screen's right edge.
# A click while the editor is still busy with the save may go unanswered: it is
# repeated until the editor ends.
editor_ended() { ! editor_running; }
for attempt in 1 2 3 4; do
    [ "$attempt" -lt 4 ] || break
    wait_for_screen_other_than "the screen does not settle" ""
    click_at $((1920 - 16)) $((CLIENT_Y - 15))
    WAIT_SECONDS=10 poll_until_quietly editor_ended && break
done
expect_editor_end

echo "1 passed, 0 failed"
