# The dalvenor module against its peers and the command: the triangles
# against SciPy's and an exact Delaunay check, matplotlib on them, the
# pictures and files against dalvenor-render's, the errors, the arrays read
# in place, threads, and Ctrl-C.
import json
import math
import os
import re
import signal
import subprocess
import sys
import threading
import time
import tracemalloc

import matplotlib

matplotlib.use("Agg")
import matplotlib.image
import matplotlib.pyplot as plt
import matplotlib.tri as mtri
import numpy as np
import pytest
import scipy.spatial

import dalvenor


def random_nodes(n, seed):
    rng = np.random.default_rng(seed)
    x, y = rng.random(n) * 300 - 100, rng.random(n) * 200 + 50
    return x, y, np.sin(x / 40) * np.cos(y / 30) + y / 200


def triples(triangles):
    return {tuple(sorted(t)) for t in np.asarray(triangles).tolist()}


# ---- Triangles ----


@pytest.mark.parametrize("n, seed", [(4, 1), (100, 2), (20000, 3)])
def test_triangles_are_scipys_in_general_position(n, seed):
    x, y, _ = random_nodes(n, seed)
    ours = dalvenor.triangulate(x, y)
    assert ours.dtype == np.int32 and ours.shape[1] == 3
    assert triples(ours) == triples(scipy.spatial.Delaunay(np.column_stack([x, y])).simplices)


def snapped(x, y):
    """The nodes on the engine's grid, as Python integers: the box's longer
    side f * 2^e (f in [0.5, 1)) spans up to 2^30 steps of 2^(e - 30), the
    differences to the box's corner rounded in double as the engine rounds
    them, then scaled exactly and rounded half to even (Python's round)."""
    side = max(max(x) - min(x), max(y) - min(y))
    f, e = math.frexp(side)
    exponent = 30 - e + (f == 0.5)
    return [
        (round(math.ldexp(a - min(x), exponent)), round(math.ldexp(b - min(y), exponent)))
        for a, b in zip(x, y)
    ]


def orientation(a, b, c):
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])


def in_circle(a, b, c, d):
    """> 0 when d lies strictly inside the circle through a, b, c
    (counter-clockwise); exact in Python's integers."""
    rows = [(p[0] - d[0], p[1] - d[1]) for p in (a, b, c)]
    lifts = [u * u + v * v for u, v in rows]
    (ax, ay), (bx, by), (cx, cy) = rows
    return (
        lifts[0] * (bx * cy - cx * by)
        + lifts[1] * (cx * ay - ax * cy)
        + lifts[2] * (ax * by - bx * ay)
    )


def hull_area_twice(points):
    hull = scipy.spatial.ConvexHull(np.array(points, dtype=float)).vertices
    ring = [points[k] for k in hull]
    return abs(sum(orientation((0, 0), p, q) for p, q in zip(ring, ring[1:] + ring[:1])))


def assert_delaunay(points, triangles):
    """Every triangle counter-clockwise and of positive area, together
    exactly the hull's area, each interior edge shared by two triangles, and
    no neighbour's far corner strictly inside a triangle's circle."""
    area = 0
    edges = {}
    for t in triangles:
        a, b, c = (points[k] for k in t)
        assert orientation(a, b, c) > 0, t
        area += orientation(a, b, c)
        for k in range(3):
            edge = (t[k], t[(k + 1) % 3])
            assert edge not in edges, "an edge twice in one direction"
            edges[edge] = t[(k + 2) % 3]
    assert area == hull_area_twice(points)
    for (p, q), far in edges.items():
        other = edges.get((q, p))
        if other is not None:
            assert in_circle(points[p], points[q], points[far], points[other]) <= 0


@pytest.mark.parametrize(
    "name, x, y",
    [
        # Whole numbers: the grid keeps the lattice exactly, every cell's
        # four corners on one circle.
        ("whole", *np.meshgrid(np.arange(0, 21.0), np.arange(0, 15.0))),
        # 0.1 apart: neither the data nor the grid points are exact
        # multiples, and cells are nearly cocircular.
        ("tenths", *np.meshgrid(np.arange(0, 31) * 0.1, np.arange(0, 17) * 0.1 + 1e4)),
        # A lattice turned by a Pythagorean angle (3, 4, 5), still cocircular.
        ("turned", *(lambda i, j: (3 * i - 4 * j, 4 * i + 3 * j))(*np.meshgrid(np.arange(12.0), np.arange(9.0)))),
    ],
)
def test_lattices_triangulate_to_an_exact_delaunay_mesh(name, x, y):
    x, y = x.ravel(), y.ravel()
    triangles = dalvenor.triangulate(x, y)
    assert_delaunay(snapped(x.tolist(), y.tolist()), triangles.tolist())
    # Nodes on the straight hull sides are joined along them: 2n - h - 2
    # triangles, h the nodes on the outline (a lattice's whole border).
    assert len(triangles) == 2 * len(x) - border_nodes(x, y) - 2


def border_nodes(x, y):
    points = np.column_stack([x, y])
    hull = scipy.spatial.ConvexHull(points)
    count = 0
    for p in points:
        # On a facet's line within tolerance: the lattices' borders are exact.
        if np.any(np.abs(hull.equations[:, :2] @ p + hull.equations[:, 2]) < 1e-9):
            count += 1
    return count


def test_matplotlib_contours_on_our_triangles():
    x, y, v = random_nodes(5000, 4)
    triangulation = mtri.Triangulation(x, y, dalvenor.triangulate(x, y))
    figure = plt.figure()
    contours = figure.gca().tricontourf(triangulation, v, levels=7)
    assert len(contours.allsegs) == 7 and all(len(s) > 0 for s in contours.allsegs)
    plt.close(figure)


# ---- Pictures and files against the command ----


@pytest.fixture(scope="module")
def nodes(tmp_path_factory):
    """Nodes and the text file the command reads them from, every number
    written so that it reads back as the same double."""
    x, y, v = random_nodes(3000, 5)
    path = tmp_path_factory.mktemp("nodes") / "nodes.txt"
    path.write_text("".join(f"{a!r} {b!r} {c!r}\n" for a, b, c in zip(x, y, v)))
    return x, y, v, path


def command(render_command, path, output, arguments):
    result = subprocess.run(
        [render_command, "--data", "-o", str(output), *arguments, str(path)],
        capture_output=True,
        text=True,
    )
    assert result.returncode == 0, result.stderr
    return output.read_bytes()


# Keyword options and the command's for the same picture.
PICTURES = [
    ({}, []),
    ({"size": (300, 200), "style": "bands", "isolines": True}, ["--size", "300x200", "--style", "bands", "--isolines"]),
    ({"size": (240, 260), "style": "window"}, ["--size", "240x260", "--style", "window"]),
    ({"size": (240, 260), "marks": True, "threads": 3}, ["--size", "240x260", "--marks", "--threads", "3"]),
    (
        {"size": (500, 300), "legend": True, "title": "Depth [m]", "colours": "viridis", "levels": 9},
        ["--size", "500x300", "--legend", "--title", "Depth [m]", "--colours", "viridis", "--levels", "9"],
    ),
    (
        {"size": (300, 300), "world": (-150, 0, 250, 300), "max_edge": 12.5, "levels": [-1, 0, 0.5, 2]},
        ["--size", "300x300", "--world", "-150,0,250,300", "--max-edge", "12.5", "--levels", "-1,0,0.5,2"],
    ),
    (
        {"size": (200, 150), "colours": ["#000000", "#ff8000", "#ffffff"], "isolines": True, "isoline_colour": "#00ff00"},
        ["--size", "200x150", "--colours", "#000000,#ff8000,#ffffff", "--isolines", "--isoline-colour", "#00ff00"],
    ),
]


@pytest.mark.parametrize("options, arguments", PICTURES)
def test_render_is_the_commands_png(nodes, render_command, tmp_path, options, arguments):
    x, y, v, path = nodes
    command(render_command, path, tmp_path / "c.png", arguments)
    png = matplotlib.image.imread(tmp_path / "c.png")
    assert png.dtype == np.float32 and png.shape[2] == 3
    picture = dalvenor.render(x, y, v, **options)
    assert picture.dtype == np.uint8 and picture.shape == png.shape[:2] + (4,)
    assert np.array_equal(picture[..., :3], np.round(png * 255).astype(np.uint8))
    alpha = picture[..., 3]
    assert set(np.unique(alpha)) == {0, 255}
    # What is transparent shows the PNG's untouched black, but for the
    # isolines' anti-aliased edge over it.
    if not options.get("isolines"):
        assert not picture[alpha == 0, :3].any()


def test_alpha_is_zero_exactly_outside_the_hull():
    # A square of nodes shown in a window four times its size: the pixels
    # whose centres lie in the square are opaque, the others transparent.
    x, y = (a.ravel() for a in np.meshgrid(np.linspace(0, 1, 11), np.linspace(0, 1, 11)))
    size = 200
    picture = dalvenor.render(x, y, x * y, (size, size), world=(-1, -1, 2, 2))
    # The fit keeps a margin of size / 40 pixels around the world window;
    # row 0 is its top.
    margin = size / 40
    scale = (size - 2 * margin) / 3  # [pixels a data unit]
    offsets = (np.arange(size) + 0.5 - margin) / scale
    cx, cy = np.meshgrid(offsets - 1, 2 - offsets)
    near = 1e-3  # [data units], a fifteenth of a pixel
    inside = (cx > near) & (cx < 1 - near) & (cy > near) & (cy < 1 - near)
    outside = (cx < -near) | (cx > 1 + near) | (cy < -near) | (cy > 1 + near)
    alpha = picture[..., 3]
    assert inside.sum() > 3000 and outside.sum() > 30000
    assert (alpha[inside] == 255).all() and (alpha[outside] == 0).all()


def without_creation_date(pdf):
    return re.sub(rb"/CreationDate \(D:[^)]*\)", b"", pdf)


def without_surface_ids(svg):
    # Cairo numbers the surfaces of a process in its SVG ids.
    return re.sub(rb'id="surface[0-9]+"', b"", svg)


@pytest.mark.parametrize(
    "name, options, arguments",
    [
        ("p.png", {"size": (320, 240), "style": "bands"}, ["--size", "320x240", "--style", "bands"]),
        ("p.svg", {"size": (320, 240), "style": "bands", "legend": True}, ["--size", "320x240", "--style", "bands", "--legend"]),
        ("p.PDF", {"size": (320, 240), "isolines": True}, ["--size", "320x240", "--isolines"]),
        ("p.geojson", {"levels": [0, 0.25, 0.5], "max_edge": 20}, ["--levels", "0,0.25,0.5", "--max-edge", "20"]),
    ],
)
def test_save_writes_the_commands_bytes(nodes, render_command, tmp_path, name, options, arguments):
    x, y, v, path = nodes
    expected = command(render_command, path, tmp_path / ("c-" + name), arguments)
    dalvenor.save(tmp_path / name, x, y, v, **options)
    written = (tmp_path / name).read_bytes()
    if name.lower().endswith(".pdf"):
        assert b"/CreationDate" in written
        written, expected = without_creation_date(written), without_creation_date(expected)
    if name.endswith(".svg"):
        assert b'id="surface' in written
        written, expected = without_surface_ids(written), without_surface_ids(expected)
    assert written == expected


def test_the_first_svg_of_a_process_is_the_commands_to_the_byte(nodes, render_command, tmp_path):
    x, y, v, path = nodes
    expected = command(render_command, path, tmp_path / "c.svg", ["--style", "bands", "--legend"])
    np.save(tmp_path / "nodes.npy", np.stack([x, y, v]))
    script = "import dalvenor, numpy, sys; x, y, v = numpy.load(sys.argv[1]); " \
        "dalvenor.save(sys.argv[2], x, y, v, style='bands', legend=True)"
    subprocess.run([sys.executable, "-c", script, tmp_path / "nodes.npy", tmp_path / "p.svg"], check=True)
    assert (tmp_path / "p.svg").read_bytes() == expected


def test_duplicates_merged_as_the_command_merges_them(render_command, tmp_path):
    x, y, v = random_nodes(500, 6)
    x, y, v = np.append(x, x[:40]), np.append(y, y[:40]), np.append(v, v[:40] + 1)
    path = tmp_path / "n.txt"
    path.write_text("".join(f"{a!r} {b!r} {c!r}\n" for a, b, c in zip(x, y, v)))
    expected = command(render_command, path, tmp_path / "c.png", ["--merge-duplicates", "--size", "200x200"])
    dalvenor.save(tmp_path / "p.png", x, y, v, merge_duplicates=True, size=(200, 200))
    assert (tmp_path / "p.png").read_bytes() == expected
    # The triangles name the first node of each position; the copies are in none.
    triangles = dalvenor.triangulate(x, y, merge_duplicates=True)
    assert triples(triangles) == triples(dalvenor.triangulate(x[:500], y[:500]))


# ---- Contours ----


def features(path):
    return json.loads(path.read_text())["features"]


def test_isolines_and_bands_are_the_geojsons(nodes, render_command, tmp_path):
    x, y, v, path = nodes
    levels = [-0.5, 0, 0.3, 0.6]
    command(render_command, path, tmp_path / "c.geojson", ["--levels", "-0.5,0,0.3,0.6", "--max-edge", "15"])
    geojson = features(tmp_path / "c.geojson")
    bands = dalvenor.bands(x, y, v, levels, max_edge=15)
    isolines = dalvenor.isolines(x, y, v, levels, max_edge=15)
    assert len(geojson) == len(bands) + len(isolines)
    for (lower, upper, polygons), feature in zip(bands, geojson):
        p = feature["properties"]
        assert (lower, upper) == (
            -math.inf if p["lower"] is None else p["lower"],
            math.inf if p["upper"] is None else p["upper"],
        )
        expected = feature["geometry"]["coordinates"]
        assert len(polygons) == len(expected)
        for rings, expected_rings in zip(polygons, expected):
            assert [r.tolist() + r[:1].tolist() for r in rings] == expected_rings
            # Outer rings counter-clockwise, holes clockwise.
            areas = [ring_area(r) for r in rings]
            assert areas[0] > 0 and all(a < 0 for a in areas[1:])
    for (level, lines), feature in zip(isolines, geojson[len(bands):]):
        assert level == feature["properties"]["level"]
        expected = feature["geometry"]["coordinates"]
        assert [p.tolist() + (p[:1].tolist() if closed else []) for p, closed in lines] == expected
        assert all(p.dtype == np.float64 and p.shape[1] == 2 for p, _ in lines)
    assert [level for level, _ in isolines] == levels


def ring_area(ring):
    x, y = ring[:, 0], ring[:, 1]
    return (np.dot(x, np.roll(y, -1)) - np.dot(y, np.roll(x, -1))) / 2


def test_band_areas_tile_the_shown_triangles():
    x, y = (a.ravel() for a in np.meshgrid(np.arange(9.0), np.arange(7.0)))
    bands = dalvenor.bands(x, y, np.hypot(x - 4, y - 3), 4)
    area = sum(ring_area(ring) for _, _, polygons in bands for rings in polygons for ring in rings)
    assert area == pytest.approx(8 * 6)
    assert [b[:2] for b in bands] == [(0, 5 / 3), (5 / 3, 10 / 3), (10 / 3, 5)]


# ---- Errors ----

X3, Y3, V3 = [0.0, 1.0, 0.0], [0.0, 0.0, 1.0], [1.0, 2.0, 3.0]


@pytest.mark.parametrize(
    "call, message",
    [
        (lambda: dalvenor.triangulate([0, 1, 0, 1], [0, 0, 1, 0]),
         "nodes 1 and 3 are at the same position (1, 0); merge_duplicates=True makes them one node with their mean value"),
        (lambda: dalvenor.triangulate([0, 1e3, 0, 1e3 + 1e-10], [0, 0, 1e3, 0]),
         "nodes 1 and 3 are at the same position on the grid of 2^-30 of the nodes' box, (1000, 0) and "
         "(1000.0000000001, 0); merge_duplicates=True makes them one node with their mean value"),
        (lambda: dalvenor.triangulate([0, 1, 2, 3], [0, 1, 2, 3]), "Error in triangulation: all nodes lie on one line"),
        (lambda: dalvenor.triangulate([0, 1], [0, 1]), "fewer than 3 nodes; a triangulation needs at least 3"),
        (lambda: dalvenor.triangulate([0, 0, 0, 1], [0, 0, 0, 5], merge_duplicates=True), "fewer than 3 nodes at distinct positions"),
        (lambda: dalvenor.triangulate([0, 1, math.inf], [0, 0, 1]), "node 2: x inf is not a finite number"),
        (lambda: dalvenor.render(X3, Y3, [1, math.nan, 3]), "node 1: the value nan is not a finite number"),
        (lambda: dalvenor.triangulate([-1.5e308, 1.5e308, 0], [0, 0, 1]),
         "the nodes span more than a double holds, (-1.5e+308, 0) to (1.5e+308, 1)"),
        (lambda: dalvenor.triangulate([0, 1, 0], [0, 0]), "x and y differ in length: 3 and 2"),
        (lambda: dalvenor.render(X3, Y3, [1, 2]), "x, y and values differ in length: 3, 3 and 2"),
        (lambda: dalvenor.triangulate(np.zeros((3, 2)), Y3), "x has 2 dimensions; it takes one"),
        (lambda: dalvenor.triangulate(["a", "b", "c"], Y3), "x is not an array of real numbers"),
        (lambda: dalvenor.render(X3, Y3, V3, (0, 10)), "size takes (width, height), each from 1 to 4096"),
        (lambda: dalvenor.render(X3, Y3, V3, (10, 4097)), "size takes (width, height), each from 1 to 4096"),
        (lambda: dalvenor.render(X3, Y3, V3, style="flat"), "style takes 'smooth', 'bands' or 'window'"),
        (lambda: dalvenor.render(X3, Y3, V3, levels=1), "levels takes a count from 2 to 1000, or at least two increasing finite levels"),
        (lambda: dalvenor.render(X3, Y3, V3, levels=[1, 1]), "levels takes a count from 2 to 1000, or at least two increasing finite levels"),
        (lambda: dalvenor.isolines(X3, Y3, V3, [0, math.inf]), "levels takes a count from 2 to 1000, or at least two increasing finite levels"),
        (lambda: dalvenor.render(X3, Y3, V3, colours="jet"),
         "colours takes window, viridis, cividis, gray or a list of at least two colours '#rrggbb'"),
        (lambda: dalvenor.render(X3, Y3, V3, colours=["#ff0000", "red"]),
         "colours takes window, viridis, cividis, gray or a list of at least two colours '#rrggbb'"),
        (lambda: dalvenor.render(X3, Y3, V3, max_edge=0), "max_edge takes a length above 0 in the data's units"),
        (lambda: dalvenor.render(X3, Y3, V3, threads=0), "threads takes a whole number from 1 to 1024"),
        (lambda: dalvenor.render(X3, Y3, V3, world=(0, 0, 0, 1)), "world takes (x0, y0, x1, y1) with x0 < x1 and y0 < y1"),
        (lambda: dalvenor.render(X3, Y3, V3, isoline_colour="#101010"), "isoline_colour needs isolines=True"),
        (lambda: dalvenor.render(X3, Y3, V3, style="window", levels=5),
         "levels and colours are not for style='window', which has the window's own"),
        (lambda: dalvenor.render(X3, Y3, V3, style="window", title="T"),
         "title is not for style='window', whose levels are the window's own"),
        (lambda: dalvenor.render(X3, Y3, [1, -3e212, 3], style="window"),
         "the values reach beyond a float's range, in which the window renderer holds them; the smooth and bands styles draw them"),
        (lambda: dalvenor.save("p.tif", X3, Y3, V3),
         "the data mode writes .png, .svg, .pdf or .geojson, which 'p.tif' does not name"),
        (lambda: dalvenor.save("p.geojson", X3, Y3, V3, size=(10, 10)),
         "size is for pictures, not .geojson, which holds the contours"),
        (lambda: dalvenor.save("p.svg", X3, Y3, V3, marks=True), "marks draws into a .png only"),
        (lambda: dalvenor.save("p.pdf", X3, Y3, V3, style="window"), "style='window' draws into a .png only"),
    ],
)
def test_errors_carry_the_commands_messages(call, message, tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    with pytest.raises(ValueError) as error:
        call()
    assert str(error.value) == message
    assert not os.listdir(tmp_path), "nothing is written"


def test_unknown_keywords_are_type_errors():
    with pytest.raises(TypeError, match="render\\(\\) got an unexpected keyword argument 'colors'"):
        dalvenor.render(X3, Y3, V3, colors="gray")
    with pytest.raises(TypeError, match="isolines\\(\\) got an unexpected keyword argument 'style'"):
        dalvenor.isolines(X3, Y3, V3, 3, style="bands")


# ---- Arrays in place, threads ----


def test_strided_and_float32_arrays_read_as_their_values():
    x, y, v = random_nodes(8000, 7)
    table = np.column_stack([x, y, v])  # columns 24 bytes apart
    reversed_ = table[::-1]
    every_other = (x[::2], y[::2], v[::2])
    for strided, contiguous in [
        ((table[:, 0], table[:, 1], table[:, 2]), (x, y, v)),
        ((reversed_[:, 0], reversed_[:, 1], reversed_[:, 2]), tuple(np.ascontiguousarray(a[::-1]) for a in (x, y, v))),
        (every_other, tuple(np.ascontiguousarray(a) for a in every_other)),
        (tuple(a.astype(np.float32) for a in (x, y, v)), tuple(a.astype(np.float32).astype(np.float64) for a in (x, y, v))),
        (tuple(a.astype(np.float32)[::3] for a in (x, y, v)), tuple(a.astype(np.float32)[::3].astype(np.float64) for a in (x, y, v))),
    ]:
        assert np.array_equal(dalvenor.triangulate(*strided[:2]), dalvenor.triangulate(*contiguous[:2]))
        assert np.array_equal(dalvenor.render(*strided, (120, 90)), dalvenor.render(*contiguous, (120, 90)))
        lines = dalvenor.isolines(*strided, 5)
        expected = dalvenor.isolines(*contiguous, 5)
        assert [(l, [(p.tolist(), c) for p, c in ls]) for l, ls in lines] == [
            (l, [(p.tolist(), c) for p, c in ls]) for l, ls in expected
        ]


def test_arrays_of_reals_are_not_copied():
    # NumPy's allocations are traced; the module's own are not: a copy of
    # the input by NumPy would show as its size.
    x, y, _ = random_nodes(400_000, 8)
    table = np.column_stack([x, y])
    copy_bytes = x.nbytes
    for columns in [(table[:, 0], table[:, 1]), (x[::2], y[::2]), (x.astype(np.float32), y.astype(np.float32))]:
        tracemalloc.start()
        dalvenor.triangulate(*columns)
        _, peak = tracemalloc.get_traced_memory()
        tracemalloc.stop()
        assert peak < copy_bytes / 8
    tracemalloc.start()
    dalvenor.triangulate(np.round(x * 1e6).astype(np.int64), y)  # whole numbers: converted
    _, peak = tracemalloc.get_traced_memory()
    tracemalloc.stop()
    assert peak >= copy_bytes


def test_the_result_is_the_same_on_any_number_of_threads(tmp_path):
    x, y, v = random_nodes(30000, 9)
    one = dalvenor.render(x, y, v, (700, 500), threads=1, isolines=True, legend=True)
    for threads in [2, 7, 64]:
        assert np.array_equal(dalvenor.render(x, y, v, (700, 500), threads=threads, isolines=True, legend=True), one)
    dalvenor.save(tmp_path / "1.svg", x, y, v, threads=1, style="bands")
    dalvenor.save(tmp_path / "8.svg", x, y, v, threads=8, style="bands")
    assert without_surface_ids((tmp_path / "1.svg").read_bytes()) == without_surface_ids((tmp_path / "8.svg").read_bytes())


# ---- The GIL and Ctrl-C ----


def test_other_threads_run_while_a_call_works():
    x, y, _ = random_nodes(1_000_000, 11)
    ticks = []
    done = threading.Event()

    def tick():
        while not done.is_set():
            ticks.append(time.perf_counter())
            time.sleep(0.001)

    ticker = threading.Thread(target=tick)
    ticker.start()
    try:
        while not ticks:  # the ticker runs
            time.sleep(0.001)
        start = time.perf_counter()
        dalvenor.triangulate(x, y)
        end = time.perf_counter()
    finally:
        done.set()
        ticker.join()
    during = [t for t in ticks if start < t < end]
    # Held for the whole call, the GIL would let the ticker in at most at
    # the calling thread's looks for signals, every 50 ms.
    assert len(during) > 4 * (end - start) / 0.05, (len(during), end - start)


def interrupt_when_released():
    """SIGINT to this process from a thread that runs only once the main
    thread lets go of the GIL: with a long switch interval, that is when the
    call under test releases it, so the signal arrives during the call."""
    started = threading.Event()

    def send():
        started.wait()
        os.kill(os.getpid(), signal.SIGINT)

    sender = threading.Thread(target=send)
    sender.start()
    return started, sender


@pytest.mark.parametrize(
    "name, call",
    [
        ("triangulate", lambda x, y, v: dalvenor.triangulate(x, y)),
        ("render", lambda x, y, v: dalvenor.render(x, y, v, (2000, 2000), threads=1)),
    ],
)
def test_ctrl_c_stops_a_long_call(name, call):
    x, y, v = random_nodes(5_000_000, 10)
    start = time.perf_counter()
    call(x, y, v)
    whole = time.perf_counter() - start

    interval = sys.getswitchinterval()
    sys.setswitchinterval(1000)
    try:
        started, sender = interrupt_when_released()
        start = time.perf_counter()
        with pytest.raises(KeyboardInterrupt):
            started.set()
            call(x, y, v)
        stopped = time.perf_counter() - start
    finally:
        sys.setswitchinterval(interval)
        sender.join()
    assert stopped < whole / 4, (stopped, whole)
    # The module is whole afterwards.
    assert len(dalvenor.triangulate(x[:100], y[:100])) > 0
