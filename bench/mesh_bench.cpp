// The triangulation and the triangle list at 1,000 to 1,000,000 distinct
// random integer points (coordinates 0 to 4,000), in index order and in
// spatial order, beside CGAL's Delaunay_triangulation_2 on the same points:
// one at a time in the same order, each insertion hinted with the face of the
// previous vertex (up to 100,000 points, as our index order), and its range
// insertion, which sorts the points spatially first.
#include "mesh/delaunay.h"
#include "mesh/spatial_triangulation.h"
#include "mesh/triangle_list.h"

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <benchmark/benchmark.h>

#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Delaunay = CGAL::Delaunay_triangulation_2<Kernel>;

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

void BM_CgalRangeInsertion(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<Kernel::Point_2> points;
    for (const auto& [px, py] : Points(n)) points.emplace_back(px, py);
    std::size_t faces = 0;
    for (auto _ : state) {
        Delaunay dt;
        dt.insert(points.begin(), points.end());
        faces = dt.number_of_faces();
        benchmark::DoNotOptimize(faces);
    }
    state.counters["triangles"] = static_cast<double>(faces);
}
BENCHMARK(BM_CgalRangeInsertion)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

} // namespace
