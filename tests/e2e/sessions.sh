# Shared steps of the end-to-end tests that run the editor in other sessions
# than a bare X server: a Wayland compositor, a window manager, another
# language. Sourced after lib.sh.

# Starts weston with its X11 back end as one output filling the X server's
# 1920 x 1080 screen, so that xdotool's pointer and keys reach it, and sets
# EDITOR_ENV so that the editor runs as its native Wayland client.
start_weston() {
    local runtime="$WORK_DIR/runtime" socket=platko-wayland
    mkdir -m 700 "$runtime"
    # No animations: a window fading in, or dimmed behind a dialog, shows colours of neither.
    # The panel has a colour of its own, by which the script sees it is up.
    # The panel's one launcher starts nothing, so that a click weston places
    # wrongly (see sync_weston_pointer) opens no terminal over the editor.
    printf '[shell]\nanimation=none\nclose-animation=none\nstartup-animation=none\nfocus-animation=none\n%s\n%s\n' \
        'panel-color=0xff102030' '[launcher]
icon=/usr/share/weston/icon_flower.png
path=/bin/true' >"$WORK_DIR/weston.ini"
    XDG_RUNTIME_DIR="$runtime" weston --config="$WORK_DIR/weston.ini" --backend=x11-backend.so --width=1920 \
        --height=1080 --socket="$socket" --idle-time=0 >"$WORK_DIR/weston.log" 2>&1 &
    WESTON_PID=$!
    poll_until "weston did not start" test -S "$runtime/$socket"
    # A window maximised before the panel is up would lie under it.
    wait_for_pixel 960 10 "srgb(16,32,48)" "weston's panel did not appear"
    sync_weston_pointer
    EDITOR_ENV+=(QT_QPA_PLATFORM=wayland XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket")
}

# Weston's X11 back end moves its pointer by the X pointer's steps, not to its
# place, and may start it elsewhere (over the panel's launcher, whose tooltip
# then covers the window's top): pushed into two opposite corners, where weston
# holds it at the edge too, both pointers stand at the same place.
sync_weston_pointer() {
    xdotool mousemove 0 0
    sleep 0.2
    xdotool mousemove 1919 1079
    sleep 0.2
}

# Ends weston; stop_x_server, run after it, waits for it with the rest.
stop_weston() {
    [ -n "${WESTON_PID:-}" ] && kill "$WESTON_PID" 2>/dev/null
}

# Starts openbox as the X server's window manager and waits until it manages windows.
start_openbox() {
    HOME="$WORK_DIR" openbox --sm-disable >"$WORK_DIR/openbox.log" 2>&1 &
    WM_PID=$!
    poll_until "openbox did not start" openbox_running
}
openbox_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# Ends openbox and waits until it has gone, so that a window mapped next, such
# as weston's output, gets no frame.
stop_openbox() {
    [ -n "${WM_PID:-}" ] && kill "$WM_PID" 2>/dev/null && wait "$WM_PID" 2>/dev/null
    WM_PID=
}

# Compiles the locale $1 (hu_HU.UTF-8) into a folder of the test's own and adds
# LOCPATH and LANG to EDITOR_ENV, leaving the machine's locales as they are.
use_locale() {
    local name=$1 locales="$WORK_DIR/locales"
    mkdir -p "$locales"
    localedef --no-archive -i "${name%%.*}" -f "${name#*.}" "$locales/$name" >/dev/null 2>&1 ||
        [ -d "$locales/$name" ] || fail "could not compile the locale $name"
    EDITOR_ENV+=(LOCPATH="$locales" LANG="$name")
}

# Saves a screenshot and prints a checksum of its part below weston's panel.
screen_below_panel() {
    screenshot screen
    region_checksum screen 1920x1040+0+40
}

screen_differs_from() { [ "$(screen_below_panel)" != "$1" ]; }

# Waits until the screen below the panel differs from checksum $1 and then
# has settled: what was asked for has opened and painted.
wait_for_screen_change() {
    poll_until "$2" screen_differs_from "$1"
    wait_for_screen_other_than "$2"
}

# Waits until the screen below the panel has settled on a picture other than
# the checksums in the rest of the arguments; SCREEN is its checksum. A look
# like either of the two before it has settled: a text field's blinking cursor
# turns the screen from one picture to another and back, and on a slow machine
# the looks can fall on each turn for longer than any wait.
wait_for_screen_other_than() {
    local message=$1 deadline=$((SECONDS + WAIT_SECONDS)) last before_last= state
    shift
    last=$(screen_below_panel)
    while :; do
        sleep 0.3
        SCREEN=$(screen_below_panel)
        if [ "$SCREEN" = "$last" ] || [ "$SCREEN" = "$before_last" ]; then
            local known=
            for state in "$@"; do [ "$SCREEN" = "$state" ] && known=1; done
            [ -z "$known" ] && return
        fi
        before_last=$last
        last=$SCREEN
        editor_running || fail "$message: the editor has ended"
        [ "$SECONDS" -lt "$deadline" ] || fail "$message"
    done
}
