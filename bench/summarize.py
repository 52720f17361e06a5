#!/usr/bin/python3
"""Medians and ratios from Google Benchmark JSON files (aggregates reported):
compose and paint against the back buffer's copy, the triangulation against CGAL.

  summarize.py COMPOSE_JSON [MESH_JSON]
  summarize.py --compose-ns COMPOSE_JSON   # the compose median in nanoseconds
"""
import json
import math
import sys


def aggregates(path, name):
    runs = json.load(open(path))["benchmarks"]
    return {r["run_name"]: r["real_time"] * {"ns": 1, "us": 1e3, "ms": 1e6}[r["time_unit"]]
            for r in runs if r.get("aggregate_name") == name}


def medians(path):
    return aggregates(path, "median")


def print_mesh(path):
    """Each entry against CGAL's range insertion, with the spread of the
    repetitions and the growth from the size before (exponent of n; n log n
    gives about 1.1 over a factor of ten here)."""
    median, spread = medians(path), aggregates(path, "stddev")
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
            line = f"{n:>8} points, {label}: {median[run] / 1e6:.2f} ms +- {spread[run] / 1e6:.2f}"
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
    compose = medians(sys.argv[1])
    floor = compose["BM_CopyBackBuffer"]
    print(f"memory floor (copy of the back buffer): {floor / 1e3:.1f} us")
    for name, label in (("BM_Compose30", "compose of 30 nodes"), ("BM_Paint", "paint")):
        print(f"{label}: {compose[name] / 1e3:.1f} us median, {compose[name] / floor:.1f} x the floor")
    print(f"compose target: under 200 us and within 15 x the floor")
    if len(sys.argv) > 2:
        print_mesh(sys.argv[2])

if __name__ == "__main__":
    main()
