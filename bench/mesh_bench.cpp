// The triangulation and the triangle list at 1,000 to 1,000,000 distinct
// random integer points (coordinates 0 to 4,000), in index order and in
// spatial order, beside CGAL's Delaunay_triangulation_2 on the same points:
// one at a time in the same order, each insertion hinted with the face of the
// previous vertex (up to 100,000 points, as our index order), and its range
// insertion, which sorts the points spatially first. Then the data mode's
// exact triangulation beside CGAL's range insertion on the same grid points
// (100,000 to 10,000,000 uniform random, clustered and lattice nodes), bare
// and with the output ours gives: the nodes' indices kept through the
// insertion and the finite triangles listed as index triples.
#include "mesh/delaunay.h"
#include "mesh/exact_triangulation.h"
#include "mesh/spatial_triangulation.h"
#include "mesh/triangle_list.h"

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Delaunay = CGAL::Delaunay_triangulation_2<Kernel>;
using VertexWithIndex = CGAL::Triangulation_vertex_base_with_info_2<std::int32_t, Kernel>;
using DelaunayWithIndices =
    CGAL::Delaunay_triangulation_2<Kernel, CGAL::Triangulation_data_structure_2<VertexWithIndex>>;

constexpr int kLargestCoordinate = 4000;

// The same points for every benchmark of one size.
const std::vector<std::pair<int, int>>& Points(int n) {
    static std::map<int, std::vector<std::pair<int, int>>> made;
    std::vector<std::pair<int, int>>& points = made[n];
    if (!points.empty()) return points;
    std::mt19937 random(static_cast<unsigned>(n));
    std::uniform_int_distribution<int> coordinate(0, kLargestCoordinate);
    std::set<std::pair<int, int>> seen;
    while (static_cast<int>(points.size()) < n) {
        const std::pair<int, int> p{coordinate(random), coordinate(random)};
        if (seen.insert(p).second) points.push_back(p);
    }
    return points;
}

// Arrays of the capacities n nodes need (6N - 12 slots, 2N - 5 rows) and the
// scratch of the spatial order.
struct Store {
    explicit Store(int n)
        : n(n), adjNode(AdjacencySlots(n)), adjNext(AdjacencySlots(n)), adjLast(n), order(n),
          sortBuffer(n), orderedX(n), orderedY(n), rowOfNode(n), rowOfSlot(AdjacencySlots(n)),
          table(TriangleRows(n)) {
        for (const auto& [px, py] : Points(n)) x.push_back(px), y.push_back(py);
    }
    int n;
    std::vector<float> x, y;
    std::vector<std::int32_t> adjNode, adjNext, adjLast;
    std::vector<std::uint64_t> order, sortBuffer;
    std::vector<float> orderedX, orderedY;
    std::vector<std::int32_t> rowOfNode, rowOfSlot;
    std::vector<TriangleRow> table;
};

// triangulateAndList(store, mesh, triangles) returns the status.
template <typename TriangulateAndList>
void RunTriangulateAndList(benchmark::State& state, TriangulateAndList triangulateAndList) {
    Store store(static_cast<int>(state.range(0)));
    const int n = store.n;
    std::int32_t triangles = 0;
    for (auto _ : state) {
        Triangulation mesh{{store.adjNode.data(), AdjacencySlots(n)},
                           {store.adjNext.data(), AdjacencySlots(n)},
                           {store.adjLast.data(), n},
                           0};
        if (triangulateAndList(store, mesh, triangles) != 0)
            state.SkipWithError("the triangulation or the list failed");
        benchmark::DoNotOptimize(store.table.data());
    }
    state.counters["triangles"] = triangles;
}

// In index order the walks cross the mesh: at 1,000,000 points this takes
// minutes, so it stops at 100,000.
void BM_DalvenorTriangulateAndList(benchmark::State& state) {
    RunTriangulateAndList(state, [](Store& s, Triangulation& mesh, std::int32_t& triangles) {
        float swapTolerance = 0;
        std::int32_t status = 0;
        TriangulateNodes(s.n, {s.x.data(), s.n}, {s.y.data(), s.n}, mesh, swapTolerance, status);
        if (status == 0)
            ListTriangles(s.n, mesh, triangles, {s.table.data(), TriangleRows(s.n)}, status);
        return status;
    });
}
BENCHMARK(BM_DalvenorTriangulateAndList)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

// The spatial order, which writes the table as well.
void BM_DalvenorSpatialTriangulateAndList(benchmark::State& state) {
    RunTriangulateAndList(state, [](Store& s, Triangulation& mesh, std::int32_t& triangles) {
        float swapTolerance = 0;
        std::int32_t status = 0;
        const SpatialScratch scratch{
            {s.order.data(), s.n},     {s.sortBuffer.data(), s.n},
            {s.orderedX.data(), s.n},  {s.orderedY.data(), s.n},
            {s.rowOfNode.data(), s.n}, {s.rowOfSlot.data(), AdjacencySlots(s.n)}};
        TriangulateNodesInSpatialOrder(s.n, {s.x.data(), s.n}, {s.y.data(), s.n}, scratch, mesh,
                                       swapTolerance, triangles,
                                       {s.table.data(), TriangleRows(s.n)}, status);
        return status;
    });
}
BENCHMARK(BM_DalvenorSpatialTriangulateAndList)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

void BM_CgalHintedInsertion(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<Kernel::Point_2> points;
    for (const auto& [px, py] : Points(n)) points.emplace_back(px, py);
    std::size_t faces = 0;
    for (auto _ : state) {
        Delaunay dt;
        Delaunay::Face_handle hint;
        for (const Kernel::Point_2& p : points) hint = dt.insert(p, hint)->face();
        faces = dt.number_of_faces();
        benchmark::DoNotOptimize(faces);
    }
    state.counters["triangles"] = static_cast<double>(faces);
}
BENCHMARK(BM_CgalHintedInsertion)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

// CGAL's range insertion of points, timed; its triangle count as a counter.
void TimeCgalRangeInsertion(benchmark::State& state, const std::vector<Kernel::Point_2>& points) {
    std::size_t faces = 0;
    for (auto _ : state) {
        Delaunay dt;
        dt.insert(points.begin(), points.end());
        faces = dt.number_of_faces();
        benchmark::DoNotOptimize(faces);
    }
    state.counters["triangles"] = static_cast<double>(faces);
}

void BM_CgalRangeInsertion(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<Kernel::Point_2> points;
    for (const auto& [px, py] : Points(n)) points.emplace_back(px, py);
    TimeCgalRangeInsertion(state, points);
}
BENCHMARK(BM_CgalRangeInsertion)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

// ---- The exact triangulation on grid points ----

enum class Layout { kUniform, kClustered, kLattice };

// Doubles snapped to the grid of their box, repeats left out (the same set
// for every benchmark of one layout and size).
const std::vector<GridPoint>& GridPoints(Layout layout, int n) {
    static std::map<std::pair<Layout, int>, std::vector<GridPoint>> made;
    std::vector<GridPoint>& points = made[{layout, n}];
    if (!points.empty()) return points;
    std::mt19937_64 random(static_cast<unsigned>(n) + static_cast<unsigned>(layout));
    std::vector<std::pair<double, double>> xy;
    if (layout == Layout::kUniform) {
        std::uniform_real_distribution<double> unit(0, 1);
        for (int k = 0; k < n; ++k) xy.emplace_back(unit(random), unit(random));
    } else if (layout == Layout::kClustered) {
        // 1,000 Gaussian clusters of different widths.
        std::uniform_real_distribution<double> unit(0, 1), width(0.0005, 0.01);
        for (int c = 0; c < 1000; ++c) {
            std::normal_distribution<double> x(unit(random), width(random)),
                y(unit(random), width(random));
            for (int k = 0; k < n / 1000; ++k) xy.emplace_back(x(random), y(random));
        }
    } else {
        const int side = static_cast<int>(std::lround(std::sqrt(n)));
        for (int i = 0; i < side; ++i)
            for (int j = 0; j < side; ++j) xy.emplace_back(i, j);
    }
    double minX = xy[0].first, maxX = minX, minY = xy[0].second, maxY = minY;
    for (const auto& [x, y] : xy) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    GridFrame frame{};
    FitGridFrame(minX, minY, maxX, maxY, frame);
    std::vector<std::uint64_t> keys;
    for (const auto& [x, y] : xy) {
        const GridPoint g = SnapToGrid(frame, x, y);
        keys.push_back(std::uint64_t(g.x) << 32 | std::uint32_t(g.y));
        points.push_back(g);
    }
    std::sort(keys.begin(), keys.end());
    if (std::adjacent_find(keys.begin(), keys.end()) != keys.end()) {
        std::set<std::uint64_t> seen;
        std::erase_if(points, [&seen](GridPoint g) {
            return !seen.insert(std::uint64_t(g.x) << 32 | std::uint32_t(g.y)).second;
        });
    }
    return points;
}

void BM_ExactTriangulation(benchmark::State& state, Layout layout) {
    const std::vector<GridPoint>& points = GridPoints(layout, static_cast<int>(state.range(0)));
    std::size_t count = 0;
    for (auto _ : state) {
        std::vector<std::array<std::int32_t, 3>> triangles;
        if (TriangulateExactly(points, triangles).status != ExactMeshStatus::kBuilt)
            state.SkipWithError("the triangulation failed");
        count = triangles.size();
        benchmark::DoNotOptimize(triangles.data());
    }
    state.counters["triangles"] = static_cast<double>(count);
}

// Range insertion of bare points, which CGAL sorts spatially first.
void BM_CgalGridBare(benchmark::State& state, Layout layout) {
    std::vector<Kernel::Point_2> points;
    for (const GridPoint g : GridPoints(layout, static_cast<int>(state.range(0))))
        points.emplace_back(g.x, g.y);
    TimeCgalRangeInsertion(state, points);
}

// Our output: range insertion of the points with their indices, then the
// finite faces as index triples.
void BM_CgalGridSameOutput(benchmark::State& state, Layout layout) {
    std::vector<std::pair<Kernel::Point_2, std::int32_t>> points;
    for (const GridPoint g : GridPoints(layout, static_cast<int>(state.range(0))))
        points.emplace_back(Kernel::Point_2(g.x, g.y), static_cast<std::int32_t>(points.size()));
    std::size_t count = 0;
    for (auto _ : state) {
        DelaunayWithIndices dt;
        dt.insert(points.begin(), points.end());
        std::vector<std::array<std::int32_t, 3>> triangles;
        triangles.reserve(dt.number_of_faces());
        for (const auto f : dt.finite_face_handles())
            triangles.push_back({f->vertex(0)->info(), f->vertex(1)->info(), f->vertex(2)->info()});
        count = triangles.size();
        benchmark::DoNotOptimize(triangles.data());
    }
    state.counters["triangles"] = static_cast<double>(count);
}

#define DALVENOR_GRID_BENCHMARKS(routine)                                                          \
    BENCHMARK_CAPTURE(routine, uniform, Layout::kUniform)                                          \
        ->Arg(100000)                                                                              \
        ->Arg(1000000)                                                                             \
        ->Arg(10000000)                                                                            \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(routine, clustered, Layout::kClustered)                                      \
        ->Arg(1000000)                                                                             \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(routine, lattice, Layout::kLattice)                                          \
        ->Arg(1000000)                                                                             \
        ->Unit(benchmark::kMillisecond)

DALVENOR_GRID_BENCHMARKS(BM_ExactTriangulation);
DALVENOR_GRID_BENCHMARKS(BM_CgalGridBare);
DALVENOR_GRID_BENCHMARKS(BM_CgalGridSameOutput);

} // namespace
