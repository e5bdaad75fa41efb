#!/usr/bin/env bash
# Builds the fuzz target of the INI and decimal readers and of the browser
# page's load with clang's libFuzzer (the project's own CMake target,
# configured with TESSIVO_FUZZER) and runs it for a short while.
# Usage: run_fuzz.sh [output folder]
# FUZZ_SECONDS sets the running time (default 15). Exits with 77, which the
# test runner counts as skipped, when clang is not installed.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-${root}/build-fuzz}"
seconds="${FUZZ_SECONDS:-15}"

compiler="${CLANGXX:-}"
if [[ -z "${compiler}" ]]; then
    for candidate in clang++ clang++-14 clang++-15 clang++-16; do
        if command -v "${candidate}" >/dev/null 2>&1; then
            compiler="${candidate}"
            break
        fi
    done
fi
if [[ -z "${compiler}" ]]; then
    echo "fuzz: clang++ not found, fuzzing skipped (install clang and libclang-rt-14-dev)"
    exit 77
fi

mkdir -p "${out}"
# The clang build is kept in the output folder and goes through ccache when
# it is there: a second run rebuilds only what changed, and configures again
# only when the compiler or the launcher changed.
launcher="${FUZZ_COMPILER_LAUNCHER:-}"
if [[ -z "${launcher}" ]] && command -v ccache >/dev/null 2>&1; then
    launcher="$(command -v ccache)"
fi
stamp="${out}/.fuzz-configured"
wanted="${compiler} ${launcher}"
if [[ ! -f "${out}/CMakeCache.txt" || ! -f "${stamp}" || "$(cat "${stamp}")" != "${wanted}" ]]; then
    echo "fuzz: configuring with ${compiler}"
    cmake -S "${root}" -B "${out}" -DCMAKE_CXX_COMPILER="${compiler}" -DCMAKE_BUILD_TYPE=Debug \
        -DTESSIVO_FUZZER=ON -DBUILD_TESTING=OFF -DCMAKE_CXX_COMPILER_LAUNCHER="${launcher}"
    echo "${wanted}" > "${stamp}"
fi
echo "fuzz: building"
cmake --build "${out}" --target fuzz_ini -j2

# New inputs go to a scratch corpus, never into the source tree.
corpus="$(mktemp -d)"
trap 'rm -rf "${corpus}"' EXIT
cp "${root}"/fuzz/corpus/* "${corpus}/"

echo "fuzz: running for ${seconds} s"
"${out}/fuzz_ini" \
    -max_total_time="${seconds}" \
    -max_len=8192 \
    -timeout=10 \
    -rss_limit_mb=2048 \
    -dict="${root}/fuzz/ini.dict" \
    -artifact_prefix="${out}/" \
    -print_final_stats=1 \
    "${corpus}"
echo "fuzz: no failure found"
