#!/usr/bin/env bash
# Times the configurator's start-up against an empty Qt Widgets window, as whole processes on one virtual
# display: median wall time and peak memory of interleaved pairs, and their ratios.
# Usage: tests/bench/run_startup_bench.sh [BUILD_DIR]   (a Release build is best; PAIRS=25 by default)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-release}
bash scripts/install-deps.sh --bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target startup_bench empty_window_bench quillan-cli
# The start-up reads a settings file and a language file as an installer's would: give it both, the
# language file holding every non-blank entry of the table.
mkdir -p "$build/bin/LANGUAGE"
"$build/bin/quillan-cli" texts --language-dir /nonexistent |
    awk -F '\t' '$2 != " " { printf "STR%s =%s\r\n", $1, $2 }' > "$build/bin/LANGUAGE/Bench.lng"
printf '%s' '<Conf_Settings><lastproj><projectname></projectname></lastproj><lastipadd><ipaddress>192.168.2.205</ipaddress></lastipadd><lastlang><language>Bench</language></lastlang><lastinternet><enable_internet>0</enable_internet><enable_update>0</enable_update><enable_jump_field_tables>0</enable_jump_field_tables><Double_Click_Auto_Size>0</Double_Click_Auto_Size></lastinternet></Conf_Settings>' > "$build/bin/Quillan.xml"
# Median wall time and peak memory of 25 interleaved pairs, both programs on the same virtual display.
xvfb-run -a -s '-screen 0 1280x800x24' \
    python3 tests/bench/startup_pairs.py --pairs "${PAIRS:-25}" \
    "$build/bin/empty_window_bench" "$build/bin/startup_bench"
