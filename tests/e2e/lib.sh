# Shared steps of the end-to-end tests: a private X server and session bus, the
# editor in them, and waiting for what a person would wait for.
#
# The scripts call start_test, or set EDITOR_BINARY and WORK_DIR, and XCLOSE
# (and XPING) when they close the editor (or ask whether it answers). EDITOR_ENV may hold NAME=VALUE
# words for the editor's environment only; STEP names what is being done, for
# the failure messages.

MAIN_TITLE='PLATKO - Glendrum v.3.0'

# The buttons of the top row, from the layout of a 1920 pixels wide window.
LANGUAGE_BUTTON_X=811 SAVE_BUTTON_X=905 GRID_BUTTON_X=1008 BUTTON_Y=17

# Qt's file and colour dialogs, named in the interface's language.
OPEN_DIALOG='^(Megnyitás|Open)$'
SAVE_DIALOG='^(Mentés másként|Save As)$'
COLOUR_DIALOG='^(Szín kiválasztása|Select Color)$'

# The question after the picture is saved, whether to save the cell values too.
CELL_VALUES_QUESTION='^Most az akadálytérkép cellaértékeit is mentheted\.$'

# How long a wait lasts before it fails. The sanitized Debug build on a busy
# two-core machine is many times slower than the normal one; a wait that
# succeeds returns as soon as the screen shows what it waits for.
WAIT_SECONDS=${WAIT_SECONDS:-30}

# The colours of the scripts' tile sheets, and those the editor draws over them.
BRICK="srgb(200,60,30)"
GREEN="srgb(95,174,74)"
FRAME="srgb(160,81,181)" # the marker's dotted frame over GREEN: its inverse
BLUE="srgb(0,0,255)"     # grid lines
BLACK="srgb(0,0,0)"
GREY="srgb(239,239,239)" # the window around the canvas

# The start of a script run with the editor's, xclose's and xping's paths: a
# work folder of its own, and the X server stopped and the folder removed however
# the script ends.
start_test() {
    EDITOR_BINARY=$1 XCLOSE=$2 XPING=${3:-}
    WORK_DIR=$(mktemp -d)
    trap 'stop_x_server; rm -rf "$WORK_DIR"' EXIT
}

# Adds $WORK_DIR/sheet.png through the source button's open dialog and waits
# until the sheet's top-left colour $1 shows. Sets sheet_x and sheet_y to the
# sheet's top-left corner on the screen, and CANVAS_X, CANVAS_Y and CANVAS to
# the canvas's view at the middle of the 1920 pixels wide window. The top row
# lies TOP pixels down the screen (0 unless set, as wait_for_fields does).
add_sheet() {
    click_at 60 $((${TOP:-0} + 20))
    wait_for_dialog "$OPEN_DIALOG" "the open dialog did not appear"
    enter_file_name "$FOUND_WINDOW" "$WORK_DIR/sheet.png"
    wait_for_colour "$1" "the sheet is not shown"
    sheet_x=$FOUND_X sheet_y=$FOUND_Y
    CANVAS_X=$((sheet_x + 1920 / 2 + 8)) CANVAS_Y=$sheet_y
    CANVAS="640x480+$CANVAS_X+$CANVAS_Y"
}

# A checksum of the canvas's view on the screen, whose top-left corner the
# scripts find as CANVAS_X and CANVAS_Y; and whether it differs from one taken
# before.
canvas_checksum() {
    screenshot canvas
    region_checksum canvas "640x480+$CANVAS_X+$CANVAS_Y"
}
canvas_changed_from() { [ "$(canvas_checksum)" != "$1" ]; }

fail() {
    echo "FAIL${STEP:+ [$STEP]}: $*" >&2
    if [ -n "${EDITOR_PID:-}" ] && ! kill -0 "$EDITOR_PID" 2>/dev/null; then
        wait "$EDITOR_PID" 2>/dev/null
        echo "The editor has ended with status $?. Its output:" >&2
        cat "$WORK_DIR/editor.log" >&2
    elif sanitizer_report_in_log; then
        echo "The editor's output holds a sanitizer report:" >&2
        cat "$WORK_DIR/editor.log" >&2
    fi
    exit 1
}

# Whether the editor's output holds an AddressSanitizer, UndefinedBehaviorSanitizer
# or LeakSanitizer report.
sanitizer_report_in_log() {
    [ -f "${WORK_DIR:-}/editor.log" ] &&
        grep -qE 'ERROR: AddressSanitizer|runtime error:|LeakSanitizer' "$WORK_DIR/editor.log"
}

# Waits up to 5 s for file $1 to hold something: a server started in the
# background writes its display or address there once it is ready.
wait_until_written() {
    for _ in $(seq 100); do
        [ -s "$1" ] && return
        sleep 0.05
    done
    return 1
}

# Starts a D-Bus session bus of the test's own and exports its address. The
# editor then neither talks to the desktop's session bus nor, when there is
# none, has libdbus start one, which would write into the home folder.
start_session_bus() {
    local addressfile
    addressfile=$(mktemp)
    dbus-daemon --config-file="$(dirname "${BASH_SOURCE[0]}")/session-bus.conf" --nofork --print-address=3 \
        3>"$addressfile" >/dev/null 2>&1 &
    SESSION_BUS_PID=$!
    wait_until_written "$addressfile" || fail "the session bus did not start"
    export DBUS_SESSION_BUS_ADDRESS
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$addressfile")
    rm -f "$addressfile"
}

# Starts Xvfb on a free display of the given size and exports DISPLAY, and a
# session bus beside it.
start_x_server() {
    local size=$1
    local fdfile
    fdfile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
    X_SERVER_PID=$!
    wait_until_written "$fdfile" || fail "Xvfb did not start"
    export DISPLAY=":$(head -n1 "$fdfile")"
    rm -f "$fdfile"
    unset QT_QPA_PLATFORM WAYLAND_DISPLAY XDG_CURRENT_DESKTOP
    export QT_QPA_PLATFORM=xcb
    # The scripts run in the same language whatever the machine's; Qt's own
    # dialogs follow the editor's language button, not the session's.
    unset LANGUAGE LC_ALL LC_MESSAGES
    export LANG=C.UTF-8
    start_session_bus
}

stop_x_server() {
    [ -n "${EDITOR_PID:-}" ] && kill "$EDITOR_PID" 2>/dev/null
    [ -n "${X_SERVER_PID:-}" ] && kill "$X_SERVER_PID" 2>/dev/null
    [ -n "${SESSION_BUS_PID:-}" ] && kill "$SESSION_BUS_PID" 2>/dev/null
    wait 2>/dev/null
}

# Whether the editor is still running.
editor_running() { [ -n "${EDITOR_PID:-}" ] && kill -0 "$EDITOR_PID" 2>/dev/null; }

# Runs the rest of the arguments every 0.1 s until they succeed; fails with the
# message $1 after WAIT_SECONDS, or at once when the editor has ended.
poll_until() {
    local message=$1
    shift
    local deadline=$((SECONDS + WAIT_SECONDS))
    while ! "$@"; do
        [ -z "${EDITOR_PID:-}" ] || editor_running || fail "$message"
        [ "$SECONDS" -lt "$deadline" ] || fail "$message"
        sleep 0.1
    done
}

# Sets FOUND_WINDOW to a visible window whose name matches $1, if there is one.
find_window() {
    FOUND_WINDOW=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n1)
    [ -n "$FOUND_WINDOW" ]
}

has_keyboard_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

# Waits for a visible window whose name matches $1 and sets FOUND_WINDOW; fails with $2.
wait_for_window() { poll_until "${2:-no window named $1 appeared}" find_window "$1"; }

# Waits for a dialog whose name matches $1 until it has the keyboard focus and
# the editor has handled all that came before, so that what is typed next
# reaches the dialog; sets FOUND_WINDOW. Fails with $2.
wait_for_dialog() {
    local message=${2:-no dialog named $1 appeared}
    wait_for_window "$1" "$message"
    poll_until "$message: it did not get the keyboard focus" has_keyboard_focus "$FOUND_WINDOW"
    sync_with_editor
}

# Returns once the editor has handled every event sent to it before: its main
# window answers a ping only then, as the X server delivers events in order.
sync_with_editor() {
    local deadline=$((SECONDS + WAIT_SECONDS))
    until "$XPING" "$WINDOW" 1000 2>/dev/null; do
        editor_running || fail "the editor has ended"
        [ "$SECONDS" -lt "$deadline" ] || fail "the main window does not answer"
        sleep 0.1
    done
}

# Types the path $2 into the file name field of file dialog $1 and presses
# Return. The field offers the names of its folder in a list that opens by
# itself as the folder is read, and a Return while the list shows only closes
# the list; so Return is pressed, once the editor has handled what came before,
# until the dialog has closed.
# A dialog that has only just mapped may not have its field ready, and keys
# typed then are lost: so the editor is synchronised with first, and when the
# dialog is still open after three Returns the name is typed again over the old.
enter_file_name() {
    local dialog=$1 attempt
    sync_with_editor
    for attempt in 1 2 3; do
        [ "$attempt" -gt 1 ] && xdotool key ctrl+a
        xdotool type --delay 5 "$2"
        for _ in 1 2 3; do
            sync_with_editor
            window_gone "$dialog" && return
            xdotool key Return
        done
    done
    sync_with_editor
    window_gone "$dialog" || fail "the file dialog did not take the name $2"
}

# The question that opening a map asks about its cell values.
CELL_OPEN_QUESTION='^A térképhez tartozó cellaértékeket egy szövegfájlból töltheted be\.$'

# Opens the map $1 with Ctrl+O (the main window has the keyboard) and answers
# Yes to loading its cell values; the cell-value file's open dialog is then
# FOUND_WINDOW.
open_map_asking_for_cells() {
    xdotool key ctrl+o
    wait_for_dialog "$OPEN_DIALOG" "Ctrl+O opened no dialog"
    enter_file_name "$FOUND_WINDOW" "$1"
    wait_for_dialog "$CELL_OPEN_QUESTION" "no question for the cell values"
    xdotool key Return
    wait_for_dialog "$OPEN_DIALOG" "no open dialog for the cell values"
}

main_window_shown() { find_window "^${MAIN_TITLE//./\\.}\$"; }

# Starts the editor and waits for its main window; sets EDITOR_PID and WINDOW.
start_editor() {
    env ${EDITOR_ENV[@]+"${EDITOR_ENV[@]}"} "$EDITOR_BINARY" >"$WORK_DIR/editor.log" 2>&1 &
    EDITOR_PID=$!
    poll_until "the main window did not appear" main_window_shown
    WINDOW=$FOUND_WINDOW
}

# Waits up to $2 seconds for process $1 to end; EXIT_STATUS is its status, or "timeout".
wait_for_exit() {
    local pid=$1 seconds=$2
    EXIT_STATUS=timeout
    for _ in $(seq $((seconds * 20))); do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"
            EXIT_STATUS=$?
            return
        fi
        sleep 0.05
    done
}

# Closes the main window the way a person does, through the window manager's
# message, and checks that the editor then ends with status 0 and that its
# output holds no sanitizer report; LeakSanitizer looks for leaks as it ends.
close_editor() {
    "$XCLOSE" "$WINDOW" || fail "could not ask the main window to close"
    expect_editor_end
}

# Asks the main window to close, with the map changed since it was saved, and
# waits for the question whether to save it first; sets FOUND_WINDOW.
ask_to_close() {
    "$XCLOSE" "$WINDOW" || fail "could not ask the main window to close"
    wait_for_dialog "^$1\$" "no question before closing the changed map"
}

# Closes the changed map through the question (its title $1) by saving it: Yes,
# the picture to the path $2, the cell values not wanted; then the editor ends.
close_saving_picture() {
    ask_to_close "$1"
    xdotool key Return
    wait_for_dialog "$SAVE_DIALOG" "no save dialog after Yes"
    enter_file_name "$FOUND_WINDOW" "$2"
    wait_for_dialog "$CELL_VALUES_QUESTION" "no question for the cell values"
    xdotool key n
    expect_editor_end
}

# Checks that the editor ends with status 0 and that its output holds no
# sanitizer report; LeakSanitizer looks for leaks as it ends.
expect_editor_end() {
    wait_for_exit "$EDITOR_PID" "$WAIT_SECONDS"
    local pid=$EDITOR_PID
    EDITOR_PID=
    sanitizer_report_in_log && fail "the sanitizers reported an error as the editor ran or ended"
    [ "$EXIT_STATUS" != timeout ] || { kill "$pid" 2>/dev/null; fail "the editor did not end after its window was closed"; }
    [ "$EXIT_STATUS" = "0" ] || fail "closing the window ended the editor with status $EXIT_STATUS"
}

# Checks that the editor still runs, shows its main window and handles events:
# the main window answers a ping, as a window manager asks it.
check_editor_answers() {
    editor_running || fail "the editor has ended"
    # The title may name the map's file and mark its unsaved changes before the caption.
    [[ "$(xdotool getwindowname "$WINDOW" 2>/dev/null)" == *"$MAIN_TITLE"* ]] || fail "the main window is gone"
    sync_with_editor
}

# Writes the header of a BMP as the editor saves it, field by field, for a
# picture of $1 x $2 pixels whose rows need no padding (3 x $1 a multiple of
# 4); the rows follow it, bottom-up, each pixel in blue-green-red order.
bmp_header() {
    local width=$1 height=$2
    local pixel_bytes=$((width * 3 * height))
    le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }
    le16() { printf '\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)); }
    printf "BM$(le32 $((54 + pixel_bytes)))$(le32 0)$(le32 54)"
    printf "$(le32 40)$(le32 "$width")$(le32 "$height")$(le16 1)$(le16 24)$(le32 0)$(le32 $pixel_bytes)$(le32 100)$(le32 100)$(le32 0)$(le32 0)"
}

# Saves a screenshot of the whole screen as $WORK_DIR/$1.ppm (uncompressed, so quick to write and read).
screenshot() {
    import -window root "$WORK_DIR/$1.ppm"
}

# "X Y" of the top-left corner of the region of colour $2 in screenshot $1, or nothing.
find_colour() {
    convert "$WORK_DIR/$1.ppm" -fill black +opaque "$2" -trim -format '%X %Y' info: 2>/dev/null | tr -d '+'
}

# The colour of pixel ($2, $3) of screenshot $1, as "srgb(R,G,B)".
pixel_at() {
    convert "$WORK_DIR/$1.ppm" -crop "1x1+$2+$3" -format '%[pixel:p{0,0}]' info: 2>/dev/null
}

# A checksum of the pixels of the $2 region (WxH+X+Y) of screenshot $1.
region_checksum() {
    convert "$WORK_DIR/$1.ppm" -crop "$2" +repage -format '%#' info: 2>/dev/null
}

# Whether a new screenshot shows colour $1; sets FOUND_X and FOUND_Y to its top-left corner.
colour_shown() {
    screenshot waiting
    local found x y
    found=$(find_colour waiting "$1")
    # With no such pixel the trim leaves a corner of another colour, which the check refuses.
    [ -n "$found" ] || return 1
    read -r x y <<<"$found"
    [ "$(pixel_at waiting "$x" "$y")" = "$1" ] || return 1
    FOUND_X=$x FOUND_Y=$y
}

# Waits until a screenshot shows colour $1; sets FOUND_X and FOUND_Y to its top-left corner.
wait_for_colour() { poll_until "${2:-nothing of colour $1 appeared on the screen}" colour_shown "$1"; }

click_at() {
    xdotool mousemove "$1" "$2" click "${3:-1}"
}

# The left edges of the white edit fields in row $2 of screenshot $1, left to right.
edit_fields_in_row() {
    convert "$WORK_DIR/$1.ppm" -crop "$(identify -format '%w' "$WORK_DIR/$1.ppm")x1+0+$2" txt:- |
        awk -F'[ ,:]+' 'NR > 1 {
            white = ($0 ~ /#FFFFFF/)
            if (white && !inside) { start = $1; inside = 1 }
            if (!white && inside) { if ($1 - start >= 30) print start; inside = 0 }
        }'
}

# Sets FIELDS to the left edges of the six edit fields of the top row, once the
# window has painted them. Left to right: tile width and height, canvas width
# and height, grid height and width. Sets TOP to the screen row of the main
# window's client area: 0 on a bare X server, below the title bar under a
# window manager, which may place the window only after it has mapped.
six_fields_shown() {
    TOP=$(xwininfo -id "$WINDOW" 2>/dev/null | sed -n 's/^ *Absolute upper-left Y: *//p')
    [ -n "$TOP" ] || return 1
    screenshot start
    FIELDS=($(edit_fields_in_row start $((TOP + 15))))
    [ ${#FIELDS[@]} -eq 6 ]
}
wait_for_fields() { poll_until "the six edit fields of the top row did not appear" six_fields_shown; }

# Types $2 into the edit field whose left edge is at x = $1 of the top row, replacing its text, then Enter.
enter_in_field() {
    click_at $(($1 + 10)) $((${TOP:-0} + 15))
    xdotool key ctrl+a
    xdotool type --delay 5 "$2"
    xdotool key Return
}

# Clicks the save button, TOP pixels down the screen, and gives the save dialog the name $1.
save_as() {
    click_at "$SAVE_BUTTON_X" $((${TOP:-0} + BUTTON_Y))
    wait_for_dialog "$SAVE_DIALOG" "the save dialog did not appear"
    enter_file_name "$FOUND_WINDOW" "$1"
}

pixel_shown() {
    screenshot probe
    [ "$(pixel_at probe "$1" "$2")" = "$3" ]
}

# Waits until pixel ($1, $2) of the screen has colour $3; $4 says what failed.
wait_for_pixel() {
    local x=$1 y=$2 colour=$3 message=$4
    poll_until "$message (pixel $x,$y is not $colour)" pixel_shown "$x" "$y" "$colour"
}

region_shown() {
    screenshot probe
    [ "$(region_checksum probe "$1")" = "$2" ]
}

# Waits until the $1 region (WxH+X+Y) of the screen has the checksum $2; $3 says what failed.
wait_for_region() { poll_until "$3" region_shown "$1" "$2"; }

# The editor's windows on the screen, menus included, one id a line.
editor_windows() {
    xdotool search --onlyvisible --pid "$EDITOR_PID" 2>/dev/null | sort
}

# The number of the editor's windows on the screen, menus included.
visible_windows() {
    editor_windows | wc -l
}

more_windows_than() { [ "$(visible_windows)" -gt "$1" ]; }
at_most_windows() { [ "$(visible_windows)" -le "$1" ]; }

# Waits until the editor shows more than $1 windows: a menu or dialog has opened.
wait_for_more_windows() { poll_until "$2" more_windows_than "$1"; }

# Waits until the editor shows no more than $1 windows: what opened has closed.
wait_for_windows_back_to() { poll_until "$2" at_most_windows "$1"; }

# Sets NEW_WINDOW to a window of the editor shown now that is not in the list $1.
new_window_since() {
    NEW_WINDOW=$(comm -13 <(echo "$1") <(editor_windows) | tail -n1)
    [ -n "$NEW_WINDOW" ]
}

window_gone() { ! editor_windows | grep -qx "$1"; }

# Waits until window $1 is no longer shown; fails with $2.
wait_for_window_gone() { poll_until "$2" window_gone "$1"; }

# Sets WIN_X, WIN_Y, WIN_W and WIN_H to the place and size of window $1 on the screen.
window_geometry() {
    eval "$(xdotool getwindowgeometry --shell "$1" | sed -n 's/^X=/WIN_X=/p; s/^Y=/WIN_Y=/p; s/^WIDTH=/WIN_W=/p; s/^HEIGHT=/WIN_H=/p')"
}

# Prints the cell-value file of a grid of $1 columns and $2 rows whose cells
# are all 0 but those given as COLUMN,ROW=VALUE in the rest of the arguments.
cell_value_file() {
    local columns=$1 rows=$2 row column value cell values
    shift 2
    printf '%s\r\n%s\r\n' $((columns - 1)) $((rows - 1))
    for ((row = 0; row < rows; row++)); do
        values=()
        for ((column = 0; column < columns; column++)); do
            value=0
            for cell in "$@"; do
                [ "${cell%=*}" = "$column,$row" ] && value=${cell#*=}
            done
            values+=("$value")
        done
        printf '(%s)' "$(IFS=,; echo "${values[*]}")"
        if [ "$row" -lt $((rows - 1)) ]; then printf ',\r\n'; fi
    done
}

# Right-clicks at ($1, $2) and waits for the menu there; MENU is its window.
# (A click on the marker of the picked tile opens none: it lies over the picture.)
open_menu() {
    local before
    before=$(editor_windows)
    click_at "$1" "$2" 3
    poll_until "no menu opened" new_window_since "$before"
    MENU=$NEW_WINDOW
}

# Chooses item $1 (from 0) of the open menu of $2 items: "key" goes down to it
# and presses Return, "mouse" clicks it, $4 pixels (20 unless given) right of
# the menu's left edge.
choose_item() {
    local index=$1 count=$2 how=$3 across=${4:-20}
    if [ "$how" = key ]; then
        xdotool key $(for _ in $(seq 0 "$index"); do echo Down; done) Return
    else
        window_geometry "$MENU"
        click_at $((WIN_X + across)) $((WIN_Y + WIN_H * (2 * index + 1) / (2 * count)))
    fi
    wait_for_window_gone "$MENU" "the menu did not close"
}
