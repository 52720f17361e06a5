// Incremental Delaunay construction: the triangle of the first three nodes,
// then one node at a time in index order, each followed by diagonal swaps.
#pragma once

#include "common/one_based.h"
#include "mesh/triangulation.h"

#include <cstdint>

// Builds the Delaunay triangulation of nodes 1..nodeCount from slot 1 on.
// status: 0; -1 for fewer than 3 nodes (nothing written); -2 when nodes 1, 2,
// 3 are collinear (only swapTolerance written) or a node cannot be located;
// j > 0 when a node has exactly the coordinates of node j. After a failure at
// node k the structure holds the triangulation of nodes 1..k-1.
void TriangulateNodes(std::int32_t nodeCount, ArrayView<float> nodeX, ArrayView<float> nodeY,
                      Triangulation& mesh, float& swapTolerance, std::int32_t& status);

// Appends (x, y) as node nodeCount + 1 to the Delaunay triangulation of nodes
// 1..nodeCount, locating it from startNode. status: 0 (nodeCount incremented),
// -1 for bad arguments, -2 when it cannot be located, j > 0 when it equals
// node j; nothing is changed on failure.
void InsertNode(float x, float y, std::int32_t startNode, std::int32_t& nodeCount,
                ArrayView<float> nodeX, ArrayView<float> nodeY, Triangulation& mesh,
                float swapTolerance, std::int32_t& status);
