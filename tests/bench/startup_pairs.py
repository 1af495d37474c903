#!/usr/bin/env python3
"""Runs two programs in turn, PAIRS times each, and prints the median wall time and peak resident memory
of each and their ratios (second over first). Run it on the display the programs are to use.

    startup_pairs.py [--pairs N] BASELINE PROGRAM
"""
import argparse
import os
import statistics
import subprocess
import time


def run(program):
    start = time.perf_counter()
    child = subprocess.Popen([program], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    elapsed = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        raise SystemExit(f"{program} ended with {child.returncode}")
    return elapsed, usage.ru_maxrss / 1024.0  # seconds, MiB


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pairs", type=int, default=25)
    parser.add_argument("--warmup", type=int, default=3)
    parser.add_argument("baseline")
    parser.add_argument("program")
    args = parser.parse_args()
    for _ in range(args.warmup):
        run(args.baseline)
        run(args.program)
    times = {args.baseline: [], args.program: []}
    memory = {args.baseline: [], args.program: []}
    for _ in range(args.pairs):
        for program in (args.baseline, args.program):
            elapsed, peak = run(program)
            times[program].append(elapsed)
            memory[program].append(peak)
    for program in (args.baseline, args.program):
        print(f"{os.path.basename(program):20} wall {statistics.median(times[program]) * 1000:7.1f} ms   "
              f"peak {statistics.median(memory[program]):6.1f} MiB")
    wall = statistics.median(times[args.program]) / statistics.median(times[args.baseline])
    peak = statistics.median(memory[args.program]) / statistics.median(memory[args.baseline])
    print(f"ratio                wall {wall:7.2f}      peak {peak:6.2f}     (median of {args.pairs} interleaved pairs)")


if __name__ == "__main__":
    main()
