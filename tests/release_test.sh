#!/usr/bin/env bash
# The release archive as a user meets it: unpacked into a folder whose path holds a space and run from
# there, with the environment cleared of any Qt or loader paths.
#
#   bash tests/release_test.sh [ARCHIVE]
#
# Without ARCHIVE it runs scripts/package.sh first and tests the archive that wrote. Every check runs;
# the failures are listed at the end and the exit status is 1 if there was any.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)

if [ $# -ge 1 ]; then
    archive=$(realpath "$1")
else
    bash "$repo/scripts/package.sh"
    archive=$(ls -t "$repo"/dist/Quillan-*-Linux-x86_64.tar.gz | head -n 1)
fi
name=$(basename "$archive")
if [[ ! "$name" =~ ^Quillan-(.+)-Linux-x86_64\.tar\.gz$ ]]; then
    echo "release_test: $name is not named Quillan-<version>-Linux-x86_64.tar.gz" >&2
    exit 1
fi
version=${BASH_REMATCH[1]}

failures=()
fail() {
    failures+=("$1")
    echo "FAILED: $1" >&2
}
pass() { echo "ok: $1"; }
check() { # check DESCRIPTION COMMAND...: passes when the command succeeds; its output shows on failure
    local what=$1
    shift
    if "$@" >"$work/check.out" 2>&1; then
        pass "$what"
    else
        fail "$what"
        sed 's/^/    /' "$work/check.out" >&2
    fi
}

work=$(mktemp -d "${TMPDIR:-/tmp}/quillan release test.XXXXXX")
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
# What the user's shell would not have: the programs must find their Qt in the folder on their own.
unset LD_LIBRARY_PATH QT_PLUGIN_PATH QT_QPA_PLATFORM_PLUGIN_PATH QT_QPA_PLATFORM

# --- the archive: one top folder Quillan-<version>/
top="Quillan-$version"
others=$(tar -tzf "$archive" | grep -v "^$top/" || true)
if [ -z "$others" ]; then pass "every entry lies under $top/"; else fail "entries outside $top/: $others"; fi
tar -xzf "$archive" -C "$work"
dir="$(cd "$work" && pwd -P)/$top"

# --- what the folder holds
for program in quillan quillan-cli Ethernet_Update quillan-gateway-sim quillan-twin; do
    check "$program is an executable at the top" test -x "$dir/$program"
done
check "MASTER/Sim40217.sim is the 128 KiB sample image" \
    test "$(stat -c %s "$dir/MASTER/Sim40217.sim" 2>/dev/null)" = 131072
for shipped in "$repo"/src/app/LANGUAGE/*; do
    check "LANGUAGE/$(basename "$shipped") is the shipped file" cmp -s "$shipped" "$dir/LANGUAGE/$(basename "$shipped")"
done
check "README.md is the repository's" cmp -s "$repo/README.md" "$dir/README.md"
check "the PGN data's licence is shipped" \
    cmp -s "$repo/src/core/nmea/data/LICENSE" "$dir/licenses/canboat-PGN-data-LICENSE.txt"
check "the Qt licence notices are shipped" test -s "$dir/licenses/third-party/libqt6core6.copyright"
check "quillan.desktop is a valid desktop entry" desktop-file-validate "$dir/quillan.desktop"
check "quillan.svg is well-formed XML" python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' \
    "$dir/quillan.svg"

# --- every ELF file finds every library, and the bundled ones inside the folder
elf_count=0
while IFS= read -r -d '' file; do
    [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = '177ELF' ] || continue
    elf_count=$((elf_count + 1))
    deps=$(ldd "$file" 2>&1) || true
    missing=$(grep 'not found' <<<"$deps" || true)
    [ -z "$missing" ] || fail "ldd ${file#"$dir"/}: $missing"
    # Qt, ICU and whatever else lib/ holds must come from lib/.
    outside=$(sed -n 's/^\s*\(\S*\) => \(.*\) (0x[0-9a-f]*)$/\1 \2/p' <<<"$deps" |
        while read -r soname path; do
            if [[ "$soname" =~ ^lib(Qt6|icu) ]] || [ -e "$dir/lib/$soname" ]; then
                resolved=$(realpath -m "$path")
                [ "$resolved" = "$dir/lib/$soname" ] || echo "$soname => $resolved"
            fi
        done)
    [ -z "$outside" ] || fail "ldd ${file#"$dir"/} takes a bundled library from outside lib/: $outside"
done < <(find "$dir" -type f -print0)
if [ "$elf_count" -ge 10 ]; then pass "ldd over $elf_count ELF files"; else fail "only $elf_count ELF files found"; fi

# --- quillan-cli, started from another folder
check "quillan-cli --version names $version" bash -c 'cd / && "$1" --version | grep -qF -- "$2"' _ "$dir/quillan-cli" "$version"

# --- quillan prepares its folders beside itself and takes its Qt from the folder: on the offscreen
# platform, and on xcb under a virtual X server. It runs until its window closes, so the test waits for
# PROJECTS and the platform plugin, looks at what the process has mapped, and ends it.
run_quillan() { # run_quillan PLUGIN LAUNCHER...
    local plugin=$1 pid="" launcher status
    shift
    rm -rf "$dir/PROJECTS" "$work/quillan.pid"
    (cd "$work" && exec "$@" sh -c 'echo $$ >"$0" && exec "$1"' "$work/quillan.pid" "$dir/quillan" \
        >"$work/quillan.out" 2>&1) &
    launcher=$!
    pids+=("$launcher")
    for _ in $(seq 1 300); do
        [ -n "$pid" ] || pid=$(cat "$work/quillan.pid" 2>/dev/null || true)
        [ -n "$pid" ] && [ -d "$dir/PROJECTS" ] && grep -qs "/$plugin.so" "/proc/$pid/maps" && break
        kill -0 "$launcher" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$pid" ] || ! kill -0 "$pid" 2>/dev/null; then
        wait "$launcher" && status=0 || status=$?
        fail "quillan on $plugin ended by itself (status $status): $(cat "$work/quillan.out")"
        return
    fi
    pids+=("$pid")
    pass "quillan on $plugin runs from the folder"
    local maps
    maps=$(sed -n 's|^[^/]*\(/.*\.so[.0-9]*\)$|\1|p' "/proc/$pid/maps" | sort -u)
    kill "$pid"
    wait "$launcher" 2>/dev/null || true
    for folder in MASTER PROJECTS LANGUAGE; do
        check "quillan on $plugin has $folder beside itself" test -d "$dir/$folder"
    done
    check "quillan on $plugin took Qt Widgets from the folder" grep -qxF "$dir/lib/libQt6Widgets.so.6" <<<"$maps"
    check "quillan on $plugin took its platform plugin from the folder" \
        grep -qxF "$dir/plugins/platforms/$plugin.so" <<<"$maps"
    local foreign
    foreign=$(grep -E '/(libQt6|libicu|libxkbcommon)[^/]*$|/plugins/' <<<"$maps" | grep -vF "$dir/" || true)
    if [ -z "$foreign" ]; then
        pass "quillan on $plugin loaded no Qt library or plugin from outside the folder"
    else
        fail "quillan on $plugin loaded $foreign"
    fi
}
run_quillan libqoffscreen env QT_QPA_PLATFORM=offscreen
if command -v xvfb-run >/dev/null; then
    run_quillan libqxcb xvfb-run -a
else
    echo "skipped: quillan on xcb (no xvfb-run)"
fi

# --- a compile of a small project in PROJECTS
project="$dir/PROJECTS/Boat"
mkdir -p "$project"
printf '%s' '<Par_Gen><MQTT_Server_URL>broker.release.example</MQTT_Server_URL><MQTT_Client_ID>release-test</MQTT_Client_ID><NTP_Poll_Time>1000</NTP_Poll_Time></Par_Gen>' \
    >"$project/ParGen.xml"
printf '%s' '<Receive_NMEA_2000><row PGN="127250" SA="1" TP="N" FP="N" TP_Start="0" TP_NByte="8" Delete="N" Mnemonic="Heading"/></Receive_NMEA_2000>' \
    >"$project/NMEA_Rec_Frames.xml"
check "quillan-cli compile" "$dir/quillan-cli" compile "$project"
check "bank1.bin holds 2048 bytes" test "$(stat -c %s "$project/bin/bank1.bin" 2>/dev/null)" = 2048
check "the banks decode and carry the project's broker" \
    bash -c '{ "$1" inspect "$2/bin/bank1.bin" && "$1" inspect "$2/bin/bank2.bin"; } | grep -qF broker.release.example' \
    _ "$dir/quillan-cli" "$project"

# --- the updater reports its missing parameter file rather than failing to start
"$dir/Ethernet_Update" -platform offscreen >"$work/updater.out" 2>&1 && status=0 || status=$?
check "Ethernet_Update without Ethernet_Update.xml exits 1 naming the file" \
    bash -c '[ "$1" = 1 ] && grep -qF Ethernet_Update.xml "$2"' _ "$status" "$work/updater.out"

# --- a whole update from the folder against the simulator, when this user may send an ICMP echo
may_echo=0
cap_eff=$(awk '/^CapEff/ {print $2}' /proc/self/status)
if (((0x$cap_eff >> 13) & 1)); then may_echo=1; fi # CAP_NET_RAW
read -r low high </proc/sys/net/ipv4/ping_group_range
for gid in $(id -G); do
    if [ "$gid" -ge "$low" ] && [ "$gid" -le "$high" ]; then may_echo=1; fi
done
if [ "$may_echo" = 1 ]; then
    address="127.21.$((RANDOM % 250 + 1)).$(($$ % 250 + 1))"
    memory="$work/gateway memory"
    "$dir/quillan-gateway-sim" --address "$address" --memory-dir "$memory" >"$work/sim.out" 2>&1 &
    sim=$!
    pids+=("$sim")
    # It prints its first line once both ports are open.
    for _ in $(seq 1 100); do
        grep -qs '^gateway simulator listening' "$work/sim.out" && break
        sleep 0.1
    done
    check "the simulator listens on $address" grep -q '^gateway simulator listening' "$work/sim.out"
    check "quillan-cli update through the folder's updater" \
        "$dir/quillan-cli" update "$project" --ip "$address" --read-back
    kill -TERM "$sim"
    wait "$sim" && status=0 || status=$?
    check "the simulator saved its memory" test "$status" = 0
    check "the device holds the sample firmware from MASTER" cmp -s "$dir/MASTER/Sim40217.sim" "$memory/firmware.bin"
    check "the device holds bank1.bin" cmp -s "$project/bin/bank1.bin" "$memory/bank1.bin"
else
    echo "skipped: the whole update (no CAP_NET_RAW and the group is outside net.ipv4.ping_group_range)"
fi

# --- the desktop entry the folder writes for its user names this folder's program and icon, however
# odd the folder's name
for odd in "plain" "with space" 'dollar$ quote" back\slash %percent `tick'; do
    copy="$work/$odd"
    mkdir -p "$copy"
    cp "$dir/install-desktop-entry.sh" "$dir/quillan.desktop" "$copy/"
    xdg="$work/xdg $odd"
    if XDG_DATA_HOME="$xdg" sh "$copy/install-desktop-entry.sh" >/dev/null; then
        entry="$xdg/applications/quillan.desktop"
        check "desktop entry for '$odd' is valid" desktop-file-validate "$entry"
        # Undo the two levels of escaping as a desktop reads them.
        exec_path=$(python3 - "$entry" <<'PY'
import re, sys
for line in open(sys.argv[1], encoding="utf-8"):
    if line.startswith("Exec="):
        # First the string escapes of a desktop entry, then the quoting of an Exec argument.
        value = re.sub(r"\\(.)", lambda m: {"s": " ", "n": "\n", "t": "\t", "r": "\r"}.get(m.group(1), m.group(1)),
                       line[5:].rstrip("\n"))
        quoted = re.match(r'"((?:[^"\\]|\\["`$\\])*)"', value)
        print(re.sub(r'\\(.)', r"\1", quoted.group(1)).replace("%%", "%") if quoted else value.split(" ")[0])
PY
)
        check "Exec of '$odd' is the folder's quillan" test "$exec_path" = "$(cd "$copy" && pwd -P)/quillan"
        check "Icon of '$odd' is the folder's icon" grep -qxF "Icon=$(cd "$copy" && pwd -P | sed 's/\\/\\\\/g')/quillan.svg" "$entry"
    else
        fail "install-desktop-entry.sh in '$odd'"
    fi
done

echo
if [ ${#failures[@]} -eq 0 ]; then
    echo "release test: all checks passed ($name)"
else
    echo "release test: ${#failures[@]} check(s) failed:"
    printf '  %s\n' "${failures[@]}"
    exit 1
fi
