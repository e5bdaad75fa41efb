#!/usr/bin/env bash
# Formats every C++ source of the tree with clang-format and the tree's
# .clang-format. With --check it changes nothing, names each file that
# differs from its formatted form and fails if there is one.
# Usage: tools/format.sh [--check]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
check=0
if [[ "${1:-}" == "--check" ]]; then
    check=1
fi

source "${root}/tools/clang_tool.sh"
formatter="$(clang_tool clang-format "${CLANG_FORMAT:-}")" || exit 2

# Every C++ source and header, tracked or new, outside build folders.
mapfile -t sources < <(cd "${root}" && find . \( -path './build*' -o -path './.git' -o -path './web/node_modules' \) -prune \
    -o -type f \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||' | sort)

differ=0
for source in "${sources[@]}"; do
    if [[ ${check} -eq 1 ]]; then
        if ! "${formatter}" --style=file "${root}/${source}" | cmp -s - "${root}/${source}"; then
            echo "${source}: not formatted (tools/format.sh formats it)"
            differ=$((differ + 1))
        fi
    else
        "${formatter}" --style=file -i "${root}/${source}"
    fi
done

if [[ ${check} -eq 1 && ${differ} -gt 0 ]]; then
    echo "format: ${differ} of ${#sources[@]} files differ from .clang-format" >&2
    exit 1
fi
