#!/usr/bin/env bash
# Installs what is missing, builds every program the configurator runs (quillan, quillan-cli, the updater
# Ethernet_Update, the gateway simulator quillan-gateway-sim and the sample firmware MASTER/Sim40217.sim;
# not the tests) and starts the configurator.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLAN_BUILD_TESTS=OFF \
    -DQUILLAN_BUILD_BENCH=OFF -DQUILLAN_WERROR=OFF
cmake --build build-release

missing=0
for program in quillan quillan-cli Ethernet_Update quillan-gateway-sim MASTER/Sim40217.sim; do
    if [ ! -f "build-release/bin/$program" ]; then
        echo "The build did not produce build-release/bin/$program." >&2
        missing=1
    fi
done
[ "$missing" -eq 0 ] || exit 1

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo
    echo "Built build-release/bin/quillan, but there is no display to show its window."
    echo "Start it on a virtual display with:"
    echo "    xvfb-run -a -s '-screen 0 1280x800x24' build-release/bin/quillan"
    exit 0
fi
exec build-release/bin/quillan
