#!/usr/bin/env bash
# Times `quillan-cli compile` of the maximal project against the floor program that only reads its four XML
# files with QXmlStreamReader, both as whole processes. Usage: tests/bench/run_compile_bench.sh [BUILD_DIR]
# (a Release build; the compile should take at most 1.5 times the floor). The project lies in a RAM folder
# (/dev/shm where there is one; BENCH_PROJECT_DIR chooses another), so that the flush of the two images to
# a busy disk does not drown the reading that is measured.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-release}
bash scripts/install-deps.sh --bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target quillan-cli xml_floor_bench maximal_project
if [ -n "${BENCH_PROJECT_DIR:-}" ]; then
    project=$BENCH_PROJECT_DIR
elif [ -d /dev/shm ] && [ -w /dev/shm ]; then
    project=/dev/shm/quillan-bench-project
else
    project="$build/bench-project"
fi
rm -rf "$project"
"$build/bin/maximal_project" "$project"
files=("$project/ParGen.xml" "$project/NMEA_Rec_Frames.xml" "$project/NMEA_Send_Frames.xml"
    "$project/MQTT_Set_Topic.xml")
hyperfine --warmup 5 --runs 40 -N \
    "$build/bin/xml_floor_bench ${files[*]}" "$build/bin/quillan-cli compile $project"
