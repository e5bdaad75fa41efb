#!/bin/bash
# Runs the real tessivo program on a virtual X display: its window must come
# up and finish starting (the caption drops "Loading..." and reads
# "Tessivo"), close when asked the way a window manager asks, and leave the
# settings file behind. HOME and the configuration folder are temporary.
#
#   smoke_tessivo.sh PATH-TO-TESSIVO PATH-TO-WM_CLOSE_WINDOW

set -u

fail() {
    echo "smoke test FAILED: $*" >&2
    exit 1
}

if [ "${1:-}" != "--on-display" ]; then
    program=${1:-}
    closer=${2:-}
    [ -x "$program" ] || fail "no program to run: '$program'"
    [ -n "$closer" ] && [ -x "$closer" ] \
        || fail "the window closer was not built (it needs the X11 development files: apt-get install libx11-dev)"
    command -v xvfb-run >/dev/null \
        || fail "xvfb-run is missing (apt-get install xvfb xauth)"
    command -v xauth >/dev/null || fail "xauth is missing (apt-get install xauth)"
    command -v xwininfo >/dev/null || fail "xwininfo is missing (apt-get install x11-utils)"

    work=$(mktemp -d) || fail "no temporary folder"
    trap 'rm -rf "$work"' EXIT
    mkdir -p "$work/home" "$work/config" "$work/runtime"
    chmod 700 "$work/runtime"
    # The real windowing system, whatever the tests around us use.
    env -u WAYLAND_DISPLAY -u DISPLAY HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
        XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb \
        xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" --on-display "$program" "$closer" "$work"
    exit $?
fi

program=$2
closer=$3
work=$4
log="$work/tessivo.log"

"$program" >"$log" 2>&1 &
pid=$!

finish() {
    kill "$pid" 2>/dev/null
    echo "--- program output ---" >&2
    cat "$log" >&2
    fail "$*"
}

# Start-up is done once the caption of the program's own window (the one
# with a window class; Qt's hidden client leader carries the application's
# name from the start) reads exactly "Tessivo".
window=
for _ in $(seq 1 300); do
    window=$(xwininfo -root -tree 2>/dev/null | awk '/ "Tessivo": \("tessivo" / { print $1; exit }')
    # Only a window on the screen counts: a native window made before its
    # caption is set carries the application's name for a moment.
    if [ -n "$window" ] && xwininfo -id "$window" 2>/dev/null | grep -q 'Map State: IsViewable'; then
        # A window mapped before its caption arrives shows the application's
        # name for a moment; the caption start-up ends with stays.
        sleep 0.5
        if xwininfo -id "$window" 2>/dev/null | grep -q '"Tessivo"$'; then
            break
        fi
    fi
    window=
    kill -0 "$pid" 2>/dev/null || finish "the program ended before its window read \"Tessivo\""
    sleep 0.1
done
[ -n "$window" ] || finish "no window captioned \"Tessivo\" within 30 s"

"$closer" "$window" || finish "could not ask window $window to close"

for _ in $(seq 1 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && finish "the program still runs 20 s after the close request"
wait "$pid"
status=$?
[ "$status" -eq 0 ] || finish "the program exited with status $status"

settings="$XDG_CONFIG_HOME/Orvanta/Tessivo/neuron.ini"
[ -s "$settings" ] || finish "no settings file at $settings"
# Written from the computed model: the default field switches the stimulus
# off at bin 195.
grep -q '^turn_off_signal_PSTH_response=195' "$settings" \
    || finish "the settings file lacks the computed values: $(cat "$settings")"
echo "smoke test passed: window $window came up as \"Tessivo\", closed, and wrote $settings"
