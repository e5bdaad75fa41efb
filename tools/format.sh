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

formatter="${CLANG_FORMAT:-}"
if [[ -z "${formatter}" ]]; then
    for candidate in clang-format clang-format-14 clang-format-15 clang-format-16; do
        if command -v "${candidate}" >/dev/null 2>&1; then
            formatter="${candidate}"
            break
        fi
    done
fi
if [[ -z "${formatter}" ]]; then
    echo "format: clang-format not found (apt-get install clang-format)" >&2
    exit 2
fi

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
