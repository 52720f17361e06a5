// Scan conversion of a closed polygon into the horizontal spans that the
// Polygon fill, polygon regions and the triangle gradient cover.
#pragma once

#include "platform/gdi/exact_arithmetic.h"
#include "platform/win32.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// An edge with yTop < yBottom, crossed by rows yTop <= y < yBottom.
struct ScanEdge {
    std::int64_t xTop;
    std::int64_t yTop;
    std::int64_t yBottom;
    int winding;
    // floor((y - yTop) * dx / dy) for the row last crossed.
    RationalWalk<std::int64_t> walk;
};

struct ScanCrossing {
    std::int64_t x;
    int winding;
};

// Edges sorted by yTop; those before nextEdge have been reached, and the
// first activeCount entries of active name those still crossed. The arrays
// have room for every edge, so that a row never allocates.
struct PolygonScan {
    std::vector<ScanEdge> edges;
    std::vector<int> active;
    int activeCount;
    std::size_t nextEdge;
    std::vector<ScanCrossing> crossings;
    int crossingCount;
    std::int64_t yTop;
    std::int64_t yBottom;
};

// Horizontal edges are dropped: they cross no row.
void StartPolygonScan(PolygonScan& scan, const POINT* points, int count, std::int64_t firstRow);

// The sorted ceilings of the crossings of row y, in the first crossingCount
// crossings; rows must come one by one from firstRow on.
void CrossPolygonRow(PolygonScan& scan, std::int64_t y);

// One side of a y-monotone polygon: the edges met walking the points from a top
// vertex in one direction, the current one from (xTop, yTop) down to yBottom.
struct ChainWalker {
    int vertex;
    int step;
    std::int64_t xTop;
    std::int64_t yBottom;
    CeilingWalk<std::int64_t> walk;
};

// The index of a top vertex when the polygon is y-monotone (its y rises and
// falls once around the points), else -1. Each row of a monotone polygon
// crosses exactly one edge of either side, so its span lies between the two
// crossings by either fill mode, and no crossings need sorting.
int FindMonotoneTop(const POINT* points, int count);

// Moves the walker down to the edge crossed by row y, its walk started there.
void ReachChainRow(ChainWalker& walker, const POINT* points, int count, std::int64_t y);

// The side that leaves the top vertex in the given step, at row y below it.
ChainWalker StartChainWalker(const POINT* points, int count, int top, int step, std::int64_t y);

// The two sides of a monotone polygon, both at the same row.
struct MonotoneSides {
    ChainWalker walkers[2];
};

// Both sides leaving the top vertex, at row y in [top row, bottom row).
inline MonotoneSides StartMonotoneSides(const POINT* points, int count, int top, std::int64_t y) {
    return {{StartChainWalker(points, count, top, 1, y),
             StartChainWalker(points, count, top, count - 1, y)}};
}

// Row y's span [left, right) of a monotone polygon whose sides stand at row y,
// empty when left >= right; the sides then stand at row y + 1.
inline void CrossMonotoneRow(MonotoneSides& sides, const POINT* points, int count, std::int64_t y,
                             std::int64_t& left, std::int64_t& right) {
    std::int64_t x[2];
    for (int side = 0; side < 2; ++side) {
        ChainWalker& walker = sides.walkers[side];
        if (y >= walker.yBottom) ReachChainRow(walker, points, count, y);
        x[side] = walker.xTop + walker.walk.ceiling;
        StepCeilingWalk(walker.walk);
    }
    left = std::min(x[0], x[1]);
    right = std::max(x[0], x[1]);
}

// Calls emit(y, left, right) for each row y in [first, end) within [top
// vertex's row, bottom row) with the span CrossMonotoneRow gives. Rows come in
// stretches where both sides stay on one edge, walked without a look at the
// edges' ends.
template <typename EmitRow>
void WalkMonotoneRows(const POINT* points, int count, int top, std::int64_t first, std::int64_t end,
                      EmitRow&& emit) {
    if (first >= end) return;
    MonotoneSides sides = StartMonotoneSides(points, count, top, first);
    ChainWalker& one = sides.walkers[0];
    ChainWalker& other = sides.walkers[1];
    for (std::int64_t y = first; y < end;) {
        if (y >= one.yBottom) ReachChainRow(one, points, count, y);
        if (y >= other.yBottom) ReachChainRow(other, points, count, y);
        const std::int64_t stop = std::min({one.yBottom, other.yBottom, end});
        CeilingWalk<std::int64_t> oneWalk = one.walk, otherWalk = other.walk;
        for (; y < stop; ++y) {
            const std::int64_t x0 = one.xTop + oneWalk.ceiling;
            const std::int64_t x1 = other.xTop + otherWalk.ceiling;
            StepCeilingWalk(oneWalk);
            StepCeilingWalk(otherWalk);
            emit(y, std::min(x0, x1), std::max(x0, x1));
        }
        one.walk = oneWalk;
        other.walk = otherWalk;
    }
}

// The rows [top vertex's, lowest vertex's) that a monotone polygon can cover.
struct MonotoneRows {
    std::int64_t first;
    std::int64_t end;
};

MonotoneRows FindMonotoneRows(const POINT* points, int count, int top);

// For each row y in [firstRow, endRow), calls emit(y, x0, x1) for the spans
// inside the polygon by the fill mode. On each row the edges with
// yTop <= y < yBottom are crossed and x runs over [ceil(xl), ceil(xr)) between
// paired crossings, so top and left edges are in and bottom and right edges out.
template <typename EmitSpan>
void ScanPolygon(const POINT* points, int count, int mode, std::int64_t firstRow,
                 std::int64_t endRow, EmitSpan&& emit) {
    if (int top = FindMonotoneTop(points, count); top >= 0) {
        const MonotoneRows rows = FindMonotoneRows(points, count, top);
        WalkMonotoneRows(points, count, top, std::max(firstRow, rows.first),
                         std::min(endRow, rows.end),
                         [&](std::int64_t y, std::int64_t left, std::int64_t right) {
                             if (left < right) emit(y, left, right);
                         });
        return;
    }
    PolygonScan scan;
    StartPolygonScan(scan, points, count, firstRow);
    firstRow = std::max(firstRow, scan.yTop);
    endRow = std::min(endRow, scan.yBottom);
    for (std::int64_t y = firstRow; y < endRow; ++y) {
        CrossPolygonRow(scan, y);
        int winding = 0;
        for (int k = 0; k + 1 < scan.crossingCount; ++k) {
            winding += scan.crossings[k].winding;
            bool inside = mode == WINDING ? winding != 0 : (k % 2) == 0;
            if (inside && scan.crossings[k].x < scan.crossings[k + 1].x)
                emit(y, scan.crossings[k].x, scan.crossings[k + 1].x);
        }
    }
}
