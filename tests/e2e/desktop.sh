#!/usr/bin/env bash
# The editor under a window manager (openbox), in a Hungarian session, started
# without XDG_RUNTIME_DIR: it prints nothing; its frame, title bar included,
# fits the screen's work area; Qt's own file dialog speaks Hungarian; and the
# colour-pick window stays above the main window when the main window is clicked.
set -uo pipefail
EDITOR_BINARY=$1
XCLOSE=$2
XPING=$3
WORK_DIR=$(mktemp -d)
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/sessions.sh"
trap 'stop_openbox; stop_x_server; rm -rf "$WORK_DIR"' EXIT

convert -size 128x128 "xc:srgb(200,60,30)" "$WORK_DIR/small.png"

start_x_server 1920x1080
start_openbox
unset XDG_RUNTIME_DIR
EDITOR_ENV=()
use_locale hu_HU.UTF-8
start_editor

STEP="the frame fits the work area"
# Sets FRAME_LEFT, FRAME_RIGHT, FRAME_TOP and FRAME_BOTTOM to the window manager's frame of window $1.
frame_extents() {
    local extents
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p' | tr -d ',')
    [ -n "$extents" ] || return 1
    read -r FRAME_LEFT FRAME_RIGHT FRAME_TOP FRAME_BOTTOM <<<"$extents"
}
# Sets WIN_X, WIN_Y, WIN_W and WIN_H to the client area of window $1 on the screen (xdotool
# counts the frame twice for a window inside a window manager's frame).
client_geometry() {
    eval "$(xwininfo -id "$1" | sed -n 's/^ *Absolute upper-left X: */WIN_X=/p; s/^ *Absolute upper-left Y: */WIN_Y=/p;
        s/^ *Width: */WIN_W=/p; s/^ *Height: */WIN_H=/p')"
}
frame_fits() {
    frame_extents "$WINDOW" || return 1
    client_geometry "$WINDOW"
    read -r area_x area_y area_w area_h _ <<<"$(xprop -root _NET_WORKAREA | sed -n 's/.* = //p' | tr -d ',')"
    [ $((WIN_X - FRAME_LEFT)) -ge "$area_x" ] && [ $((WIN_Y - FRAME_TOP)) -ge "$area_y" ] &&
        [ $((WIN_X + WIN_W + FRAME_RIGHT)) -le $((area_x + area_w)) ] &&
        [ $((WIN_Y + WIN_H + FRAME_BOTTOM)) -le $((area_y + area_h)) ]
}
poll_until "the window's frame does not fit the work area" frame_fits
[ "$FRAME_TOP" -gt 0 ] || fail "the window has no title bar"
# The layout works from the client area that is left: the top row in one row.
row_of_six() {
    screenshot start
    [ "$(edit_fields_in_row start $((WIN_Y + 15)) | wc -l)" -eq 6 ]
}
poll_until "the six fields are not in one row of the client area" row_of_six

STEP="Qt's dialogs speak Hungarian"
click_at $((WIN_X + 60)) $((WIN_Y + 20))
wait_for_dialog '^Megnyitás$' "no open dialog named in Hungarian"
enter_file_name "$FOUND_WINDOW" "$WORK_DIR/small.png"
wait_for_colour "srgb(200,60,30)"
picture_x=$FOUND_X picture_y=$FOUND_Y

STEP="the colour-pick window stays above the main window"
main_windows=$(visible_windows)
before=$(editor_windows)
click_at $((picture_x + 20)) $((picture_y + 20)) 3
poll_until "no menu opened" new_window_since "$before"
xdotool key Down Return
wait_for_window '^Kattints a képben az átlátszó színe kiválasztásához!$' "no colour-pick window"
pick=$FOUND_WINDOW
# A click into the main window, beside the pictures, gives it the focus.
click_at $((WIN_X + 400)) $((WIN_Y + WIN_H - 100))
sync_with_editor
# The window manager's stacking order, bottom first, names the client windows.
stacked_above() {
    local order
    order=$(xprop -root _NET_CLIENT_LIST_STACKING | sed -n 's/.*# //p' | tr -d ',' | tr ' ' '\n' |
        while read -r id; do printf '%d\n' "$id"; done)
    [ "$(grep -nx "$1" <<<"$order" | cut -d: -f1)" -gt "$(grep -nx "$2" <<<"$order" | cut -d: -f1)" ]
}
main_is_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$WINDOW" ]; }
poll_until "the main window did not take the focus" main_is_active
stacked_above "$pick" "$WINDOW" || fail "the colour-pick window fell behind the main window"
editor_windows | grep -qx "$pick" || fail "the colour-pick window closed"
"$XCLOSE" "$pick"
wait_for_window_gone "$pick" "the colour-pick window did not close"
wait_for_windows_back_to "$main_windows" "a window is left open"

STEP="close"
close_editor
[ ! -s "$WORK_DIR/editor.log" ] || fail "the editor printed: $(cat "$WORK_DIR/editor.log")"
echo "1 passed, 0 failed"
