// Both triangulation entries and the triangle list, the spatial entry's own
// table among them, on up to 30 nodes decoded four ways (a small grid full of repeats,
// free 12-bit positions, shuffled lattices, collinear runs): the status is
// the one the node set calls for in each entry's order, and the structure,
// the table and the Delaunay property pass the independent checks of the
// mesh tests, on storage of exactly 6N - 12 slots and 2N - 5 rows.
#include "fuzz/fuzz_input.h"
#include "mesh/delaunay.h"
#include "mesh/triangle_list.h"
#include "mesh_checks.h"

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

using Points = std::vector<MeshPoint>;

constexpr int kMaxNodes = 30;

void Require(const testing::AssertionResult& result, const char* what) {
    if (result) return;
    std::fprintf(stderr, "mesh_fuzz: %s: %s\n", what, result.message());
    std::abort();
}

void Require(bool condition, const char* what) {
    Require(condition ? testing::AssertionSuccess() : testing::AssertionFailure(), what);
}

Points DecodePoints(FuzzInput& in) {
    const int mode = TakeByte(in) % 4;
    const int n = TakeByte(in) % (kMaxNodes + 1);
    Points p;
    if (mode == 0) {
        for (int i = 0; i < n; ++i) {
            const std::uint8_t b = TakeByte(in);
            p.push_back({b & 7, b >> 5});
        }
    } else if (mode == 1) {
        for (int i = 0; i < n; ++i) p.push_back({TakeWord(in) % 4096, TakeWord(in) % 4096});
    } else if (mode == 2) {
        const int columns = 1 + TakeByte(in) % 6, dx = 1 + TakeByte(in) % 16,
                  dy = TakeByte(in) % 16, shear = TakeByte(in) % 5;
        for (int i = 0; i < n; ++i)
            p.push_back({(i % columns) * dx + (i / columns) * shear, (i / columns) * (dy + 1)});
        for (int i = 0; i < n; ++i) std::swap(p[i], p[TakeByte(in) % n]);
    } else {
        // Runs of nodes along a few directions, each run from a new start.
        MeshPoint start{200, 200}, step{1, 0};
        for (int i = 0; i < n; ++i) {
            const std::uint8_t b = TakeByte(in);
            if (b & 1) {
                start = {TakeByte(in), TakeByte(in)};
                step = {static_cast<std::int8_t>(TakeByte(in)) % 5,
                        static_cast<std::int8_t>(TakeByte(in)) % 5};
            }
            const int t = (b >> 1) % 16;
            p.push_back({start.x + t * step.x, start.y + t * step.y});
        }
    }
    return p;
}

// The structure of the first nodes, its table and the Delaunay property.
void RequireTriangulation(MeshStore& s, const Points& points, std::int32_t nodes) {
    Require(IsValidTriangulation(nodes, s.X(), s.Y(), s.mesh), "structure");
    Require(s.List(nodes) == 0, "ListTriangles' status");
    Require(IsValidTriangleTable(nodes, s.mesh, s.Table(), s.triangleCount), "table");
    const Points inserted(points.begin(), points.begin() + nodes);
    Require(IsDelaunay(inserted, s.Table(), s.triangleCount), "Delaunay property");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in{data, size};
    const Points points = DecodePoints(in);
    const auto [expected, inserted] = ExpectTriangulation(points);
    MeshStore s(points);
    Require(s.Triangulate() == expected, "TriangulateNodes' status");
    if (inserted != 0) RequireTriangulation(s, points, inserted);

    MeshStore spatial(points);
    const std::int32_t status = spatial.TriangulateInSpatialOrder();
    Require(status == ExpectStatusInSpatialOrder(points),
            "TriangulateNodesInSpatialOrder's status");
    if (status != 0) return 0;
    Require(IsValidTriangulation(spatial.nodeCount, spatial.X(), spatial.Y(), spatial.mesh),
            "structure");
    Require(IsTheListOfTheStructure(spatial), "TriangulateNodesInSpatialOrder's table");
    RequireTriangulation(spatial, points, spatial.nodeCount);
    return 0;
}
