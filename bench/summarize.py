#!/usr/bin/python3
"""Medians, spreads and ratios from Google Benchmark JSON files (every
repetition reported): compose and paint against the back buffer's copy, the
triangulation against CGAL, our PNG writer against libpng.

  summarize.py COMPOSE_JSON [MESH_JSON]
  summarize.py --compose-ns COMPOSE_JSON   # the compose median in nanoseconds
  summarize.py --png PNG_JSON              # drawing against PNG writing, by size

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


def describe(times, unit="us", ns_per_unit=1e3):
    """A median with its quartiles and range, and the median in nanoseconds."""
    t = sorted(times)
    quartiles = statistics.quantiles(t, n=4)
    median = statistics.median(t)
    return (f"{median / ns_per_unit:.1f} {unit} median (quartiles "
            f"{quartiles[0] / ns_per_unit:.1f}-{quartiles[2] / ns_per_unit:.1f}, range "
            f"{t[0] / ns_per_unit:.1f}-{t[-1] / ns_per_unit:.1f}, {len(t)} runs)"), median


def summarize_png(path):
    """The writer runs on every core: wall time, not the main thread's CPU time."""
    times = repetitions(path, "real_time")
    size_of = {r["run_name"]: r["bytes"] for r in json.load(open(path))["benchmarks"]
               if r.get("run_type") == "iteration" and "bytes" in r}
    for size, label in (("400/381/1", "400 by 381"), ("4000/4000/10", "4000 by 4000")):
        draw, draw_ns = describe(times[f"BM_DrawPicture/{size}/real_time"], "ms", 1e6)
        write, write_ns = describe(times[f"BM_WritePng/{size}/real_time"], "ms", 1e6)
        peer, peer_ns = describe(times[f"BM_WritePngLibpng/{size}/real_time"], "ms", 1e6)
        ours, libpng = (size_of[f"{name}/{size}/real_time"]
                        for name in ("BM_WritePng", "BM_WritePngLibpng"))
        print(f"{label}: drawing {draw}; PNG {write}, {ours:.0f} bytes; PNG share of the two "
              f"{100 * write_ns / (draw_ns + write_ns):.0f} %; libpng's defaults {peer}, "
              f"{libpng:.0f} bytes (ours: {write_ns / peer_ns:.2f} x its time, "
              f"{ours / libpng:.2f} x its bytes)")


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


def print_exact(path):
    """The data mode's exact triangulation against CGAL's exact-predicates
    kernel on the same grid points: its bare range insertion, and the same
    output as ours (points with their indices, the finite faces as triples)."""
    times = repetitions(path, "real_time")
    median = {name: statistics.median(t) for name, t in times.items()}
    for run in sorted(n for n in median if n.startswith("BM_ExactTriangulation/")):
        layout, n = run.split("/")[1:3]
        ours = median[run]
        bare = median.get(f"BM_CgalGridBare/{layout}/{n}")
        same = median.get(f"BM_CgalGridSameOutput/{layout}/{n}")
        line = (f"exact triangulation, {layout} {int(n):,} points: {ours / 1e6:.1f} ms median "
                f"(range {min(times[run]) / 1e6:.1f}-{max(times[run]) / 1e6:.1f})")
        if bare and same:
            line += (f"; CGAL bare {bare / 1e6:.1f} ms, same output {same / 1e6:.1f} ms; ours "
                     f"{ours / bare:.2f} x bare (goal at most 1.5), {ours / same:.2f} x same "
                     f"output (goal at most 1)")
        print(line)


def print_fill(field_path, mesh_path):
    """The fill of a million nodes' mesh against the exact triangulation of
    the same count on one thread (goal: at most a tenth of it)."""
    fill = {n: statistics.median(t) for n, t in repetitions(field_path, "real_time").items()}
    mesh = {n: statistics.median(t) for n, t in repetitions(mesh_path, "real_time").items()}
    triangulation = mesh.get("BM_ExactTriangulation/uniform/1000000")
    for name, t in sorted(fill.items()):
        line = f"fill of 1,000,000 nodes' mesh at 2000 by 2000, {name.split('/')[1]}: {t / 1e6:.1f} ms"
        if triangulation and "1Thread" in name:
            line += f", {t / triangulation:.2f} x the triangulation (goal at most 0.1)"
        print(line)


def main():
    if sys.argv[1] == "--fill":
        print_fill(sys.argv[2], sys.argv[3])
        return
    if sys.argv[1] == "--compose-ns":
        print(int(medians(sys.argv[2])["BM_Compose30"]))
        return
    if sys.argv[1] == "--png":
        summarize_png(sys.argv[2])
        return
    times = repetitions(sys.argv[1], "cpu_time")
    floor = statistics.median(times["BM_CopyBackBuffer"])

    text, _ = describe(times["BM_CopyBackBuffer"])
    print(f"memory floor (copy of the back buffer): {text}")
    for name, label, goal in (("BM_Compose30", "compose of 30 nodes", 12),
                              ("BM_Paint", "paint", 2.5)):
        text, median = describe(times[name])
        print(f"{label}: {text}, {median / floor:.1f} x the floor (goal {goal} x)")
    if len(sys.argv) > 2:
        print_mesh(sys.argv[2])
        print_exact(sys.argv[2])

if __name__ == "__main__":
    main()
