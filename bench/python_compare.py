#!/usr/bin/python3
"""The dalvenor module against its Python peers, on random points in the
unit square with a smooth field:

- matplotlib's tricontourf (7 levels, a 2000 by 2000 pixel figure, Agg,
  savefig to PNG) on its own triangulation (qhull) and on
  dalvenor.triangulate's, and dalvenor.render and dalvenor.save of the same
  picture;
- dalvenor.triangulate against scipy.spatial.Delaunay.

Goals at a million points: matplotlib at least 3 times faster on our
triangles than on its own, and triangulate at least 10 times faster than
SciPy. Run with PYTHONPATH naming the built module (scripts/bench does).

    bench/python_compare.py [--sizes 100000,1000000] [--ten-million]
"""
import argparse
import os
import sys
import tempfile
import time

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt
import matplotlib.tri as mtri
import numpy as np
import scipy.spatial

import dalvenor

SIDE = 2000  # [pixels]
LEVELS = 7


def seconds(call, repeats=1):
    best = float("inf")
    for _ in range(repeats):
        start = time.perf_counter()
        call()
        best = min(best, time.perf_counter() - start)
    return best


def contour_figure(triangulation, values, path):
    figure = plt.figure(figsize=(SIDE / 100, SIDE / 100), dpi=100)
    axes = figure.add_axes([0, 0, 1, 1])
    axes.set_axis_off()
    axes.tricontourf(triangulation, values, levels=LEVELS)
    figure.savefig(path, dpi=100)
    plt.close(figure)


def measure(n, folder):
    rng = np.random.default_rng(n)
    x, y = rng.random(n), rng.random(n)
    v = np.sin(6 * x) * np.cos(5 * y) + x
    png = os.path.join(folder, "picture.png")
    times = {}
    times["scipy Delaunay"] = seconds(lambda: scipy.spatial.Delaunay(np.column_stack([x, y])))
    times["dalvenor.triangulate"] = seconds(lambda: dalvenor.triangulate(x, y), 3)
    times["tricontourf, own triangles"] = seconds(
        lambda: contour_figure(mtri.Triangulation(x, y), v, png)
    )
    times["tricontourf, dalvenor's"] = seconds(
        lambda: contour_figure(mtri.Triangulation(x, y, dalvenor.triangulate(x, y)), v, png)
    )
    times["dalvenor.render"] = seconds(lambda: dalvenor.render(x, y, v, (SIDE, SIDE), levels=LEVELS), 3)
    times["dalvenor.save .png"] = seconds(
        lambda: dalvenor.save(png, x, y, v, size=(SIDE, SIDE), levels=LEVELS), 3
    )
    return times


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--sizes", default="100000,1000000", help="point counts, comma-separated")
    parser.add_argument(
        "--ten-million", action="store_true", help="also 10,000,000 points (matplotlib's own takes minutes)"
    )
    arguments = parser.parse_args()
    sizes = [int(s) for s in arguments.sizes.split(",")]
    if arguments.ten_million:
        sizes.append(10_000_000)
    print(f"python_compare: {os.cpu_count()} cores, matplotlib {matplotlib.__version__}, "
          f"SciPy {scipy.__version__}, NumPy {np.__version__}")
    met = True
    with tempfile.TemporaryDirectory() as folder:
        for n in sizes:
            times = measure(n, folder)
            print(f"\n{n:,} points [s]")
            for name, t in times.items():
                print(f"  {name:28} {t:9.3f}")
            contour_gain = times["tricontourf, own triangles"] / times["tricontourf, dalvenor's"]
            triangle_gain = times["scipy Delaunay"] / times["dalvenor.triangulate"]
            print(f"  tricontourf on dalvenor's triangles: {contour_gain:.1f} times faster")
            print(f"  dalvenor.triangulate against SciPy:  {triangle_gain:.1f} times faster")
            print(f"  dalvenor.render against tricontourf on its own: "
                  f"{times['tricontourf, own triangles'] / times['dalvenor.render']:.0f} times faster")
            if n == 1_000_000:
                for gain, goal, what in [(contour_gain, 3, "tricontourf"), (triangle_gain, 10, "triangulate")]:
                    verdict = "met" if gain >= goal else "MISSED"
                    met = met and gain >= goal
                    print(f"  goal for {what} ({goal}x): {verdict}")
    return 0 if met else 1


if __name__ == "__main__":
    sys.exit(main())
