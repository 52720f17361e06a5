// A triangulated mesh renumbered for locality: nodes along a Hilbert curve
// over the grid and triangles after their corners, so that whatever walks the
// triangles in order (the field's rasterizer) finds consecutive triangles'
// nodes close together in memory as well as in the plane.
#pragma once

#include "mesh/exact_triangulation.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// Renumbers nodes (at most 2^31 - 1, all on the grid) along a Hilbert curve
// through 2^16 by 2^16 cells of the grid, nodes of one cell in their former
// order, and sorts the triangles (each index below nodes.size()) by the
// smallest of their new corner indices, triangles with the same smallest one
// in their former order. newIndexOfNode is replaced by the permutation:
// node k is now nodes[newIndexOfNode[k]], and each triangle's indices are
// replaced by their new ones, its corners kept in their order (so the
// orientation and the first corner, from which a plane may be measured,
// stay as they were). The caller moves its own per-node arrays the same way,
// values[newIndexOfNode[k]] = former values[k]. Depends on the grid points
// and the order of nodes and triangles alone. At most 2^32 - 1 triangles.
// Time O(N + T): a radix sort of the nodes' places, a byte a pass, and a
// counting sort of the triangles. Memory beside the arrays: 16 bytes a node
// while the nodes move, then 4 a node and 12 a triangle.
void OrderMeshSpatially(std::span<GridPoint> nodes,
                        std::span<std::array<std::int32_t, 3>> triangles,
                        std::vector<std::int32_t>& newIndexOfNode);
