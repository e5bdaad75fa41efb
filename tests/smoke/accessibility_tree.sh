#!/bin/bash
# Starts Tessivo on a virtual X display with the accessibility bus and reads
# it as a screen reader does (AT-SPI). Needs xvfb, dbus, at-spi2-core and
# python3-pyatspi.
#
#   tests/smoke/accessibility_tree.sh PROGRAM [WIDTHxHEIGHT [SCALE [MODE]]]
#
# MODE: empty prints the tree and checks the names; --checks also works the
# window by keyboard and listens to the events; --scroll checks keyboard
# scrolling (on a screen too small for the window). ctest runs the last two.
set -u
program=$(realpath "$1")
screen=${2:-1280x1024}
scale=${3:-1}
mode=${4:-}
here=$(dirname "$(realpath "$0")")

if [ -z "${ACCESSIBILITY_TREE_INNER:-}" ]; then
    for tool in xvfb-run dbus-run-session /usr/libexec/at-spi-bus-launcher; do
        if ! command -v "$tool" >/dev/null; then
            echo "missing $tool: install xvfb, dbus and at-spi2-core"
            exit 1
        fi
    done
    if ! /usr/bin/python3 -c "import pyatspi" 2>/dev/null; then
        echo "missing pyatspi: install python3-pyatspi"
        exit 1
    fi
    export ACCESSIBILITY_TREE_INNER=1
    exec xvfb-run -a -s "-screen 0 ${screen}x24" dbus-run-session -- "$0" "$@"
fi

config=$(mktemp -d)
runtime=$(mktemp -d)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime
/usr/libexec/at-spi-bus-launcher --launch-immediately &
launcher=$!
cleanup() {
    kill "${app:-}" "$launcher" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$config" "$runtime"
}
trap cleanup EXIT
sleep 1
XDG_CONFIG_HOME=$config QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_SCALE_FACTOR=$scale \
    QT_QPA_PLATFORM=xcb "$program" &
app=$!
sleep 3
echo "screen ${screen}, scale ${scale}"
/usr/bin/python3 "$here/accessibility_tree.py" $mode
