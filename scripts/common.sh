# Shared by the README's commands: installs what a command needs (Debian
# packages, only those missing) and configures and builds one build tree.
# JOBS sets the number of parallel jobs (default: the machine's processors).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="${JOBS:-$(nproc)}"
# The library and quilhost.
BUILD_PACKAGES=(g++ cmake ninja-build libpugixml-dev libarchive-dev)
# The tests, the benchmarks and the fuzz targets besides.
TEST_PACKAGES=("${BUILD_PACKAGES[@]}" libgtest-dev libgmock-dev libbenchmark-dev binutils clang libclang-rt-14-dev
    libsigc++-3.0-dev)

# ensure_packages PACKAGE...
ensure_packages() {
    local missing=()
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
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
