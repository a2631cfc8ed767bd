#!/usr/bin/env bash
# The editor under a window manager (openbox) with a 16-point system font set
# through qt6ct, in a Hungarian session: the controls of the top row grow with
# their captions and all six fields show whole; without the mouse, Tab reaches
# the language button, which switches Qt's own dialogs to English although the
# session speaks Hungarian.
set -uo pipefail
EDITOR_BINARY=$1
XCLOSE=$2
XPING=$3
WORK_DIR=$(mktemp -d)
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/sessions.sh"
trap 'stop_openbox; stop_x_server; rm -rf "$WORK_DIR"' EXIT

command -v qt6ct >/dev/null || fail "qt6ct is not installed (scripts/install-deps.sh)"
mkdir -p "$WORK_DIR/config/qt6ct"
cat >"$WORK_DIR/config/qt6ct/qt6ct.conf" <<'CONF'
[Appearance]
style=Fusion
custom_palette=false
standard_dialogs=default

[Fonts]
fixed="DejaVu Sans Mono,16,-1,5,50,0,0,0,0,0"
general="DejaVu Sans,16,-1,5,50,0,0,0,0,0"
CONF

start_x_server 1920x1080
start_openbox
EDITOR_ENV=(QT_QPA_PLATFORMTHEME=qt6ct XDG_CONFIG_HOME="$WORK_DIR/config")
use_locale hu_HU.UTF-8
start_editor

# The edit fields in the rows above the two views, one a line as "TOP LEFT":
# white runs of 30 pixels or more, a field's runs beside its digits ending
# where its inside ends, so a run that ends within 2 pixels of the end of one
# a few lines above it is the same field.
fields_in_rows() {
    screenshot rows
    local width y
    width=$(identify -format '%w' "$WORK_DIR/rows.ppm")
    for y in $(seq $((WIN_Y + 4)) 2 $((WIN_Y + 240))); do
        convert "$WORK_DIR/rows.ppm" -crop "${width}x1+0+$y" txt:- |
            awk -F'[ ,:]+' -v y="$y" 'NR > 1 {
                white = ($0 ~ /#FFFFFF/)
                if (white && !inside) { start = $1; inside = 1 }
                if (!white && inside) { if ($1 - start >= 30) print y, start, $1; inside = 0 }
            }'
    done | awk 'BEGIN { n = 0 } {
        for (i = 0; i < n; i++)
            if ($1 - last[i] <= 6 && $3 - right[i] <= 2 && right[i] - $3 <= 2) break
        if (i == n) { top[n] = $1; left[n] = $2; right[n] = $3; n++ }
        else if ($2 < left[i]) left[i] = $2
        last[i] = $1
    } END { for (i = 0; i < n; i++) print top[i], left[i] }'
}
six_fields() {
    window_geometry "$WINDOW"
    [ "$(fields_in_rows | wc -l)" -eq 6 ]
}

STEP="the top rows at a 16-point font"
poll_until "the six edit fields are not all shown" six_fields
# At the default font the six fields lie in one row on this screen; here the
# controls have grown with the font and take more rows.
rows=$(fields_in_rows | awk '{ print int($1 / 10) }' | sort -un | wc -l)
[ "$rows" -ge 2 ] || fail "the fields lie in $rows row: the controls did not grow with the font"

STEP="Qt's dialogs in Hungarian, as the interface"
xdotool key ctrl+o
wait_for_dialog '^Megnyitás$' "no open dialog named in Hungarian"
dialog=$FOUND_WINDOW
xdotool key Escape
wait_for_window_gone "$dialog" "the open dialog did not close"

STEP="Tab to the language button, Space: English"
# The focus starts at the add button; Tab goes on to the tile-width and
# tile-height fields, then the language button.
xdotool key Tab Tab Tab space
sync_with_editor
xdotool key ctrl+o
wait_for_dialog '^Open$' "the open dialog is not named in English after the switch"
dialog=$FOUND_WINDOW
xdotool key Escape
wait_for_window_gone "$dialog" "the open dialog did not close"

STEP="closing"
"$XCLOSE" "$WINDOW" || fail "could not ask the main window to close"
expect_editor_end
echo "1 passed, 0 failed"
