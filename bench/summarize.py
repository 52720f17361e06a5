#!/usr/bin/python3
"""Medians, spreads and ratios from Google Benchmark JSON files (every
repetition reported): compose and paint against the back buffer's copy, the
triangulation against CGAL.

  summarize.py COMPOSE_JSON [MESH_JSON]
  summarize.py --compose-ns COMPOSE_JSON   # the compose median in nanoseconds

Compose and paint are timed in CPU time: on a shared machine the wall clock
also counts the time the process waits for a core.
"""
import json
import math
import statistics
import sys

UNIT_NS = {"ns": 1, "us": 1e3, "ms": 1e6}


def repetitions(path, clock):
    """The times of each benchmark's repetitions in nanoseconds, by name."""
    times = {}
    for r in json.load(open(path))["benchmarks"]:
        if r.get("run_type") == "iteration":
            times.setdefault(r["run_name"], []).append(r[clock] * UNIT_NS[r["time_unit"]])
    return times


def medians(path, clock="real_time"):
    return {name: statistics.median(t) for name, t in repetitions(path, clock).items()}


def print_mesh(path):
    """Each entry against CGAL's range insertion: the median of the
    repetitions and their range, and the growth from the size before
    (exponent of n; n log n gives about 1.1 over a factor of ten here)."""
    times = repetitions(path, "real_time")
    median = {name: statistics.median(t) for name, t in times.items()}
    entries = (("BM_DalvenorSpatialTriangulateAndList", "spatial order + list"),
               ("BM_DalvenorTriangulateAndList", "index order + list"),
               ("BM_CgalHintedInsertion", "CGAL one at a time"),
               ("BM_CgalRangeInsertion", "CGAL range"))
    for n in (1000, 10000, 100000, 1000000):
        ranged = median.get(f"BM_CgalRangeInsertion/{n}")
        for name, label in entries:
            run = f"{name}/{n}"
            if run not in median:
                continue
            line = (f"{n:>8} points, {label}: {median[run] / 1e6:.2f} ms median (range "
                    f"{min(times[run]) / 1e6:.2f}-{max(times[run]) / 1e6:.2f}, "
                    f"{len(times[run])} runs)")
            if ranged and name != "BM_CgalRangeInsertion":
                line += f", {median[run] / ranged:.2f} x CGAL range"
            before = f"{name}/{n // 10}"
            if before in median:
                line += f", growth n^{math.log10(median[run] / median[before]):.2f}"
            print(line)


def main():
    if sys.argv[1] == "--compose-ns":
        print(int(medians(sys.argv[2])["BM_Compose30"]))
        return
    times = repetitions(sys.argv[1], "cpu_time")
    floor = statistics.median(times["BM_CopyBackBuffer"])

    def describe(name):
        t = sorted(times[name])
        quartiles = statistics.quantiles(t, n=4)
        median = statistics.median(t)
        return (f"{median / 1e3:.1f} us median (quartiles {quartiles[0] / 1e3:.1f}-"
                f"{quartiles[2] / 1e3:.1f}, range {t[0] / 1e3:.1f}-{t[-1] / 1e3:.1f}, "
                f"{len(t)} runs)"), median

    text, _ = describe("BM_CopyBackBuffer")
    print(f"memory floor (copy of the back buffer): {text}")
    for name, label, goal in (("BM_Compose30", "compose of 30 nodes", 12),
                              ("BM_Paint", "paint", 2.5)):
        text, median = describe(name)
        print(f"{label}: {text}, {median / floor:.1f} x the floor (goal {goal} x)")
    if len(sys.argv) > 2:
        print_mesh(sys.argv[2])

if __name__ == "__main__":
    main()
