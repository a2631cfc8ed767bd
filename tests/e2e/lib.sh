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
