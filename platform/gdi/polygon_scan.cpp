// Edge walking for the polygon scan: exact crossings of every row, in integers.
#include "platform/gdi/polygon_scan.h"

#include <algorithm>
#include <limits>

void StartPolygonScan(PolygonScan& scan, const POINT* points, int count, std::int64_t firstRow) {
    scan.edges.clear();
    scan.yTop = std::numeric_limits<std::int64_t>::max();
    scan.yBottom = std::numeric_limits<std::int64_t>::min();
    for (int k = 0; k < count; ++k) {
        POINT a = points[k];
        POINT b = points[(k + 1) % count];
        if (a.y == b.y) continue;
        int winding = 1;
        if (a.y > b.y) {
            std::swap(a, b);
            winding = -1;
        }
        std::int64_t dy = std::int64_t{b.y} - a.y;
        std::int64_t dx = std::int64_t{b.x} - a.x;
        std::int64_t start = std::max<std::int64_t>(firstRow, a.y);
        scan.edges.push_back({a.x, a.y, b.y, winding,
                              StartRationalWalk<std::int64_t>(Int128{start - a.y} * dx, dx, dy)});
        scan.yTop = std::min<std::int64_t>(scan.yTop, a.y);
        scan.yBottom = std::max<std::int64_t>(scan.yBottom, b.y);
    }
}

void CrossPolygonRow(PolygonScan& scan, std::int64_t y) {
    scan.crossings.clear();
    for (ScanEdge& edge : scan.edges) {
        if (y < edge.yTop || y >= edge.yBottom) continue;
        scan.crossings.push_back({edge.xTop + CeilOfWalk(edge.walk), edge.winding});
        StepRationalWalk(edge.walk);
    }
    // Insertion sort: a row crosses few edges. Crossings with equal ceilings
    // bound an empty span, so their order does not matter.
    for (std::size_t k = 1; k < scan.crossings.size(); ++k) {
        ScanCrossing crossing = scan.crossings[k];
        std::size_t j = k;
        for (; j > 0 && scan.crossings[j - 1].x > crossing.x; --j)
            scan.crossings[j] = scan.crossings[j - 1];
        scan.crossings[j] = crossing;
    }
}
