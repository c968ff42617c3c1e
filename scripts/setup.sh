#!/usr/bin/env bash
# Installs the Debian 12 packages KOLV needs and builds it (release and checked builds).
# Safe to run more than once. Run as root (or with sudo available).
#   --checked  also the checked build (sanitizers, bounds checks), the engine tests built
#              with ThreadSanitizer (build-tsan) and the fuzzing build
#   --tests    also the packages only the tests need (VTK's Python readers, and Open MPI for
#              the round trips through SPARTA, which scripts/build-sparta.sh builds)
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  cmake g++ make ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libfltk1.3-dev libx11-dev
  libfreetype-dev fonts-dejavu-core
  libstb-dev zlib1g-dev libcli11-dev
  xvfb xauth xdotool imagemagick x11-utils
  python3
)
CHECKED=0
for arg in "$@"; do
  case "$arg" in
    --checked) CHECKED=1; PACKAGES+=(clang-14 libfuzzer-14-dev) ;;  # and the fuzzing build
    --tests) PACKAGES+=(python3-vtk9 openmpi-bin libopenmpi-dev) ;;
    *) echo "setup.sh: unknown option $arg" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -y
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

build() {  # build DIR TYPE
  cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE="$2" >/dev/null
  cmake --build "$1" -j "$(nproc)"
}
build build Release
if [ "$CHECKED" = 1 ]; then
  build build-checked Checked
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=ThreadChecked >/dev/null
  cmake --build build-tsan -j "$(nproc)" --target kolv_tests
  CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOLV_FUZZ=ON >/dev/null
  cmake --build build-fuzz -j "$(nproc)"
fi
