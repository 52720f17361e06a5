#!/usr/bin/python3
"""dalvenor-render's contours against GDAL and matplotlib, and the cost of the
legend and the isolines. The same 1,000,000 random points as data_compare.py
(CSV under a header, [0, 1000] by [0, 1000]), the same 7 levels from the
smallest value to the largest; whole process against whole process, wall time
and peak resident memory, interleaved run by run:

  - dalvenor-render --data -o contours.geojson: bands and isolines;
  - GDAL: gdal_grid -a linear over the same extent (2000 by 2000 cells), then
    gdal_contour -p (bands as polygons) and gdal_contour (lines), to GeoJSON;
    the three processes' times added, the largest peak memory;
  - matplotlib: tricontourf and tricontour of the points, saved as SVG;

and a 2000 by 2000 PNG with --legend --isolines against one without.

  contour_compare.py RENDER                     # the comparison
  contour_compare.py --draw POINTS LEVELS SVG   # one matplotlib drawing, one process
"""
import os
import statistics
import sys
import tempfile

from data_compare import write_points
from matplotlib_compare import run_process

COUNT = 1_000_000
SIZE = 2000
RUNS = 3
PICTURE_RUNS = 5


def read_values(points):
    with open(points) as lines:
        next(lines)
        values = [float(line.rsplit(",", 1)[1]) for line in lines]
    return min(values), max(values)


def draw(points, levels, svg):
    import numpy as np
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    import matplotlib.tri as tri
    x, y, v = np.loadtxt(points, delimiter=",", skiprows=1, unpack=True)
    levels = [float(l) for l in levels.split(",")]
    fig = plt.figure(figsize=(SIZE / 100, SIZE / 100), dpi=100)
    ax = fig.add_axes([0, 0, 1, 1])
    ax.set_axis_off()
    ax.set_aspect("equal")
    mesh = tri.Triangulation(x, y)
    ax.tricontourf(mesh, v, levels=levels)
    ax.tricontour(mesh, v, levels=levels, colors="0.125", linewidths=1)
    fig.savefig(svg)


def spread(values, unit, digits):
    return (f"{statistics.median(values):.{digits}f} {unit} median (range "
            f"{min(values):.{digits}f}-{max(values):.{digits}f})")


def report(results):
    for name, r in results.items():
        print(f"{COUNT:,} points, {name}, {len(r)} runs: {spread([t for t, _ in r], 's', 3)}, "
              f"peak memory {spread([m for _, m in r], 'MiB', 1)}")
    return {name: statistics.median(t for t, _ in r) for name, r in results.items()}


def main():
    if sys.argv[1] == "--draw":
        draw(sys.argv[2], sys.argv[3], sys.argv[4])
        return
    render = sys.argv[1]
    with tempfile.TemporaryDirectory() as d:
        points = d + "/points.csv"
        write_points(points, COUNT)
        lo, hi = read_values(points)
        levels = [lo + k * (hi - lo) / 6 for k in range(7)]
        levels[-1] = hi
        fixed = [f"{l:.17g}" for l in levels]
        # Debian 12's gdal_grid takes no open options: a VRT names the columns.
        with open(d + "/points.vrt", "w") as vrt:
            vrt.write('<OGRVRTDataSource><OGRVRTLayer name="points">'
                      f'<SrcDataSource>{points}</SrcDataSource>'
                      '<GeometryType>wkbPoint25D</GeometryType>'
                      '<GeometryField encoding="PointFromColumns" x="x" y="y" z="value"/>'
                      '</OGRVRTLayer></OGRVRTDataSource>')
        gdal = [
            ["gdal_grid", "-q", "-a", "linear", "-txe", "0", "1000", "-tye", "0", "1000",
             "-outsize", str(SIZE), str(SIZE), "-of", "GTiff", d + "/points.vrt",
             d + "/grid.tif"],
            ["gdal_contour", "-q", "-p", "-amin", "lower", "-amax", "upper", "-fl", *fixed,
             "-f", "GeoJSON", d + "/grid.tif", d + "/gdal-bands.geojson"],
            ["gdal_contour", "-q", "-a", "level", "-fl", *fixed, "-f", "GeoJSON",
             d + "/grid.tif", d + "/gdal-lines.geojson"],
        ]

        def run_gdal():
            for f in ("grid.tif", "gdal-bands.geojson", "gdal-lines.geojson"):
                if os.path.exists(d + "/" + f):
                    os.remove(d + "/" + f)
            runs = [run_process(c) for c in gdal]
            return sum(t for t, _ in runs), max(m for _, m in runs)

        commands = {
            "dalvenor-render GeoJSON": lambda: run_process(
                [render, "--data", "-o", d + "/dal.geojson", points]),
            "gdal_grid + gdal_contour -p + gdal_contour": run_gdal,
            "matplotlib SVG": lambda: run_process(
                [sys.executable, __file__, "--draw", points, ",".join(fixed), d + "/mpl.svg"]),
        }
        results = {name: [] for name in commands}
        for _ in range(RUNS):
            for name, command in commands.items():
                results[name].append(command())
        times = report(results)
        dal = times["dalvenor-render GeoJSON"]
        print(f"matplotlib SVG / dalvenor-render GeoJSON {times['matplotlib SVG'] / dal:.1f} "
              f"(goal: at least 10); GDAL / dalvenor-render GeoJSON "
              f"{times['gdal_grid + gdal_contour -p + gdal_contour'] / dal:.1f}")

        pictures = {
            "PNG": [render, "--data", "--size", f"{SIZE}x{SIZE}", "-o", d + "/p.png", points],
            "PNG --legend --isolines": [render, "--data", "--size", f"{SIZE}x{SIZE}", "--legend",
                                        "--isolines", "-o", d + "/l.png", points],
        }
        results = {name: [] for name in pictures}
        for _ in range(PICTURE_RUNS):
            for name, command in pictures.items():
                results[name].append(run_process(command))
        times = report(results)
        print(f"2000 by 2000 PNG, --legend --isolines / without "
              f"{times['PNG --legend --isolines'] / times['PNG']:.3f} (goal: at most 1.1)")


if __name__ == "__main__":
    main()
