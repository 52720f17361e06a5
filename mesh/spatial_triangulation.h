// Triangulation in a spatial order, for many thousands of nodes: the nodes
// are sorted into a biased randomized insertion order, rounds of growing size
// each along a Hilbert curve, and triangulated under their places in it,
// where consecutive nodes lie close together both in the plane and in
// memory, so every point location is short and early rounds spread the hull
// out at once; the result is then written under the nodes' own indices.
#pragma once

#include "common/one_based.h"
#include "mesh/triangulation.h"

#include <cstdint>

// An entry of the order: bits 60-63 the node's round, 32-59 its place on the
// Hilbert curve (counted backwards in odd rounds), 0-31 the node.
constexpr std::int32_t NodeOfOrderEntry(std::uint64_t entry) {
    return static_cast<std::int32_t>(entry & 0xffffffffu);
}

// Fills order[1..nodeCount] with nodes 1..nodeCount in insertion order. A
// hash of its index puts each node into a round: the last round holds about
// three quarters of the nodes, the one before three quarters of the rest, and
// so on, the first about 64 to 256 of them (all nodes when fewer than 256).
// Within a round the nodes follow a Hilbert curve over the bounding box of
// all nodes (a 16,384 by 16,384 grid), forwards and backwards by turns; nodes
// of one grid cell, equal nodes among them, follow each other in index order.
// buffer: scratch of nodeCount entries for the sort.
void SortNodesForInsertion(std::int32_t nodeCount, ArrayView<const float> nodeX,
                           ArrayView<const float> nodeY, ArrayView<std::uint64_t> order,
                           ArrayView<std::uint64_t> buffer);

// The caller's scratch storage: nodeCount entries each of the order and the
// sort's buffer, the coordinates of the nodes by their place in the order,
// and the first row of each node's triangles; AdjacencySlots(nodeCount)
// entries of the row of each slot's triangle.
struct SpatialScratch {
    ArrayView<std::uint64_t> order;
    ArrayView<std::uint64_t> sortBuffer;
    ArrayView<float> orderedX;
    ArrayView<float> orderedY;
    ArrayView<std::int32_t> rowOfNode;
    ArrayView<std::int32_t> rowOfSlot;
};

// Builds the Delaunay triangulation of nodes 1..nodeCount, inserting them in
// the order of SortNodesForInsertion, and its triangle table. Every node
// keeps its index: the structure and the table are those of nodes 1..N, the
// table exactly as ListTriangles writes it for the structure. For nodes in
// general position the triangles are those of TriangulateNodes. It starts
// from the first two nodes of the order and the first later one off their
// line. Allocates nothing; the caller provides adjNode and adjNext with
// AdjacencySlots(nodeCount) = 6N - 12 slots (filled from slot 1 up to
// adjFree - 1), adjLast with N entries, the table with TriangleRows(nodeCount)
// = 2N - 5 rows, and the scratch (52 bytes a node). status as
// TriangulateNodes': 0; -1 for fewer than 3 nodes (nothing written); -2 when
// all nodes lie on one line (swapTolerance and the scratch written) or a node
// cannot be located; j > 0 when a node has exactly the
// coordinates of node j, which the order reached first (the smaller index of
// the two when they share a round). triangleCount is 0 and the table is not
// written on every failure; the structure then holds the triangulation of the
// nodes that the order reached before, not one of nodes 1..N.
void TriangulateNodesInSpatialOrder(std::int32_t nodeCount, ArrayView<const float> nodeX,
                                    ArrayView<const float> nodeY, SpatialScratch scratch,
                                    Triangulation& mesh, float& swapTolerance,
                                    std::int32_t& triangleCount, ArrayView<TriangleRow> table,
                                    std::int32_t& status);
