#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Quillan need (as root).
# Packages already present are left alone; apt-get runs only when something is missing.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config strace
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev
    xvfb xauth fonts-dejavu-core
    patchelf desktop-file-utils python3
    mosquitto mosquitto-clients libmosquitto-dev qt6-serialbus-dev openssl
)
if [ "${1:-}" = "--bench" ]; then
    packages+=(hyperfine)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
