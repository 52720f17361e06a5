// The triangle table: one row per triangle with its corners and the rows of
// its three neighbours.
#pragma once

#include "common/one_based.h"
#include "mesh/triangulation.h"

#include <cstdint>

// Rows by smallest corner A, then in the order of A's list from its first
// neighbour. status: 0; 1 when nodeCount < 3; 2 when a side of a listed
// triangle is missing from a list. triangleCount is 0 on every failure. The
// structure must hold a complete triangulation of nodes 1..nodeCount.
void ListTriangles(std::int32_t nodeCount, const Triangulation& mesh, std::int32_t& triangleCount,
                   ArrayView<TriangleRow> table, std::int32_t& status);

// The same table, with the rows of each smallest corner found through
// firstRow, the caller's scratch of nodeCount entries, instead of a
// bisection over the rows: for tables of many thousands of rows.
void ListTriangles(std::int32_t nodeCount, const Triangulation& mesh, std::int32_t& triangleCount,
                   ArrayView<TriangleRow> table, ArrayView<std::int32_t> firstRow,
                   std::int32_t& status);
