#!/bin/bash
# Runs the Listen-under-load measurement against a private sound server: a
# PulseAudio of this user's own with a null sink (no sound card needed),
# whose monitor the measurement records. Needs pulseaudio and
# pulseaudio-utils; changes no system-wide setting and leaves nothing
# running.
#
#   bench/listen_load/run_listen_load.sh BUILD_FOLDER [listen_under_load options...]
#
# for example: bench/listen_load/run_listen_load.sh build --seconds 30 --load 10
set -u
build=$(realpath "$1")
shift
for tool in pulseaudio pacat pactl; do
    if ! command -v "$tool" >/dev/null; then
        echo "missing $tool: install pulseaudio and pulseaudio-utils"
        exit 1
    fi
done

runtime=$(mktemp -d)
chmod 700 "$runtime"
cleanup() {
    [ -n "${server:-}" ] && kill "$server" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$runtime"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR=$runtime HOME=$runtime PULSE_SERVER=unix:$runtime/native
# No card, no session bus, no autospawn: only the null sink and the socket.
pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes --log-target=stderr --log-level=error \
    -L "module-native-protocol-unix socket=$runtime/native auth-anonymous=1" \
    -L "module-null-sink sink_name=listen rate=44100 channels=1" \
    -L "module-always-sink" 2>"$runtime/server.log" &
server=$!
for _ in $(seq 50); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.1
done
if ! pactl info >/dev/null 2>&1; then
    echo "the sound server did not start:"
    cat "$runtime/server.log"
    exit 1
fi
pactl set-default-sink listen
"$build/bench/tessivo_listen_under_load" --source listen.monitor "$@"
