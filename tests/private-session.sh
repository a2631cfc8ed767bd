#!/usr/bin/env bash
# Runs a test (the rest of the arguments) with a home folder and a D-Bus
# session bus of its own, the bus the end-to-end tests give the editor: what
# the test or a program it starts writes for the user lands in a folder that is
# removed afterwards, and no program finds itself without a bus and starts one,
# which would write into the user's home folder. The test's exit status is this
# script's.
set -uo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/e2e/lib.sh"

PRIVATE_DIR=$(mktemp -d)
trap '[ -n "${SESSION_BUS_PID:-}" ] && kill "$SESSION_BUS_PID" 2>/dev/null; wait; rm -rf "$PRIVATE_DIR"' EXIT
export HOME="$PRIVATE_DIR/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share" \
    XDG_STATE_HOME="$HOME/.local/state"
mkdir -p "$HOME"
start_session_bus

"$@"
