#!/usr/bin/python3
"""matplotlib (tricontourf + triplot of the benchmark's 30 nodes to a 400 by 400
PNG) against dalvenor-render: whole process against whole process (wall time
and peak resident memory, the two interleaved run by run so that a load that
comes and goes meets both alike), and the drawing alone, in one process after
the imports, against the compose benchmark.

  matplotlib_compare.py NODES RENDER COMPOSE_MEDIAN_NS   # the comparison
  matplotlib_compare.py --draw NODES PNG                  # one drawing, one process
"""
import os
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


def run_process(command):
    """Wall seconds and peak resident memory in MiB of one run of command."""
    start = time.perf_counter()
    child = subprocess.Popen(command)
    _, status, usage = os.wait4(child.pid, 0)
    seconds = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{command[0]} failed")
    return seconds, usage.ru_maxrss / 1024


def spread(values, unit, scale):
    q = statistics.quantiles(values, n=4)
    return (f"{statistics.median(values) * scale:.1f} {unit} median (quartiles "
            f"{q[0] * scale:.1f}-{q[2] * scale:.1f}, range {min(values) * scale:.1f}-"
            f"{max(values) * scale:.1f})")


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
        commands = {
            "matplotlib": [sys.executable, __file__, "--draw", nodes_path, d + "/mpl.png"],
            "dalvenor-render": [render, "--size", "400x400", "-o", d + "/dal.png", nodes_path],
        }
        runs = {name: [] for name in commands}
        for _ in range(RUNS):
            for name, command in commands.items():
                runs[name].append(run_process(command))
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
        import matplotlib.tri as tri
        nodes = read_nodes(nodes_path)
        mpl_draw = median_seconds(lambda: draw(plt, tri, nodes, d + "/mpl.png"))
    for name, results in runs.items():
        print(f"{name}, whole process, {RUNS} runs: "
              f"{spread([r[0] for r in results], 'ms', 1e3)}, peak memory "
              f"{spread([r[1] for r in results], 'MiB', 1)}")
    mpl_process, dal_process = (statistics.median(r[0] for r in runs[name]) for name in commands)
    print(f"whole process, ratio of the medians: {mpl_process / dal_process:.1f} "
          f"(goal at least 50)")
    print(f"drawing alone, median of {RUNS}: matplotlib {mpl_draw * 1e3:.2f} ms, "
          f"compose benchmark {compose_ns / 1e6:.3f} ms, ratio {mpl_draw * 1e9 / compose_ns:.1f}")


if __name__ == "__main__":
    main()
