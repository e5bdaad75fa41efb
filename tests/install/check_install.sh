#!/bin/bash
# Installs the build into a temporary DESTDIR under the prefix a package
# uses (/usr) and checks what a desktop expects of an installed program:
# exactly the expected files, programs that run, icons of the sizes their
# folders name, a desktop entry and AppStream metadata that pass their
# validators, manual pages that man renders without a warning, and the
# sound module in the private library folder, where the window looks for it.
#
#   check_install.sh BUILD_DIR VERSION APP_ID PRIVATE_LIBDIR

set -u
build=$1
version=$2
id=$3
libdir=$4
failures=0

fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

need() {
    command -v "$1" >/dev/null || {
        echo "install test FAILED: $1 is missing (apt-get install $2)" >&2
        exit 1
    }
}
need desktop-file-validate desktop-file-utils
need appstreamcli appstream
need man man-db
need readelf binutils
need python3 python3

work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
# man may read the pages as its own user when run as root.
chmod 755 "$work"

if ! DESTDIR="$work/root" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1; then
    cat "$work/install.log" >&2
    echo "install test FAILED: cmake --install failed" >&2
    exit 1
fi
usr="$work/root/usr"

# Exactly these files, nothing beside them (no test programs, no libraries
# of the build).
expected=(
    bin/tessivo
    bin/tessivo-batch
    "share/applications/$id.desktop"
    "share/metainfo/$id.metainfo.xml"
    "share/icons/hicolor/scalable/apps/$id.svg"
    share/man/man1/tessivo.1.gz
    share/man/man1/tessivo-batch.1.gz
    share/doc/tessivo/copyright
    "$libdir/sound.so"
)
sizes=(16 32 48 64 128 256)
for size in "${sizes[@]}"; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png")
done
installed=$(cd "$work/root" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)
wanted=$(printf 'usr/%s\n' "${expected[@]}" | LC_ALL=C sort)
if [ "$installed" != "$wanted" ]; then
    fail "installed files differ from the expected ones (< expected, > installed):"
    diff <(echo "$wanted") <(echo "$installed") >&2
fi

# The programs run from where they were installed and tell their version.
for program in tessivo tessivo-batch; do
    [ -x "$usr/bin/$program" ] || { fail "$program is not executable"; continue; }
    answer=$(env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work" "$usr/bin/$program" --version 2>&1)
    [ "$answer" = "$program $version" ] || fail "$program --version: \"$answer\""
done

# Sound: only the module links the audio libraries, so starting the program
# loads none of them; the module opens with its libraries and hands out its
# interface, and the program looks for it where it was installed.
module="$usr/$libdir/sound.so"
if [ -f "$module" ]; then
    readelf -d "$usr/bin/tessivo" | grep -qi 'NEEDED.*multimedia' && fail "tessivo links Qt Multimedia itself"
    readelf -d "$module" | grep -qi 'NEEDED.*libQt6Multimedia' || fail "the sound module does not link Qt Multimedia"
    python3 - "$module" <<'PYTHON' || fail "the sound module does not open or hand out its interface"
import ctypes, sys
module = ctypes.CDLL(sys.argv[1])
module.tessivo_sound_module.restype = ctypes.c_void_p
interface = module.tessivo_sound_module()
sys.exit(0 if interface and ctypes.c_int.from_address(interface).value == 1 else 1)
PYTHON
    relative=$(realpath -m --relative-to="$usr/bin" "$module")
    grep -qaF "$relative" "$usr/bin/tessivo" || fail "tessivo does not look for its sound module at $relative"
fi

# Icons: PNG files whose header gives the size their folder names, and an
# SVG document.
for size in "${sizes[@]}"; do
    png="$usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
    [ -f "$png" ] || continue
    header=$(od -An -tx1 -N24 "$png" | tr -d ' \n')
    [ "${header:0:16}" = "89504e470d0a1a0a" ] || fail "$png is not a PNG file"
    width=$((16#${header:32:8}))
    height=$((16#${header:40:8}))
    [ "$width" -eq "$size" ] && [ "$height" -eq "$size" ] \
        || fail "${size}x${size} icon is ${width}x${height}"
done
svg="$usr/share/icons/hicolor/scalable/apps/$id.svg"
grep -q '<svg xmlns="http://www.w3.org/2000/svg"' "$svg" 2>/dev/null || fail "$svg is not an SVG document"

# The desktop entry: valid, and pointing at what was installed.
desktop="$usr/share/applications/$id.desktop"
if [ -f "$desktop" ]; then
    desktop-file-validate "$desktop" >"$work/desktop.log" 2>&1 \
        || fail "desktop-file-validate: $(cat "$work/desktop.log")"
    grep -qE '^(error|warning):|: (error|warning):' "$work/desktop.log" \
        && fail "desktop-file-validate complains: $(cat "$work/desktop.log")"
    for line in "Name=Tessivo" "Exec=tessivo" "Icon=$id" "Type=Application" \
                "Categories=Education;Science;Biology;"; do
        grep -qxF "$line" "$desktop" || fail "the desktop entry lacks $line"
    done
    grep -qE '^GenericName=.+' "$desktop" || fail "the desktop entry has no GenericName"
    grep -qE '^Comment=.+' "$desktop" || fail "the desktop entry has no Comment"
fi

# AppStream metadata: valid on its own and together with the desktop entry
# and icons it describes; its release is this version.
metainfo="$usr/share/metainfo/$id.metainfo.xml"
if [ -f "$metainfo" ]; then
    appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 \
        || fail "appstreamcli validate: $(cat "$work/appstream.log")"
    appstreamcli validate-tree --no-net "$work/root" >"$work/tree.log" 2>&1 \
        || fail "appstreamcli validate-tree: $(cat "$work/tree.log")"
    grep -q "<release version=\"$version\" date=\"[0-9]\{4\}-[0-9][0-9]-[0-9][0-9]\"" "$metainfo" \
        || fail "the metadata's release is not version $version with a date"
    grep -qxF "  <id>$id</id>" "$metainfo" || fail "the metadata's id is not $id"
    grep -qi "live response window" "$metainfo" || fail "the metadata does not mention the live response window"
    images=$(grep -c '<image>' "$metainfo")
    screenshots=$(sed -n 's|.*<image>.*/\(docs/images/[^<]*\)</image>.*|\1|p' "$metainfo")
    [ "$images" -gt 0 ] && [ "$(echo "$screenshots" | grep -c .)" -eq "$images" ] \
        || fail "the metadata's screenshots are not all from docs/images"
    for screenshot in $screenshots; do
        [ -f "$(dirname "$0")/../../$screenshot" ] || fail "the metadata's screenshot $screenshot does not exist"
    done
fi

# Manual pages: man renders them without a single warning, and they keep up
# with the programs.
for program in tessivo tessivo-batch; do
    page="$usr/share/man/man1/$program.1.gz"
    [ -f "$page" ] || continue
    MANWIDTH=80 LC_ALL=C.UTF-8 man -l --warnings "$page" >"$work/man.txt" 2>"$work/man.err"
    status=$?
    [ "$status" -eq 0 ] || fail "man -l $program.1.gz: exit status $status"
    [ -s "$work/man.err" ] && fail "man -l $program.1.gz warns: $(cat "$work/man.err")"
    for heading in NAME SYNOPSIS DESCRIPTION COPYRIGHT "SEE ALSO"; do
        grep -qx "$heading" "$work/man.txt" || fail "$program(1) has no $heading section"
    done
    grep -qE "^Tessivo $version +[0-9]{4}-[0-9]{2}-[0-9]{2} " "$work/man.txt" \
        || fail "$program(1) is not dated for version $version"
    case $program in
    tessivo)
        grep -q "Live response" "$work/man.txt" || fail "tessivo(1) does not mention the live response window" ;;
    tessivo-batch)
        grep -qx "EXIT STATUS" "$work/man.txt" || fail "tessivo-batch(1) has no EXIT STATUS section"
        grep -qE "^ +tessivo-batch .*--spikes-wav|^ +--spikes-wav " "$work/man.txt" \
            || fail "tessivo-batch(1) has no --spikes-wav example" ;;
    esac
    # Every option the program's --help names is described in its page.
    options=$(env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work" "$usr/bin/$program" --help \
        | grep -oE -- '(^|[ [])--[a-z][a-z-]*' | grep -oE -- '--[a-z-]+' | sort -u)
    [ -n "$options" ] || fail "$program --help names no options"
    for option in $options; do
        zcat "$page" | grep -qF -- "${option//-/\\-}" || fail "$program(1) does not describe $option"
    done
    # And every parameter range it gives ("DistanceToSoma 0..50"), read in
    # the page's source with the font macros taken off.
    text=$(zcat "$page" | sed -e 's/\\-/-/g' -e 's/^\.[A-Z]* //' | tr '\n' ' ')
    env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work" "$usr/bin/$program" --help \
        | grep -oE '[A-Za-z0-9_]+ -?[0-9.]+\.\.[A-Za-z0-9.-]*[A-Za-z0-9]' >"$work/ranges"
    while read -r range; do
        [[ "$text" == *"$range"* ]] || fail "$program(1) does not give the range \"$range\""
    done <"$work/ranges"
done

[ "$failures" -eq 0 ] || exit 1
echo "installed tree complete and valid"
