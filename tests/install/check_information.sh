#!/bin/bash
# --help and --version of both programs: they answer on standard output and
# exit 0 with no display at all. The window program is told to use X with no
# X display to be had, so creating its application, let alone a window,
# would fail. An answer that cannot be written makes both exit 1.
#
#   check_information.sh TESSIVO TESSIVO_BATCH VERSION

set -u
window=$1
batch=$2
version=$3
failures=0

fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT

# program | arguments | a line the output must hold exactly
cases=(
    "$window|--version|tessivo $version"
    "$window|--help|  --version  show the version and exit"
    "$window|-platform xcb --version|tessivo $version"
    "$window|--help --version|Usage: tessivo [--help | --version]"
    "$batch|--version|tessivo-batch $version"
    "$batch|--help|  --version         show the version"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r program arguments line <<<"$entry"
    name="$(basename "$program") $arguments"
    platform=()
    [ "$program" = "$window" ] && platform=(QT_QPA_PLATFORM=xcb)
    # shellcheck disable=SC2086 # the arguments are split on purpose
    env -u WAYLAND_DISPLAY -u DISPLAY -u QT_QPA_PLATFORM "${platform[@]}" HOME="$work" \
        "$program" $arguments >"$work/out" 2>"$work/err" </dev/null
    status=$?
    [ "$status" -eq 0 ] || fail "$name: exit status $status"
    [ -s "$work/err" ] && fail "$name: wrote to standard error: $(cat "$work/err")"
    grep -qxF -- "$line" "$work/out" || fail "$name: no line \"$line\" in: $(cat "$work/out")"
    if [ "${arguments##* }" = "--version" ] && [ "${arguments#--help}" = "$arguments" ]; then
        [ "$(wc -l <"$work/out")" -eq 1 ] || fail "$name: more than the version line"
    fi
    # An answer that could not be written is a failure, said on standard
    # error: onto a full disk, and with standard output closed.
    for where in full closed; do
        # shellcheck disable=SC2086
        if [ "$where" = full ]; then
            env -u WAYLAND_DISPLAY -u DISPLAY -u QT_QPA_PLATFORM "${platform[@]}" HOME="$work" \
                "$program" $arguments >/dev/full 2>"$work/err" </dev/null
        else
            env -u WAYLAND_DISPLAY -u DISPLAY -u QT_QPA_PLATFORM "${platform[@]}" HOME="$work" \
                "$program" $arguments >&- 2>"$work/err" </dev/null
        fi
        status=$?
        [ "$status" -eq 1 ] || fail "$name, standard output $where: exit status $status"
        grep -q "cannot write to standard output" "$work/err" \
            || fail "$name, standard output $where: no word on standard error: $(cat "$work/err")"
    done
done

[ "$failures" -eq 0 ] || exit 1
echo "both programs answer --help and --version without a display"
