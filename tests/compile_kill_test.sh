#!/usr/bin/env bash
# Kills `quillan-cli compile` with SIGKILL at random moments and checks that the project's bin folder
# always holds a pair: both old banks or both new ones, never one of each. After every kill a full
# compile must leave the new pair and no temporary file in bin.
#
# Usage: compile_kill_test.sh QUILLAN_CLI [KILLS]
set -euo pipefail

cli=${1:?usage: compile_kill_test.sh QUILLAN_CLI [KILLS]}
kills=${2:-30}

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

temporaries() {
    find "$bin" -mindepth 1 ! -name bank1.bin ! -name bank2.bin | wc -l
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

# A compile's length in microseconds (the mean of three), so that the kills fall anywhere in a run.
start=$(date +%s%N)
compile
compile
compile
length_us=$((($(date +%s%N) - start) / 3000))

old_pairs=0 new_pairs=0 mixed=0 left_after_kill=0 left_after_compile=0
for ((k = 0; k < kills; k++)); do
    cp "$work/old/bank1.bin" "$work/old/bank2.bin" "$bin/"
    delay_us=$(((RANDOM * 32768 + RANDOM) % (length_us + length_us / 4 + 1)))
    "$cli" compile "$project" >/dev/null 2>&1 &
    pid=$!
    sleep "$(printf '%d.%06d' $((delay_us / 1000000)) $((delay_us % 1000000)))"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true

    if cmp -s "$bin/bank1.bin" "$work/old/bank1.bin" && cmp -s "$bin/bank2.bin" "$work/old/bank2.bin"; then
        old_pairs=$((old_pairs + 1))
    elif cmp -s "$bin/bank1.bin" "$work/new/bank1.bin" && cmp -s "$bin/bank2.bin" "$work/new/bank2.bin"; then
        new_pairs=$((new_pairs + 1))
    else
        mixed=$((mixed + 1))
        echo "kill $k after ${delay_us} us: bin holds a mixed or damaged pair: bank1 $(state bank1), bank2 $(state bank2)" >&2
    fi
    if (($(temporaries) > 0)); then
        left_after_kill=$((left_after_kill + 1))
    fi

    compile
    if (($(temporaries) > 0)) || ! cmp -s "$bin/bank1.bin" "$work/new/bank1.bin" ||
        ! cmp -s "$bin/bank2.bin" "$work/new/bank2.bin"; then
        left_after_compile=$((left_after_compile + 1))
        echo "kill $k: the next compile left $(temporaries) temporary file(s) or a wrong pair" >&2
        find "$bin" -mindepth 1 ! -name bank1.bin ! -name bank2.bin -delete
    fi
done

echo "kills: $kills (one compile takes about $((length_us / 1000)) ms)"
echo "old pair: $old_pairs, new pair: $new_pairs, mixed pair: $mixed"
echo "temporary files left by a kill: $left_after_kill, left after the next compile: $left_after_compile"
((mixed == 0 && left_after_compile == 0))
