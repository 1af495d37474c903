#!/usr/bin/env bash
# Installs what is missing, builds the configurator and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLAN_BUILD_TESTS=OFF
cmake --build build-release --target quillan quillan-cli

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo
    echo "Built build-release/bin/quillan, but there is no display to show its window."
    echo "Start it on a virtual display with:"
    echo "    xvfb-run -a -s '-screen 0 1280x800x24' build-release/bin/quillan"
    exit 0
fi
exec build-release/bin/quillan
