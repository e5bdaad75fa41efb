#!/usr/bin/env bash
# Builds the fuzz target of the INI and decimal readers with clang's libFuzzer
# and runs it for a short while. Usage: run_fuzz.sh [output folder]
# FUZZ_SECONDS sets the running time (default 15).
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
    exit 0
fi

mkdir -p "${out}"
echo "fuzz: building with ${compiler}"
"${compiler}" -std=c++17 -g -O1 -fno-omit-frame-pointer \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"${root}" \
    "${root}/fuzz/fuzz_ini.cpp" \
    "${root}/files/ini_store.cpp" \
    "${root}/files/atomic_file.cpp" \
    "${root}/model/decimal_text.cpp" \
    -o "${out}/fuzz_ini"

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
