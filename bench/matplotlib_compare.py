#!/usr/bin/python3
"""matplotlib (tricontourf + triplot of the benchmark's 30 nodes to a 400 by 400
PNG) against dalvenor-render: whole process against whole process, and the
drawing alone, in one process after the imports, against the compose benchmark.

  matplotlib_compare.py NODES RENDER COMPOSE_MEDIAN_NS   # the comparison
  matplotlib_compare.py --draw NODES PNG                  # one drawing, one process
"""
import statistics
import subprocess
import sys
import tempfile
import time

RUNS = 15


def read_nodes(path):
    x, y, v = [], [], []
    for line in open(path):
        if line.strip() and not line.lstrip().startswith("#"):
            a, b, c = line.split()[:3]
            x.append(float(a))
            y.append(float(b))
            v.append(float(c))
    return x, y, v


def draw(plt, tri, nodes, png):
    x, y, v = nodes
    fig = plt.figure(figsize=(4, 4), dpi=100)
    ax = fig.add_axes([0, 0, 1, 1])
    ax.set_axis_off()
    ax.set_xlim(0, 400)
    ax.set_ylim(400, 0)  # y grows downward, as in the window
    mesh = tri.Triangulation(x, y)
    lo, hi = min(v), max(v)
    ax.tricontourf(mesh, v, levels=[lo + k * (hi - lo) / 6 for k in range(7)])
    ax.triplot(mesh, color="0.94", linewidth=1)
    fig.savefig(png, dpi=100)
    plt.close(fig)


def median_seconds(action, runs=RUNS):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        action()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def main():
    if sys.argv[1] == "--draw":
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
        import matplotlib.tri as tri
        draw(plt, tri, read_nodes(sys.argv[2]), sys.argv[3])
        return
    nodes_path, render, compose_ns = sys.argv[1], sys.argv[2], float(sys.argv[3])
    with tempfile.TemporaryDirectory() as d:
        mpl_process = median_seconds(lambda: subprocess.run(
            [sys.executable, __file__, "--draw", nodes_path, d + "/mpl.png"], check=True))
        dal_process = median_seconds(lambda: subprocess.run(
            [render, "--size", "400x400", "-o", d + "/dal.png", nodes_path], check=True))
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
        import matplotlib.tri as tri
        nodes = read_nodes(nodes_path)
        mpl_draw = median_seconds(lambda: draw(plt, tri, nodes, d + "/mpl.png"))
    print(f"whole process, median of {RUNS}: matplotlib {mpl_process * 1e3:.1f} ms, "
          f"dalvenor-render {dal_process * 1e3:.1f} ms, ratio {mpl_process / dal_process:.1f} "
          f"(target at least 20)")
    print(f"drawing alone, median of {RUNS}: matplotlib {mpl_draw * 1e3:.2f} ms, "
          f"compose benchmark {compose_ns / 1e6:.3f} ms, ratio {mpl_draw * 1e9 / compose_ns:.1f}")


if __name__ == "__main__":
    main()
