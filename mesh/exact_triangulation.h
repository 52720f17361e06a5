// The data mode's triangulation: nodes snapped to an integer grid over their
// bounding box and triangulated by exact predicates (no tolerance), so that
// the triangles do not depend on the data's units. Separate from the window's
// TriangulateNodes, which keeps its float arithmetic and swap tolerance.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// A node on the grid: 0 <= x, y <= kGridSpan.
struct GridPoint {
    std::int32_t x;
    std::int32_t y;
};

// The grid's extent [grid steps]: the box's longer side spans between
// kGridSpan / 2 and kGridSpan steps, so a step is at most 2^-29 of it. At
// 2^30 the orientation determinant fits 64 bits and the in-circle one 128.
constexpr std::int32_t kGridSpan = 1 << 30;

// Node (x, y) of the data lies at grid point
//   (round((x - originX) * 2^exponent), round((y - originY) * 2^exponent)),
// rounded to nearest, ties to even, where (originX, originY) is the nodes'
// box's lower-left corner and exponent the largest with the box's longer
// side at most kGridSpan steps. One scale on both axes keeps circles circles;
// a power of two is exact, so scaling the data by 2^k changes exponent alone
// and no grid point.
struct GridFrame {
    double originX;
    double originY;
    int exponent;
};

// The frame of the box [minX, maxX] by [minY, maxY] (finite, min <= max).
// False, frame unchanged, when the box is a single point or its longer side
// overflows a double.
bool FitGridFrame(double minX, double minY, double maxX, double maxY, GridFrame& frame);

// (x, y) within the frame's box on the grid; a point beyond the box is
// clamped to the grid's edge. Rounds in the default rounding mode.
GridPoint SnapToGrid(const GridFrame& frame, double x, double y);

// Signs, exact for grid points: +1 when a, b, c turn counter-clockwise, -1
// clockwise, 0 on one line.
int OrientationSign(GridPoint a, GridPoint b, GridPoint c);
// +1 when d lies strictly inside the circle through a, b, c (counter-
// clockwise; clockwise reverses the sign), -1 strictly outside, 0 on it.
int InCircleSign(GridPoint a, GridPoint b, GridPoint c, GridPoint d);

enum class ExactMeshStatus {
    kBuilt,
    kFewerThanThree, // nothing written
    kAllOnOneLine,   // no three nodes span a triangle, repeated nodes or not
    kSamePosition,   // nodes first and second (first < second) share a grid point
    kCancelled,      // the calling thread's cancel flag was raised (common/cancel.h)
};

struct ExactMeshResult {
    ExactMeshStatus status;
    std::int32_t first;  // with kSamePosition, counted from 0; else -1
    std::int32_t second; // with kSamePosition, counted from 0; else -1
};

// The Delaunay triangulation of nodes (at most 2^31 - 1 of them, all on the
// grid), decided by OrientationSign and InCircleSign alone: no triangle is
// inverted or of zero area, no edge has the far corner of its neighbour
// strictly inside its triangle's circle, nodes on a straight hull side are
// joined along it. Four or more nodes on one circle are split by the
// insertion order, which depends on the grid points and their indices alone
// (not on threads, nor on the data's units), and so do the triangles' order
// and, among several repeated nodes, the pair named. triangles is replaced
// by index triples of the nodes (counted from 0), counter-clockwise; on
// failure it is emptied.
ExactMeshResult TriangulateExactly(std::span<const GridPoint> nodes,
                                   std::vector<std::array<std::int32_t, 3>>& triangles);
