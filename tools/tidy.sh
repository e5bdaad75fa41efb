#!/usr/bin/env bash
# Runs clang-tidy with the tree's .clang-tidy over every C++ source the build
# compiles (its compile_commands.json), several at a time. Fails on any
# finding. Usage: tools/tidy.sh <build folder> [source ...]
#
# With TIDY_CACHE set to a folder, a source found clean is noted there under
# a digest of what clang-tidy saw (its version, the settings that apply to
# the source, each compile command and the preprocessed source with every
# header it includes), and is not checked again while that digest stays the
# same: a run after a small change checks only what the change reached.
# Findings are never noted, so they show on every run.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:?usage: tidy.sh <build folder> [source ...]}" && pwd)"
shift

source "${root}/tools/clang_tool.sh"
tidy="$(clang_tool clang-tidy "${CLANG_TIDY:-}")" || exit 2
if [[ ! -f "${build}/compile_commands.json" ]]; then
    echo "tidy: no ${build}/compile_commands.json; configure the build first" >&2
    exit 2
fi

if [[ $# -gt 0 ]]; then
    sources=("$@")
else
    # The tree's own sources: not the generated ones (moc, resources) in the
    # build folders.
    mapfile -t sources < <(grep -o '"file": *"[^"]*"' "${build}/compile_commands.json" \
        | sed 's/"file": *"\(.*\)"/\1/' | grep "^${root}/" | grep -v "^${root}/build" \
        | grep -v '_autogen/' | sort -u)
fi

cache="${TIDY_CACHE:-}"
if [[ -n "${cache}" ]]; then
    command -v python3 >/dev/null || { echo "tidy: TIDY_CACHE needs python3" >&2; exit 2; }
    mkdir -p "${cache}"
    cache="$(cd "${cache}" && pwd)"
fi

# Prints the digest of what clang-tidy sees for one source (see above).
# Usage: python3 -c "${digest}" <compile_commands.json> <source> <tidy version and settings>
digest='
import hashlib, json, os, shlex, subprocess, sys
database, source, settings = sys.argv[1], os.path.realpath(sys.argv[2]), sys.argv[3]
h = hashlib.sha256(settings.encode())
entries = [e for e in json.load(open(database))
           if os.path.realpath(os.path.join(e["directory"], e["file"])) == source]
if not entries:
    sys.exit(1)
for e in entries:
    args = e["arguments"] if "arguments" in e else shlex.split(e["command"])
    h.update("\0".join(args).encode())
    pre = []
    skip = False
    for a in args:
        if skip:
            skip = False
        elif a == "-o":
            skip = True
        elif a == "-c":
            pre.append("-E")
        else:
            pre.append(a)
    h.update(subprocess.run(pre, cwd=e["directory"], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, check=True).stdout)
print(h.hexdigest())
'

# Checks one source; with a cache, only when it has not been found clean
# before as it is now.
check() {
    local source="$1" settings folder key=""
    if [[ -n "${cache}" ]]; then
        settings="$("${tidy}" --version)"
        folder="$(dirname "$(realpath "${source}")")"
        while [[ "${folder}" == "${root}"* ]]; do
            [[ -f "${folder}/.clang-tidy" ]] && settings+="$(cat "${folder}/.clang-tidy")"
            folder="$(dirname "${folder}")"
        done
        if key="$(python3 -c "${digest}" "${build}/compile_commands.json" "${source}" "${settings}")" \
            && [[ -f "${cache}/${key}" ]]; then
            return 0
        fi
    fi
    "${tidy}" -p "${build}" --quiet "${source}" 2>/dev/null || return 1
    if [[ -n "${key}" ]]; then
        touch "${cache}/${key}"
    fi
}
export -f check
export root build tidy cache digest

jobs="${TIDY_JOBS:-$(nproc)}"
echo "tidy: ${#sources[@]} sources, ${jobs} at a time${cache:+ (clean ones noted in ${cache})}"
printf '%s\0' "${sources[@]}" \
    | xargs -0 -n 1 -P "${jobs}" bash -c 'check "$1"' _ \
    || { echo "tidy: findings above" >&2; exit 1; }
echo "tidy: no findings"
