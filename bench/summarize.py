#!/usr/bin/python3
"""Medians and ratios from Google Benchmark JSON files (aggregates reported):
compose and paint against the back buffer's copy, the triangulation against CGAL.

  summarize.py COMPOSE_JSON [MESH_JSON]
  summarize.py --compose-ns COMPOSE_JSON   # the compose median in nanoseconds
"""
import json
import sys


def medians(path):
    runs = json.load(open(path))["benchmarks"]
    return {r["run_name"]: r["real_time"] * {"ns": 1, "us": 1e3, "ms": 1e6}[r["time_unit"]]
            for r in runs if r.get("aggregate_name") == "median"}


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
        mesh = medians(sys.argv[2])
        for n in (1000, 10000, 100000):
            ours = mesh[f"BM_DalvenorTriangulateAndList/{n}"]
            hinted = mesh[f"BM_CgalHintedInsertion/{n}"]
            ranged = mesh[f"BM_CgalRangeInsertion/{n}"]
            print(f"{n} points: triangulation + list {ours / 1e6:.2f} ms; CGAL one at a time "
                  f"{hinted / 1e6:.2f} ms (ratio {ours / hinted:.2f}); CGAL range "
                  f"{ranged / 1e6:.2f} ms (ratio {ours / ranged:.2f})")


if __name__ == "__main__":
    main()
