// Incremental Delaunay construction: the triangle of nodes 1, 2 and the first
// later node off their line, then the others one at a time, each followed by
// diagonal swaps.
#pragma once

#include "common/one_based.h"
#include "mesh/triangulation.h"

#include <cstdint>

// Builds the Delaunay triangulation of nodes 1..nodeCount from slot 1 on. It
// starts from nodes 1, 2 and m, the first later node off the line through 1
// and 2 (FindThirdStartNode), then inserts nodes 3..m-1 and m+1..nodeCount in
// index order, so when node 3 is off that line the order is plain index order.
// status: 0; -1 for fewer than 3 nodes (nothing written); 1 when node 2 has
// the coordinates of node 1 and -2 when all nodes lie on one line (in both
// only swapTolerance written); -2 as well when a node cannot be located;
// j > 0 when a node k has exactly the coordinates of node j < k. After a
// failure at node k the structure holds the triangulation of the nodes
// inserted before k.
void TriangulateNodes(std::int32_t nodeCount, ArrayView<float> nodeX, ArrayView<float> nodeY,
                      Triangulation& mesh, float& swapTolerance, std::int32_t& status);

// The first node after nodes 1 and 2 that lies off the line through them;
// 0 when there is none (all nodes on one line, or nodes 1 and 2 equal).
std::int32_t FindThirdStartNode(std::int32_t nodeCount, ArrayView<const float> nodeX,
                                ArrayView<const float> nodeY);

// Writes the triangle of nodes a, b and c, c off the line through a and b, as
// the whole structure: slots 1-2 for a, 3-4 for b, 5-6 for c, each node's
// next corner counterclockwise first and the previous one negated; adjFree 7.
void StartTriangulation(std::int32_t a, std::int32_t b, std::int32_t c,
                        ArrayView<const float> nodeX, ArrayView<const float> nodeY,
                        Triangulation& mesh);

// Appends (x, y) as node nodeCount + 1 to the Delaunay triangulation of nodes
// 1..nodeCount, locating it from startNode. status: 0 (nodeCount incremented),
// -1 for bad arguments, -2 when it cannot be located, j > 0 when it equals
// node j; nothing is changed on failure.
void InsertNode(float x, float y, std::int32_t startNode, std::int32_t& nodeCount,
                ArrayView<float> nodeX, ArrayView<float> nodeY, Triangulation& mesh,
                float swapTolerance, std::int32_t& status);

// Joins (x, y) as node k, which the structure does not hold yet, to the
// Delaunay triangulation that it holds, locating it from startNode (a node of
// the structure), and stores (x, y) as node k's position. status: 0, -2 when
// it cannot be located, j > 0 when it equals node j; nothing is changed on
// failure.
void JoinNode(std::int32_t k, float x, float y, std::int32_t startNode, ArrayView<float> nodeX,
              ArrayView<float> nodeY, Triangulation& mesh, float swapTolerance,
              std::int32_t& status);
