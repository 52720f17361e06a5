// The construction works in the caller's storage alone: this program counts
// every operator new while a triangulation runs, for a large random set, a
// set that fails on a repeated node and one whose nodes all lie on one line.
#include "mesh/delaunay.h"
#include "mesh/spatial_triangulation.h"
#include "mesh/triangle_list.h"
#include "mesh_checks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <random>
#include <vector>

namespace {

// Gates the tally in Allocate, so what the test framework and the vectors take outside
// AllocationsOf stays uncounted.
bool counting = false;
int allocations = 0;

void* Allocate(std::size_t size) {
    if (counting) ++allocations;
    // malloc(0) may return null, which would be mistaken here for exhausted memory, so a request
    // for 0 bytes asks for 1.
    if (void* p = std::malloc(size != 0 ? size : 1)) return p;
    throw std::bad_alloc();
}

// The allocations made while run runs.
template <typename Run>
int AllocationsOf(Run run) {
    allocations = 0;
    counting = true;
    run();
    counting = false;
    return allocations;
}

std::vector<MeshPoint> RandomPoints(std::int32_t n) {
    std::mt19937 rng(static_cast<unsigned>(n));
    std::vector<MeshPoint> points;
    for (std::int32_t k = 0; k < n; ++k)
        points.push_back(
            {static_cast<std::int32_t>(rng() % 4001), static_cast<std::int32_t>(rng() % 4001)});
    return points;
}

} // namespace

// These replacements serve the whole program, and since memory comes from malloc, each matching
// delete must hand it to free.
void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

TEST(MeshAllocation, TheCountSeesAnAllocation) {
    // Storing the pointer in a volatile keeps the compiler from eliding the allocation, which
    // would leave the count at 0.
    int* volatile kept = nullptr;
    EXPECT_EQ(AllocationsOf([&] { kept = new int(1); }), 1);
    delete kept;
}

TEST(MeshAllocation, NeitherEntryNorTheListAllocates) {
    std::vector<MeshPoint> repeated = RandomPoints(500);
    // Node 501 takes the position of node 124.
    repeated.push_back(repeated[123]);
    std::vector<MeshPoint> line;
    for (std::int32_t k = 0; k < 50; ++k) line.push_back({3 * k, 7 + 2 * k});
    for (const std::vector<MeshPoint>& points : {RandomPoints(20000), repeated, line}) {
        // Its vectors allocate here, before counting starts; likewise the expected statuses are
        // computed outside the counted lambdas, because they build vectors too.
        MeshStore spatial(points);
        std::int32_t spatialStatus = 0;
        EXPECT_EQ(AllocationsOf([&] { spatialStatus = spatial.TriangulateInSpatialOrder(); }), 0)
            << points.size() << " nodes";
        EXPECT_EQ(spatialStatus, ExpectStatusInSpatialOrder(points));
        MeshStore design(points);
        std::int32_t designStatus = 0, listStatus = 0;
        EXPECT_EQ(AllocationsOf([&] {
                      designStatus = design.Triangulate();
                      // The table is only listed for a complete structure; for the failing sets
                      // listStatus keeps its initial 0, so the check below still holds.
                      if (designStatus == 0) listStatus = design.List(design.nodeCount);
                  }),
                  0)
            << points.size() << " nodes";
        EXPECT_EQ(designStatus, ExpectTriangulation(points).status);
        EXPECT_EQ(listStatus, 0);
    }
}
