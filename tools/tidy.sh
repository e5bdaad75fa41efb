#!/usr/bin/env bash
# Runs clang-tidy with the tree's .clang-tidy over every C++ source the build
# compiles (its compile_commands.json), several at a time. Fails on any
# finding. Usage: tools/tidy.sh <build folder> [source ...]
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

jobs="${TIDY_JOBS:-$(nproc)}"
echo "tidy: ${#sources[@]} sources, ${jobs} at a time"
printf '%s\0' "${sources[@]}" \
    | xargs -0 -n 1 -P "${jobs}" "${tidy}" -p "${build}" --quiet 2>/dev/null \
    || { echo "tidy: findings above" >&2; exit 1; }
echo "tidy: no findings"
