# shellcheck shell=bash
# Shared by the README's commands: installs what a command needs (Debian
# packages, only those missing) and configures and builds one build tree.
# JOBS sets the number of parallel jobs (default: the machine's processors).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="${JOBS:-$(nproc)}"
# The library and quilhost.
BUILD_PACKAGES=(g++ cmake ninja-build libpugixml-dev libarchive-dev)

# known_package NAME: apt knows a version of it to install. The answer is
# read whole: a reader that stops at its first match (grep -q) would make
# the pipe fail under pipefail.
known_package() {
    local policy
    policy="$(apt-cache policy "$1" 2>/dev/null)" || return 1
    [[ "$policy" =~ Candidate:\ [^\(] ]]
}

# clang_runtime_package: the compiler runtime (libFuzzer, the sanitizers)
# that fits the clang of this machine. Debian ships it apart from clang as
# libclang-rt-N-dev since clang 14, in libclang-common-N-dev before; with no
# clang yet, the one that comes with Debian's default clang.
clang_runtime_package() {
    local major
    if ! command -v clang >/dev/null 2>&1; then
        echo libclang-rt-dev
        return
    fi
    major="$(clang -dumpversion)"
    major="${major%%.*}"
    if known_package "libclang-rt-$major-dev" || ! known_package "libclang-common-$major-dev"; then
        echo "libclang-rt-$major-dev"
    else
        echo "libclang-common-$major-dev"
    fi
}

# The tests, the benchmarks and the fuzz targets besides; shellcheck runs a
# check of the scripts where it is there.
TEST_PACKAGES=("${BUILD_PACKAGES[@]}" libgtest-dev libgmock-dev libbenchmark-dev binutils shellcheck clang
    "$(clang_runtime_package)" libsigc++-3.0-dev)

# ensure_packages PACKAGE...
ensure_packages() {
    local missing=()
    for p in "$@"; do
        if [[ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" != *"install ok installed"* ]]; then
            missing+=("$p")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then return 0; fi
    if [ "$(id -u)" -ne 0 ]; then
        echo "missing packages: ${missing[*]} (install them, or run as root)" >&2
        exit 1
    fi
    echo "installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# ensure_test_packages: what the tests, benchmarks and fuzz targets need.
ensure_test_packages() {
    ensure_packages "${TEST_PACKAGES[@]}"
}

# run_suite DIR: runs the suite of a build tree. On a failure: the failing
# tests with their own output (the first 2000 lines), then always the
# summary, where the full log is, and the suite's own status as the exit
# code. One pass of awk over the log: a reader that stops early would end
# this script with SIGPIPE under pipefail, before the summary.
run_suite() {
    local dir="$1" log="$1/ctest.log" rc=0
    ctest --test-dir "$dir" --output-on-failure -j"$JOBS" >"$log" 2>&1 || rc=$?
    if [ "$rc" -ne 0 ]; then
        awk -v limit=2000 '
            /^[0-9]+% tests passed/ { summary = 1 }
            summary { tail[++t] = $0; next }
            /^ *Start +[0-9]+: / || /Test +#[0-9]+: .* Passed +[0-9.]+ sec$/ { next }
            ++n <= limit { print }
            END {
                if (n > limit) printf "... and %d more lines of the failing tests in the full log\n", n - limit
                for (i = 1; i <= t; i++) print tail[i]
            }' "$log"
        echo "full log: $log"
        exit "$rc"
    fi
    sed -n '/^[0-9]*% tests passed/,$p' "$log"
}

# configure DIR [cmake options...]
configure_tree() {
    local dir="$1"; shift
    cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null
}

# build_tree DIR [cmake options...]: configures, then builds every target.
build_tree() {
    local dir="$1"; shift
    configure_tree "$dir" "$@"
    cmake --build "$dir" -- -j"$JOBS"
}
