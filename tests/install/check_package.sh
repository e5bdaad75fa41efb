#!/bin/bash
# Makes the Debian package with cpack, as the README says, and checks its
# file name, its control fields (dependencies read off the binaries, the
# section, the maintainer, the description) and that every file belongs
# under /usr and to root.
#
#   check_package.sh BUILD_DIR VERSION APP_ID PRIVATE_LIBDIR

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

for tool in dpkg-shlibdeps:dpkg-dev dpkg-deb:dpkg file:file cpack:cmake; do
    command -v "${tool%%:*}" >/dev/null || {
        echo "package test FAILED: ${tool%%:*} is missing (apt-get install ${tool#*:})" >&2
        exit 1
    }
done

work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT

if ! (cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1); then
    cat "$work/cpack.log" >&2
    echo "package test FAILED: cpack failed" >&2
    exit 1
fi
deb="$work/tessivo_${version}_$(dpkg --print-architecture).deb"
if [ ! -f "$deb" ]; then
    echo "package test FAILED: no $(basename "$deb"); cpack made: $(ls "$work")" >&2
    exit 1
fi

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tessivo ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Section)" = science ] || fail "Section: $(field Section)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
field Maintainer | grep -qE '^[^<]+ <[^@ ]+@[^> ]+>$' || fail "Maintainer: $(field Maintainer)"
description=$(field Description)
[ "$(echo "$description" | wc -l)" -ge 3 ] || fail "Description has no long text: $description"

# Dependencies computed from the binaries, with versions, plus the platform
# plugins no library names.
depends=$(field Depends)
# (Qt Multimedia for the sound module.)
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6multimedia6; do
    echo "$depends" | grep -qE "(^|, )${package//+/\\+} \(>= [^)]+\)(,|$)" \
        || fail "Depends lacks a versioned $package: $depends"
done
echo "$depends" | grep -qE '(^|, )qt6-qpa-plugins(,|$)' || fail "Depends lacks qt6-qpa-plugins: $depends"

# The files: under /usr, owned by root, the programs stripped.
dpkg-deb -c "$deb" >"$work/contents"
for path in ./usr/bin/tessivo ./usr/bin/tessivo-batch "./usr/share/applications/$id.desktop" \
            "./usr/share/metainfo/$id.metainfo.xml" "./usr/share/icons/hicolor/256x256/apps/$id.png" \
            "./usr/share/icons/hicolor/scalable/apps/$id.svg" ./usr/share/man/man1/tessivo.1.gz \
            ./usr/share/doc/tessivo/copyright "./usr/$libdir/sound.so"; do
    grep -qE " $path\$" "$work/contents" || fail "the package lacks $path"
done
awk '{ print $2 }' "$work/contents" | grep -vx root/root >/dev/null \
    && fail "files not owned by root/root: $(awk '$2 != "root/root"' "$work/contents")"
awk '{ print $6 }' "$work/contents" | grep -vE '^\./(usr(/.*)?)?$' >/dev/null \
    && fail "files outside /usr: $(awk '{ print $6 }' "$work/contents" | grep -vE '^\./(usr(/.*)?)?$')"
mkdir "$work/unpacked" && dpkg-deb -x "$deb" "$work/unpacked"
for program in bin/tessivo bin/tessivo-batch "$libdir/sound.so"; do
    file "$work/unpacked/usr/$program" | grep -q ', stripped' || fail "$program is not stripped"
done

[ "$failures" -eq 0 ] || exit 1
echo "$(basename "$deb"): control fields and contents as expected"
