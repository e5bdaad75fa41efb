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

if [[ ${check} -eq 1 ]]; then
    # One run over all files: clang-format names each place that differs.
    if ! (cd "${root}" && "${formatter}" --style=file --dry-run -Werror --ferror-limit=3 "${sources[@]}"); then
        echo "format: sources differ from .clang-format (tools/format.sh formats them)" >&2
        exit 1
    fi
else
    (cd "${root}" && "${formatter}" --style=file -i "${sources[@]}")
fi
