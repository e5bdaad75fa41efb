#!/bin/bash
# The real program on a virtual X display shows the icon drawn from the
# receptive field: its window carries the icon's sizes in _NET_WM_ICON and
# the desktop entry's name in WM_CLASS, which is how window managers and
# task bars find the icon and the menu entry.
#
#   check_window_icon.sh PATH-TO-TESSIVO

set -u

fail() {
    echo "window icon test FAILED: $*" >&2
    exit 1
}

if [ "${1:-}" != "--on-display" ]; then
    program=${1:-}
    [ -x "$program" ] || fail "no program to run: '$program'"
    for tool in xvfb-run:xvfb xauth:xauth xwininfo:x11-utils xprop:x11-utils; do
        command -v "${tool%%:*}" >/dev/null || fail "${tool%%:*} is missing (apt-get install ${tool#*:})"
    done
    work=$(mktemp -d) || fail "no temporary folder"
    trap 'rm -rf "$work"' EXIT
    mkdir -p "$work/home" "$work/config" "$work/runtime"
    chmod 700 "$work/runtime"
    env -u WAYLAND_DISPLAY -u DISPLAY HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
        XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb \
        xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" --on-display "$program" "$work"
    exit $?
fi

program=$2
work=$3
"$program" >"$work/tessivo.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null' EXIT

window=
for _ in $(seq 1 300); do
    window=$(xwininfo -root -tree 2>/dev/null | awk '/ "Tessivo": \("tessivo" / { print $1; exit }')
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || fail "the program ended early: $(cat "$work/tessivo.log")"
    sleep 0.1
done
[ -n "$window" ] || fail "no window captioned \"Tessivo\" within 30 s"

icons=$(xprop -id "$window" _NET_WM_ICON | grep -oE 'Icon \([0-9]+ x [0-9]+\)' | sort -u)
for size in 16 32 48 64; do
    grep -qxF "Icon ($size x $size)" <<<"$icons" \
        || fail "the window's icon has no ${size}x$size picture; it has: ${icons:-none}"
done
class=$(xprop -id "$window" WM_CLASS)
grep -qF '"tessivo", "Tessivo"' <<<"$class" || fail "unexpected $class"
echo "window $window shows the icon at $(echo "$icons" | grep -oE '[0-9]+ x [0-9]+' | tr '\n' ' ')"
