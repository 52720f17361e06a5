#!/usr/bin/python3
"""dalvenor-render's data mode against matplotlib's tricontourf: the same random
points (a smooth field, CSV under a header), the same 7 levels, a 2000 by 2000
PNG (Agg), whole process against whole process at 10,000, 100,000,
1,000,000 and 10,000,000 points: wall time and peak resident memory, the two interleaved run
by run. The data mode's memory per node is its peak beyond that of a run of
3 nodes at the same picture size (the picture, the PNG writer and the program).

  data_compare.py RENDER                  # the comparison
  data_compare.py --draw POINTS PNG       # one matplotlib drawing, one process
"""
import math
import random
import statistics
import sys
import tempfile

from matplotlib_compare import run_process

SIZE = 2000
COUNTS = {10_000: 7, 100_000: 5, 1_000_000: 3, 10_000_000: 1}  # points: runs


def write_points(path, count, seed=16):
    r = random.Random(seed)
    with open(path, "w") as out:
        out.write("x,y,value\n")
        lines = []
        for _ in range(count):
            x, y = r.uniform(0, 1000), r.uniform(0, 1000)
            v = math.sin(x / 130) * math.cos(y / 170) + x / 1500
            lines.append(f"{x:.4f},{y:.4f},{v:.6f}\n")
        out.write("".join(lines))


def draw(points, png):
    import numpy as np
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    import matplotlib.tri as tri
    x, y, v = np.loadtxt(points, delimiter=",", skiprows=1, unpack=True)
    fig = plt.figure(figsize=(SIZE / 100, SIZE / 100), dpi=100)
    ax = fig.add_axes([0, 0, 1, 1])
    ax.set_axis_off()
    ax.set_aspect("equal")
    lo, hi = v.min(), v.max()
    ax.tricontourf(tri.Triangulation(x, y), v, levels=[lo + k * (hi - lo) / 6 for k in range(7)])
    fig.savefig(png, dpi=100)


def spread(values, unit, digits):
    return (f"{statistics.median(values):.{digits}f} {unit} median (range "
            f"{min(values):.{digits}f}-{max(values):.{digits}f})")


def main():
    if sys.argv[1] == "--draw":
        draw(sys.argv[2], sys.argv[3])
        return
    render = sys.argv[1]
    with tempfile.TemporaryDirectory() as d:
        tiny = d + "/tiny.csv"
        with open(tiny, "w") as out:
            out.write("x,y,value\n0,0,0\n1000,0,1\n0,1000,2\n")
        base = statistics.median(
            run_process([render, "--data", "--size", f"{SIZE}x{SIZE}", "-o", d + "/t.png", tiny])[1]
            for _ in range(3))
        print(f"data mode at {SIZE} by {SIZE} with 3 nodes: peak memory {base:.1f} MiB")
        for count, runs in COUNTS.items():
            points = d + f"/points{count}.csv"
            write_points(points, count)
            commands = {
                "matplotlib": [sys.executable, __file__, "--draw", points, d + "/mpl.png"],
                "dalvenor-render": [render, "--data", "--size", f"{SIZE}x{SIZE}", "-o",
                                    d + "/dal.png", points],
            }
            results = {name: [] for name in commands}
            for _ in range(runs):
                for name, command in commands.items():
                    results[name].append(run_process(command))
            for name, r in results.items():
                print(f"{count:>9,} points, {name}, {runs} runs: "
                      f"{spread([t for t, _ in r], 's', 3)}, peak memory "
                      f"{spread([m for _, m in r], 'MiB', 1)}")
            mpl, dal = (statistics.median(t for t, _ in results[n]) for n in commands)
            dal_memory = statistics.median(m for _, m in results["dalvenor-render"])
            print(f"{count:>9,} points: matplotlib / data mode {mpl / dal:.1f} (goal at 1M: at "
                  f"least 15); data mode beyond the picture "
                  f"{(dal_memory - base) * 1048576 / count:.0f} bytes a node (goal at most 200)")


if __name__ == "__main__":
    main()
