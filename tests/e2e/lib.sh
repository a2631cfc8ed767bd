# Shared steps of the end-to-end tests: a private X server, the editor in it,
# and waiting for what a person would wait for.

fail() { echo "FAIL: $*" >&2; exit 1; }

# Starts Xvfb on a free display of the given size and exports DISPLAY.
start_x_server() {
    local size=$1
    local fdfile
    fdfile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
    X_SERVER_PID=$!
    for _ in $(seq 100); do
        [ -s "$fdfile" ] && break
        sleep 0.05
    done
    [ -s "$fdfile" ] || fail "Xvfb did not start"
    export DISPLAY=":$(head -n1 "$fdfile")"
    rm -f "$fdfile"
    unset QT_QPA_PLATFORM WAYLAND_DISPLAY XDG_CURRENT_DESKTOP
    export QT_QPA_PLATFORM=xcb
}

stop_x_server() {
    [ -n "${EDITOR_PID:-}" ] && kill "$EDITOR_PID" 2>/dev/null
    [ -n "${X_SERVER_PID:-}" ] && kill "$X_SERVER_PID" 2>/dev/null
    wait 2>/dev/null
}

# Starts the editor and waits for its main window; sets EDITOR_PID and WINDOW.
start_editor() {
    "$EDITOR_BINARY" >"$WORK_DIR/editor.log" 2>&1 &
    EDITOR_PID=$!
    WINDOW=$(timeout 20 xdotool search --sync --onlyvisible --name '^PLATKO - Glendrum v\.3\.0$' | head -n1)
    [ -n "$WINDOW" ] || fail "the main window did not appear"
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

# Saves a screenshot of the whole screen as $WORK_DIR/$1.png.
screenshot() {
    import -window root "$WORK_DIR/$1.png"
}

# "X Y" of the top-left corner of the region of colour $2 in screenshot $1, or nothing.
find_colour() {
    convert "$WORK_DIR/$1.png" -fill black +opaque "$2" -trim -format '%X %Y' info: 2>/dev/null | tr -d '+'
}

# The colour of pixel ($2, $3) of screenshot $1, as "srgb(R,G,B)".
pixel_at() {
    convert "$WORK_DIR/$1.png" -crop "1x1+$2+$3" -format '%[pixel:p{0,0}]' info: 2>/dev/null
}

# Waits until a screenshot shows colour $1; sets FOUND_X and FOUND_Y to its top-left corner.
wait_for_colour() {
    for _ in $(seq 60); do
        screenshot waiting
        local found x y
        found=$(find_colour waiting "$1")
        # With no such pixel the trim leaves a black corner, which the check refuses.
        if [ -n "$found" ]; then
            read -r x y <<<"$found"
            if [ "$(pixel_at waiting "$x" "$y")" = "$1" ]; then
                FOUND_X=$x FOUND_Y=$y
                return 0
            fi
        fi
        sleep 0.1
    done
    fail "nothing of colour $1 appeared on the screen"
}

# Waits for a visible window whose name matches $1 and prints its id.
wait_for_window() {
    timeout 10 xdotool search --sync --onlyvisible --name "$1" | tail -n1
}

click_at() {
    xdotool mousemove "$1" "$2" click "${3:-1}"
}

# The left edges of the white edit fields in row $2 of screenshot $1, left to right.
edit_fields_in_row() {
    convert "$WORK_DIR/$1.png" -crop "$(identify -format '%w' "$WORK_DIR/$1.png")x1+0+$2" txt:- |
        awk -F'[ ,:]+' 'NR > 1 {
            white = ($0 ~ /#FFFFFF/)
            if (white && !inside) { start = $1; inside = 1 }
            if (!white && inside) { if ($1 - start >= 30) print start; inside = 0 }
        }'
}

# Types $2 into the edit field whose left edge is at x = $1 of the top row, replacing its text, then Enter.
enter_in_field() {
    click_at $(($1 + 10)) 15
    xdotool key ctrl+a
    xdotool type --delay 5 "$2"
    xdotool key Return
}

# Waits up to 10 s until pixel ($1, $2) of the screen has colour $3; $4 says what failed.
wait_for_pixel() {
    for _ in $(seq 100); do
        screenshot probe
        [ "$(pixel_at probe "$1" "$2")" = "$3" ] && return 0
        sleep 0.1
    done
    fail "$4 (pixel $1,$2 is $(pixel_at probe "$1" "$2"), not $3)"
}

# The number of the editor's windows on the screen, menus included.
visible_windows() {
    xdotool search --onlyvisible --pid "$EDITOR_PID" 2>/dev/null | wc -l
}

# Runs the rest of the arguments every 0.1 s until they succeed; fails with the
# message $1 after 10 s.
poll_until() {
    local message=$1
    shift
    for _ in $(seq 100); do
        "$@" && return 0
        sleep 0.1
    done
    fail "$message"
}

more_windows_than() { [ "$(visible_windows)" -gt "$1" ]; }
at_most_windows() { [ "$(visible_windows)" -le "$1" ]; }

# Waits until the editor shows more than $1 windows: a menu or dialog has opened.
wait_for_more_windows() { poll_until "$2" more_windows_than "$1"; }

# Waits until the editor shows no more than $1 windows: what opened has closed.
wait_for_windows_back_to() { poll_until "$2" at_most_windows "$1"; }
