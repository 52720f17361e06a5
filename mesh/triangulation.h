// The adjacency-list triangulation: per node a circular list of neighbours,
// counterclockwise (positive cross product in client pixels, y downward), the
// last neighbour of a hull node stored negated. The primitives here are the
// only rules by which the lists are read and grown.
#pragma once

#include "common/one_based.h"

#include <cstdint>

// Slots that N >= 3 nodes can need (3N - 6 edges, each listed twice).
constexpr int AdjacencySlots(int nodes) {
    return 6 * nodes - 12;
}

// Triangles that N >= 3 nodes can form.
constexpr int TriangleRows(int nodes) {
    return 2 * nodes - 5;
}

// Columns 1..3: corners (smallest first, counterclockwise); 4..6: the rows of
// the triangles beyond the edges opposite corners 1, 2, 3 (0 on the hull).
using TriangleRow = FixedArray<std::int32_t, 6>;

// Caller storage: adjNode and adjNext by slot (AdjacencySlots), adjLast by
// node. Slots are handed out from adjFree upward and never given back; no
// routine checks the capacities, the caller provides them.
struct Triangulation {
    ArrayView<std::int32_t> adjNode;
    ArrayView<std::int32_t> adjNext;
    ArrayView<std::int32_t> adjLast;
    std::int32_t adjFree;
};

// The orientation test and the two list primitives are defined here, where
// every step of a construction of many thousands of nodes can inline them.

// True unless (x0, y0) lies strictly right of the directed line (x1, y1) ->
// (x2, y2); evaluated in double precision, so exact for whole pixels.
inline bool IsLeftOf(float x1, float y1, float x2, float y2, float x0, float y0) {
    const double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
    return dx * (static_cast<double>(y0) - y1) >= (static_cast<double>(x0) - x1) * dy;
}

// The first slot after lastSlot whose entry equals nb (signed); lastSlot when
// nb is the last neighbour or no neighbour at all (its entry is never compared).
inline std::int32_t FindNeighbourSlot(std::int32_t lastSlot, std::int32_t nb,
                                      ArrayView<const std::int32_t> adjNode,
                                      ArrayView<const std::int32_t> adjNext) {
    for (std::int32_t s = adjNext[lastSlot]; s != lastSlot; s = adjNext[s])
        if (adjNode[s] == nb) return s;
    return lastSlot;
}

// Links a new slot holding k after slot. Inserting after a node's last slot
// makes k its first neighbour: adjLast is not touched.
inline void InsertNeighbourAfter(std::int32_t k, std::int32_t slot, ArrayView<std::int32_t> adjNode,
                                 ArrayView<std::int32_t> adjNext, std::int32_t& adjFree) {
    const std::int32_t s = adjFree++;
    adjNode[s] = k;
    adjNext[s] = adjNext[slot];
    adjNext[slot] = s;
}
