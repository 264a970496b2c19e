#!/usr/bin/env python3
"""Times two commands as whole processes in alternated pairs: A B A B ...

    bench/alternate.py [--runs N] [--warmup W] NAME_A 'COMMAND A' NAME_B 'COMMAND B'

Running all of A and then all of B lets the machine's speed drift between
the two halves (another job starting, the clock stepping down) and the
ratio takes the drift for a difference; taken pair by pair it does not. Each
run's wall time is a monotonic nanosecond clock read around posix_spawn and
the wait; its CPU time (user + system) is the kernel's accounting of the
finished child. Medians are printed, with the ratio A/B taken per pair and
the load average before and after. Output goes to /dev/null; a command that
fails stops the run.
"""
import argparse
import os
import shlex
import statistics
import sys
import time


def run_once(argv):
    with open(os.devnull, "wb") as null:
        actions = [(os.POSIX_SPAWN_DUP2, null.fileno(), 1), (os.POSIX_SPAWN_DUP2, null.fileno(), 2)]
        start = time.perf_counter_ns()
        pid = os.posix_spawnp(argv[0], argv, os.environ, file_actions=actions)
        _, status, usage = os.wait4(pid, 0)
        wall = (time.perf_counter_ns() - start) / 1e9
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("%s exited with %d" % (shlex.join(argv), os.waitstatus_to_exitcode(status)))
    return wall, usage.ru_utime + usage.ru_stime


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=40)
    parser.add_argument("--warmup", type=int, default=3)
    parser.add_argument("name_a")
    parser.add_argument("command_a")
    parser.add_argument("name_b")
    parser.add_argument("command_b")
    args = parser.parse_args()
    a, b = shlex.split(args.command_a), shlex.split(args.command_b)
    for _ in range(args.warmup):
        run_once(a)
        run_once(b)
    load_before = os.getloadavg()[0]
    times = {"a": [], "b": []}
    for _ in range(args.runs):
        times["a"].append(run_once(a))
        times["b"].append(run_once(b))
    load_after = os.getloadavg()[0]
    wall_ratios = [ta[0] / tb[0] for ta, tb in zip(times["a"], times["b"])]
    cpu_ratios = [ta[1] / tb[1] for ta, tb in zip(times["a"], times["b"]) if tb[1] > 0]
    for key, name in (("a", args.name_a), ("b", args.name_b)):
        walls = sorted(t[0] for t in times[key])
        cpus = [t[1] for t in times[key]]
        print("%-14s wall median %7.2f ms (min %.2f, max %.2f), cpu median %7.2f ms" % (
            name, statistics.median(walls) * 1e3, walls[0] * 1e3, walls[-1] * 1e3, statistics.median(cpus) * 1e3))
    print("%s / %s over %d alternated pairs: wall %.2f (pairs %.2f to %.2f), cpu %.2f; load %.2f before, %.2f after" % (
        args.name_a, args.name_b, args.runs, statistics.median(wall_ratios), min(wall_ratios), max(wall_ratios),
        statistics.median(cpu_ratios) if cpu_ratios else float("nan"), load_before, load_after))


if __name__ == "__main__":
    main()
