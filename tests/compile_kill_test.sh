#!/usr/bin/env bash
# Kills `quillan-cli compile` with SIGKILL and checks that the project's bin folder always holds a pair:
# both old banks or both new ones, never one of each. After every kill a full compile must leave the new
# pair, the user's other files kept in bin, and no temporary file or folder in the project.
#
# Usage: compile_kill_test.sh QUILLAN_CLI [KILLS]
#        compile_kill_test.sh QUILLAN_CLI --strace
# The first form kills at KILLS random moments. The second kills, under strace, at every call of each
# system call that changes the folder (the Nth rename, the Nth sync, ...) in turn, until a run ends
# without being killed; it exits 77 (skipped) when strace is missing or cannot trace here.
set -euo pipefail

cli=${1:?usage: compile_kill_test.sh QUILLAN_CLI [KILLS | --strace]}
mode=random
kills=${2:-30}
if [[ $kills == --strace ]]; then
    mode=strace
    if ! command -v strace >/dev/null; then
        echo "SKIP: strace is not installed"
        exit 77
    fi
    if ! strace -f -o /dev/null true 2>/dev/null; then
        echo "SKIP: strace cannot trace here"
        exit 77
    fi
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
project=$work/project
bin=$project/bin
mkdir -p "$project" "$work/old" "$work/new"

# A project whose compile writes a table bank of a few hundred kilobytes; LETTER makes the old and the
# new images differ in both banks.
write_project() {
    local letter=$1 octet=$2 i
    {
        printf '<Par_Gen><Ethernet_IP1>10</Ethernet_IP1><Ethernet_IP2>0</Ethernet_IP2>'
        printf '<Ethernet_IP3>0</Ethernet_IP3><Ethernet_IP4>%s</Ethernet_IP4></Par_Gen>' "$octet"
    } >"$project/ParGen.xml"
    {
        printf '<Receive_NMEA_2000>'
        for ((i = 0; i < 512; i++)); do
            printf '<row PGN="%d" SA="%d" TP_NByte="8"/>' $((127000 + i)) $((i % 200))
        done
        printf '</Receive_NMEA_2000>'
    } >"$project/NMEA_Rec_Frames.xml"
    local text
    text=$(printf '%0200d' 0)
    {
        printf '<MQTT_Set_Topic><MQTT_Publish>'
        for ((i = 0; i < 1024; i++)); do
            printf '<row Topic="%s/%d/%s" Retained="N" QoS="0" Mnemonic="m%d" Template="%s"/>' \
                "$letter" "$i" "$text" "$i" "$text"
        done
        printf '</MQTT_Publish><MQTT_Subscribe/></MQTT_Set_Topic>'
    } >"$project/MQTT_Set_Topic.xml"
}

compile() {
    "$cli" compile "$project" >/dev/null
}

# Which image a bank in bin is: old, new, missing or other.
state() {
    if [[ ! -e $bin/$1.bin ]]; then
        echo missing
    elif cmp -s "$bin/$1.bin" "$work/old/$1.bin"; then
        echo old
    elif cmp -s "$bin/$1.bin" "$work/new/$1.bin"; then
        echo new
    else
        echo "other ($(stat -c %s "$bin/$1.bin") bytes)"
    fi
}

# Anything in bin but the pair and the user's note, and anything in the project but its files and bin.
temporaries() {
    {
        find "$bin" -mindepth 1 -maxdepth 1 ! -name bank1.bin ! -name bank2.bin ! -name notes.txt ! -name keep
        find "$project" -mindepth 1 -maxdepth 1 ! -name bin ! -name '*.xml'
    } | wc -l
}

# bin holds the old pair again, beside a note and a folder of the user's that every compile must keep.
reset_old_pair() {
    cp "$work/old/bank1.bin" "$work/old/bank2.bin" "$bin/"
    printf 'notes' >"$bin/notes.txt"
    mkdir -p "$bin/keep"
    printf 'kept' >"$bin/keep/file"
}

# Counts the pair bin holds after a kill, and checks that the next compile completes and tidies up.
old_pairs=0 new_pairs=0 mixed=0 left_after_kill=0 left_after_compile=0 lost_notes=0
check_after_kill() {
    local what=$1
    if cmp -s "$bin/bank1.bin" "$work/old/bank1.bin" && cmp -s "$bin/bank2.bin" "$work/old/bank2.bin"; then
        old_pairs=$((old_pairs + 1))
    elif cmp -s "$bin/bank1.bin" "$work/new/bank1.bin" && cmp -s "$bin/bank2.bin" "$work/new/bank2.bin"; then
        new_pairs=$((new_pairs + 1))
    else
        mixed=$((mixed + 1))
        echo "$what: bin holds a mixed or damaged pair: bank1 $(state bank1), bank2 $(state bank2)" >&2
    fi
    if (($(temporaries) > 0)); then
        left_after_kill=$((left_after_kill + 1))
    fi

    compile
    if (($(temporaries) > 0)) || ! cmp -s "$bin/bank1.bin" "$work/new/bank1.bin" ||
        ! cmp -s "$bin/bank2.bin" "$work/new/bank2.bin"; then
        left_after_compile=$((left_after_compile + 1))
        echo "$what: the next compile left $(temporaries) temporary file(s) or a wrong pair" >&2
        find "$bin" -mindepth 1 -maxdepth 1 ! -name bank1.bin ! -name bank2.bin ! -name notes.txt ! -name keep -exec rm -rf {} +
        find "$project" -mindepth 1 -maxdepth 1 ! -name bin ! -name '*.xml' -exec rm -rf {} +
    fi
    if [[ $(cat "$bin/notes.txt" 2>/dev/null) != notes || $(cat "$bin/keep/file" 2>/dev/null) != kept ]]; then
        lost_notes=$((lost_notes + 1))
        echo "$what: the user's file in bin was lost" >&2
    fi
}

write_project a 1
compile
cp "$bin/bank1.bin" "$bin/bank2.bin" "$work/old/"
write_project b 2
compile
cp "$bin/bank1.bin" "$bin/bank2.bin" "$work/new/"
if cmp -s "$work/old/bank1.bin" "$work/new/bank1.bin" || cmp -s "$work/old/bank2.bin" "$work/new/bank2.bin"; then
    echo "FAIL: the old and the new images do not differ" >&2
    exit 1
fi

if [[ $mode == strace ]]; then
    # Kills before the Nth call of one system call, for every N until a run is not killed.
    runs=0 calls_seen=""
    for call in rename renameat renameat2 linkat unlinkat mkdirat fsync; do
        for ((n = 1; ; n++)); do
            reset_old_pair
            status=0
            strace -f -o /dev/null -e trace="$call" -e inject="$call":signal=KILL:when="$n" \
                "$cli" compile "$project" >/dev/null 2>&1 &
            wait $! 2>/dev/null || status=$?
            if ((status == 0)); then
                calls_seen+=" $call: $((n - 1))"
                break # fewer than n calls
            fi
            runs=$((runs + 1))
            check_after_kill "kill before $call number $n"
        done
    done
    echo "strace kills: $runs ($calls_seen)"
    echo "old pair: $old_pairs, new pair: $new_pairs, mixed pair: $mixed"
    echo "kills that left temporary files: $left_after_kill, left after the next compile: $left_after_compile"
    echo "user's file lost: $lost_notes"
    ((runs > 0 && mixed == 0 && left_after_compile == 0 && lost_notes == 0))
    exit
fi

# A compile's length in microseconds (the mean of three), so that the kills fall anywhere in a run.
start=$(date +%s%N)
compile
compile
compile
length_us=$((($(date +%s%N) - start) / 3000))

for ((k = 0; k < kills; k++)); do
    reset_old_pair
    delay_us=$(((RANDOM * 32768 + RANDOM) % (length_us + length_us / 4 + 1)))
    "$cli" compile "$project" >/dev/null 2>&1 &
    pid=$!
    sleep "$(printf '%d.%06d' $((delay_us / 1000000)) $((delay_us % 1000000)))"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    check_after_kill "kill $k after ${delay_us} us"
done

echo "kills: $kills (one compile takes about $((length_us / 1000)) ms)"
echo "old pair: $old_pairs, new pair: $new_pairs, mixed pair: $mixed"
echo "temporary files left by a kill: $left_after_kill, left after the next compile: $left_after_compile"
echo "user's file lost: $lost_notes"
((mixed == 0 && left_after_compile == 0 && lost_notes == 0))
