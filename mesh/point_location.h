// Point location: where a point lies relative to the triangulation.
#pragma once

#include "common/one_based.h"
#include "mesh/triangulation.h"

#include <cstdint>

// i3 != 0: the point is inside or on the counterclockwise triangle (i1, i2, i3).
// i3 = 0, i1 != 0: it is outside the hull and sees the hull chain from i2
// (first, counterclockwise) to i1 (last). All zero: every node is collinear
// with it.
struct PointLocation {
    std::int32_t i1;
    std::int32_t i2;
    std::int32_t i3;
};

// The walk starts at startNode (node 1 when startNode < 1) and follows the
// segment towards (px, py) through neighbouring triangles. Nothing is changed.
PointLocation LocatePoint(std::int32_t startNode, float px, float py, ArrayView<const float> nodeX,
                          ArrayView<const float> nodeY, const Triangulation& mesh);
