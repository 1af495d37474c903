#!/usr/bin/env bash
# Builds a Release of the programs (without tests and benchmarks) in build-package and writes the
# release archive dist/Quillan-<version>-Linux-x86_64.tar.gz: one folder Quillan-<version>/ to unpack
# anywhere writable and run from there.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
build=build-package
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLAN_BUILD_TESTS=OFF \
    -DQUILLAN_BUILD_BENCH=OFF -DQUILLAN_SANITIZE=OFF -DQUILLAN_FUZZ=OFF -DQUILLAN_BUNDLE_QT=ON "${launcher[@]}"
cmake --build "$build" -j "${JOBS:-$(nproc)}"

rm -rf "$build/cpack"
(cd "$build" && cpack -G TGZ -B "$PWD/cpack")
mkdir -p dist
for archive in "$build"/cpack/Quillan-*.tar.gz; do
    mv -f "$archive" dist/
    echo "Wrote dist/$(basename "$archive") ($(du -h "dist/$(basename "$archive")" | cut -f1))"
done
