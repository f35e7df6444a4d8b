#!/usr/bin/python3
"""Runs two builds of one benchmark program alternately and prints their medians side by side.

    bench/side_by_side.py BEFORE AFTER [--runs N] [--filter REGEX]

BEFORE and AFTER are the same benchmark program built from two versions. Each benchmark runs
in a process of its own, so that a peak-memory counter (one ending in _MB) is its own; the
two programs take turns, and which goes first alternates from run to run, so that a change of
the machine's load falls on both alike.
"""
import argparse
import json
import re
import statistics
import subprocess

TO_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def names(program, pattern):
    listed = subprocess.run([program, "--benchmark_list_tests"], check=True,
                            capture_output=True, text=True).stdout.split()
    return [n for n in listed if re.search(pattern, n)]


def run_one(program, name):
    out = subprocess.run([program, f"--benchmark_filter=^{re.escape(name)}$",
                          "--benchmark_format=json"], check=True, capture_output=True,
                         text=True).stdout
    result = json.loads(out)["benchmarks"][0]
    if result.get("error_occurred"):
        raise SystemExit(f"{program} {name}: {result.get('error_message')}")
    counters = {k: v for k, v in result.items() if k.endswith("_MB")}
    return result["real_time"] * TO_MS[result["time_unit"]], counters


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--filter", default=".")
    args = parser.parse_args()
    for name in names(args.after, args.filter):
        times = {args.before: [], args.after: []}
        counters = {args.before: {}, args.after: {}}
        for run in range(args.runs):
            order = [args.before, args.after] if run % 2 == 0 else [args.after, args.before]
            for program in order:
                time, seen = run_one(program, name)
                times[program].append(time)
                for key, value in seen.items():
                    counters[program].setdefault(key, []).append(value)
        before = statistics.median(times[args.before])
        after = statistics.median(times[args.after])
        print(f"{name}: {before:.1f} ms -> {after:.1f} ms ({before / after:.2f}x), "
              f"medians of {args.runs} alternated runs")
        for key in sorted(counters[args.after]):
            old = statistics.median(counters[args.before].get(key, [float("nan")]))
            new = statistics.median(counters[args.after][key])
            print(f"    {key}: {old:.1f} -> {new:.1f}")


if __name__ == "__main__":
    main()
