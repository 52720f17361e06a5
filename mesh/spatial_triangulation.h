// Triangulation in a spatial order, for many thousands of nodes: the nodes
// are sorted along a Hilbert curve and triangulated under their places on
// it, where consecutive nodes lie close together both in the plane and in
// memory, so every point location is short; the result is then written
// under the nodes' own indices.
#pragma once

#include "common/one_based.h"
#include "mesh/triangulation.h"

#include <cstdint>

// Entry r of an order holds the node in its low 32 bits and the node's place
// on the curve above them.
constexpr std::int32_t NodeOfOrderEntry(std::uint64_t entry) {
    return static_cast<std::int32_t>(entry & 0xffffffffu);
}

// Fills order[1..nodeCount] with nodes 1..nodeCount in the order of a Hilbert
// curve over their bounding box (a 65,536 by 65,536 grid). Nodes of one grid
// cell, equal nodes among them, follow each other in index order.
void SortNodesAlongHilbertCurve(std::int32_t nodeCount, ArrayView<const float> nodeX,
                                ArrayView<const float> nodeY, ArrayView<std::uint64_t> order);

// The caller's scratch storage, nodeCount entries each: the order, and the
// coordinates of the nodes by their place in it.
struct SpatialScratch {
    ArrayView<std::uint64_t> order;
    ArrayView<float> orderedX;
    ArrayView<float> orderedY;
};

// Builds the Delaunay triangulation of nodes 1..nodeCount, inserting them in
// the order of SortNodesAlongHilbertCurve. Every node keeps its index in the
// result; for nodes in general position its triangles are those of
// TriangulateNodes. It starts from the first two nodes of the order and the
// first later one off their line. Allocates nothing: adjNode and adjNext need
// AdjacencySlots(nodeCount) slots (6N - 12, filled from slot 1 up to
// adjFree - 1), adjLast nodeCount entries, each scratch array nodeCount
// entries (16 bytes a node); ListTriangles then needs TriangleRows(nodeCount)
// rows (2N - 5). status as TriangulateNodes': 0; -1 for fewer than 3 nodes
// (nothing written); -2 when all nodes lie on one line (swapTolerance and
// the scratch written) or a node cannot be located; j > 0 when a node has
// exactly the coordinates of node j, j being the smaller index of the first
// such pair along the curve. After a failure the structure holds the
// triangulation of the nodes that the curve reached before, which is not a
// triangulation of nodes 1..nodeCount: it must not be listed.
void TriangulateNodesInSpatialOrder(std::int32_t nodeCount, ArrayView<const float> nodeX,
                                    ArrayView<const float> nodeY, SpatialScratch scratch,
                                    Triangulation& mesh, float& swapTolerance,
                                    std::int32_t& status);
