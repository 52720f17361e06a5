// Joining a new node to the triangulation: inside a triangle, or outside the
// hull to the chain of hull nodes it sees. Neither restores the Delaunay
// property; the swap loop of InsertNode does.
#pragma once

#include "mesh/triangulation.h"

#include <cstdint>

// Joins k to the corners of the counterclockwise triangle (i1, i2, i3) that
// contains it; six slots. On an edge of the triangle this leaves a triangle
// of zero area.
void InsertInsideTriangle(std::int32_t k, std::int32_t i1, std::int32_t i2, std::int32_t i3,
                          Triangulation& mesh);

// Joins k, outside the hull, to the visible hull chain from i2 (first,
// counterclockwise) to i1 (last); 2(m + 1) slots for m visible edges. The new
// hull runs i2 -> k -> i1.
void InsertOutsideHull(std::int32_t k, std::int32_t i1, std::int32_t i2, Triangulation& mesh);
