// The adjacency-list triangulation: per node a circular list of neighbours,
// counterclockwise (positive cross product in client pixels, y downward), the
// last neighbour of a hull node stored negated.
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
