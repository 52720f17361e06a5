// Test support for the triangulation: storage of exactly the needed capacity,
// list reading, and checks of the structure, of the triangle table and of the
// Delaunay property that do not rely on the code under test. Coordinates are
// whole numbers, so every geometric check here is exact.
#pragma once

#include "mesh/triangulation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

struct MeshPoint {
    std::int32_t x;
    std::int32_t y;
};

// The points as C++ initialisers, for failure messages.
std::string Describe(const std::vector<MeshPoint>& points);

// Twice the signed area of (a, b, c), positive counterclockwise.
std::int64_t Cross(MeshPoint a, MeshPoint b, MeshPoint c);

// What TriangulateNodes must report for a set, found by brute force: status
// -1 below 3 nodes, 1 when node 2 repeats node 1, -2 when all nodes lie on
// one line, else the earlier node that the first repeated position repeats,
// else 0. completeNodes counts the leading nodes that the structure then
// holds as a whole triangulation: all of them on success, those before the
// repeat when it comes after the first triangle, 0 otherwise.
struct TriangulationOutcome {
    std::int32_t status;
    std::int32_t completeNodes;
};
TriangulationOutcome ExpectTriangulation(const std::vector<MeshPoint>& points);

// What TriangulateNodesInSpatialOrder must report: the status of
// ExpectTriangulation for the points in the order of
// SortNodesForInsertion, a repeated node named by its own index.
std::int32_t ExpectStatusInSpatialOrder(const std::vector<MeshPoint>& points);

// Arrays for the given points with exactly the capacities that N nodes
// need: N entries of adjLast, 6N - 12 slots, 2N - 5 rows. Not copyable: the
// views point into the vectors.
struct MeshStore {
    explicit MeshStore(const std::vector<MeshPoint>& points);
    MeshStore(const MeshStore&) = delete;
    MeshStore& operator=(const MeshStore&) = delete;

    std::int32_t nodeCount;
    std::vector<float> nodeX, nodeY;
    std::vector<std::int32_t> adjNode, adjNext, adjLast;
    std::vector<TriangleRow> rows;
    std::vector<std::uint64_t> order, sortBuffer;
    std::vector<float> orderedX, orderedY;
    std::vector<std::int32_t> rowOfNode, rowOfSlot;
    Triangulation mesh;
    float swapTolerance = 0;
    std::int32_t triangleCount = 0;

    ArrayView<float> X() { return {nodeX.data(), nodeCount}; }
    ArrayView<float> Y() { return {nodeY.data(), nodeCount}; }
    ArrayView<TriangleRow> Table() { return {rows.data(), static_cast<int>(rows.size())}; }
    // TriangulateNodes over all points; returns the status.
    std::int32_t Triangulate();
    // SortNodesForInsertion over all points into order.
    void SortForInsertion();
    // TriangulateNodesInSpatialOrder over all points, table included;
    // returns the status.
    std::int32_t TriangulateInSpatialOrder();
    // ListTriangles over the first nodes; returns the status.
    std::int32_t List(std::int32_t nodes);
};

// The entries of node k's list from its first slot to its last, signed.
std::vector<std::int32_t> NeighbourList(const Triangulation& mesh, std::int32_t k);

// The structure holds a triangulation of nodes 1..nodeCount: lists are cycles
// over disjoint slots, entries valid, negative only at the last slot and
// exactly on the hull, every edge in both lists, consecutive neighbours
// forming consistent triangles of non-negative area, adjFree - 1 = 2E,
// 2N - 2 - h triangles, a convex hull, and triangle areas that add up to the
// hull's area (no overlaps).
testing::AssertionResult IsValidTriangulation(std::int32_t nodeCount, ArrayView<const float> nodeX,
                                              ArrayView<const float> nodeY,
                                              const Triangulation& mesh);

// The table lists every triangle of a valid structure exactly once, in the
// row order of ListTriangles, and every neighbour entry names the row across that
// side and is named back, or is 0 exactly on a hull side.
testing::AssertionResult IsValidTriangleTable(std::int32_t nodeCount, const Triangulation& mesh,
                                              ArrayView<const TriangleRow> table,
                                              std::int32_t triangleCount);

// The table in s is the one ListTriangles writes for the structure of all
// nodes in s, which then stays in s.
testing::AssertionResult IsTheListOfTheStructure(MeshStore& s);

// No node lies strictly inside the circumcircle of a listed triangle of
// positive area (exact in-circle test). zeroAreaRows counts the others.
testing::AssertionResult IsDelaunay(const std::vector<MeshPoint>& points,
                                    ArrayView<const TriangleRow> table, std::int32_t triangleCount,
                                    std::int32_t* zeroAreaRows = nullptr);
