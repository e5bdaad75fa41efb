#!/bin/bash
# Starts Tessivo on a virtual X display with the accessibility bus and reads
# the tree a screen reader sees: every edit field, slider, table and progress
# bar must have a name. A check by hand, not part of ctest (it needs the
# accessibility bus). Needs xvfb, dbus, at-spi2-core and python3-pyatspi.
#
#   tests/smoke/accessibility_tree.sh build/app/tessivo [WIDTHxHEIGHT [SCALE]]
set -u
program=$(realpath "$1")
screen=${2:-1280x1024}
scale=${3:-1}
here=$(dirname "$(realpath "$0")")

if [ -z "${ACCESSIBILITY_TREE_INNER:-}" ]; then
    export ACCESSIBILITY_TREE_INNER=1
    exec xvfb-run -a -s "-screen 0 ${screen}x24" dbus-run-session -- "$0" "$@"
fi

config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
/usr/libexec/at-spi-bus-launcher --launch-immediately &
launcher=$!
sleep 1
XDG_CONFIG_HOME=$config QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_SCALE_FACTOR=$scale \
    "$program" &
app=$!
sleep 3
echo "screen ${screen}, scale ${scale}"
/usr/bin/python3 "$here/accessibility_tree.py"
result=$?
kill "$app" "$launcher" 2>/dev/null
wait "$app" 2>/dev/null
exit $result
