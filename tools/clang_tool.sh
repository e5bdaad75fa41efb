# Sourced by format.sh and tidy.sh: prints the clang tool to use, the one
# named in the given environment variable or the first version on the PATH.
# Usage: clang_tool NAME OVERRIDE  (e.g. clang_tool clang-format "${CLANG_FORMAT:-}")
clang_tool() {
    local name="$1" chosen="$2" candidate
    if [[ -z "${chosen}" ]]; then
        for candidate in "${name}" "${name}-14" "${name}-15" "${name}-16"; do
            if command -v "${candidate}" >/dev/null 2>&1; then
                chosen="${candidate}"
                break
            fi
        done
    fi
    if [[ -z "${chosen}" ]]; then
        echo "${name}: not found (apt-get install ${name})" >&2
        return 2
    fi
    echo "${chosen}"
}
