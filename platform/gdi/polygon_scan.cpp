// Edge walking for the polygon scan: exact crossings of every row, in integers.
#include "platform/gdi/polygon_scan.h"

#include <algorithm>
#include <limits>

// Turns each sloping or vertical edge to point down, keeping its direction in winding, and starts
// its walk at the first wanted row it can cross; CrossPolygonRow then only steps the walks.
void StartPolygonScan(PolygonScan& scan, const POINT* points, int count, std::int64_t firstRow) {
    scan.edges.clear();
    scan.activeCount = 0;
    scan.nextEdge = 0;
    scan.crossingCount = 0;
    // With no edge kept these stay crossed over, so ScanPolygon's range of rows comes out empty.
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
        // An edge beginning above firstRow starts part way down: from (0, 0) to (3, 10) with
        // firstRow 4, the walk starts at 12 / 10, whose ceiling is 2.
        std::int64_t start = std::max<std::int64_t>(firstRow, a.y);
        scan.edges.push_back({a.x, a.y, b.y, winding,
                              StartRationalWalk<std::int64_t>(Int128{start - a.y} * dx, dx, dy)});
        scan.yTop = std::min<std::int64_t>(scan.yTop, a.y);
        scan.yBottom = std::max<std::int64_t>(scan.yBottom, b.y);
    }
    std::sort(scan.edges.begin(), scan.edges.end(),
              [](const ScanEdge& a, const ScanEdge& b) { return a.yTop < b.yTop; });
    scan.active.resize(scan.edges.size());
    scan.crossings.resize(scan.edges.size());
}

void CrossPolygonRow(PolygonScan& scan, std::int64_t y) {
    ScanEdge* edges = scan.edges.data();
    int* active = scan.active.data();
    ScanCrossing* crossings = scan.crossings.data();
    int activeCount = scan.activeCount;
    std::size_t next = scan.nextEdge;
    // The sort by yTop lets this stop at the first edge below y; edges already ended are passed
    // without becoming active.
    for (; next < scan.edges.size() && edges[next].yTop <= y; ++next)
        if (edges[next].yBottom > y) active[activeCount++] = static_cast<int>(next);
    int count = 0;
    for (int k = 0; k < activeCount;) {
        ScanEdge& edge = edges[active[k]];
        if (y >= edge.yBottom) {
            // The last active edge fills the gap, and k stays put so that it is examined too;
            // crossings are sorted afterwards.
            active[k] = active[--activeCount];
            continue;
        }
        crossings[count++] = {edge.xTop + CeilOfWalk(edge.walk), edge.winding};
        // The walk now stands at row y + 1, so crossing a row twice or skipping one would shift
        // the later crossings.
        StepRationalWalk(edge.walk);
        ++k;
    }
    // Insertion sort: a row crosses few edges. Crossings with equal ceilings
    // bound an empty span, so their order does not matter.
    for (int k = 1; k < count; ++k) {
        ScanCrossing crossing = crossings[k];
        int j = k;
        for (; j > 0 && crossings[j - 1].x > crossing.x; --j) crossings[j] = crossings[j - 1];
        crossings[j] = crossing;
    }
    scan.activeCount = activeCount;
    scan.nextEdge = next;
    scan.crossingCount = count;
}

// Counts the changes between rising and falling y around the closed outline, horizontal edges left
// out. Rows 0, 5, 10 give one turn and another on closing, so a top; rows 0, 10, 5, 10 give four,
// so -1.
int FindMonotoneTop(const POINT* points, int count) {
    int top = 0, turns = 0, firstSign = 0, lastSign = 0;
    for (int k = 0; k < count; ++k) {
        if (points[k].y < points[top].y) top = k;
        LONG from = points[k].y, to = points[k + 1 < count ? k + 1 : 0].y;
        int sign = (to > from) - (to < from);
        if (sign == 0) continue;
        if (lastSign == 0)
            firstSign = sign;
        else if (sign != lastSign)
            ++turns;
        lastSign = sign;
    }
    if (lastSign != firstSign) ++turns;
    return turns == 2 ? top : -1;
}

// Below the top, the edges of a side never rise before the bottom row, and
// horizontal ones cross no row.
void ReachChainRow(ChainWalker& walker, const POINT* points, int count, std::int64_t y) {
    // The step is 1 or count - 1, so a wrap needs one subtraction, not a division.
    auto next = [&](int vertex) {
        vertex += walker.step;
        return vertex >= count ? vertex - count : vertex;
    };
    POINT a, b;
    // This ends only if some vertex lies below row y, so y must be above the bottom row.
    do {
        walker.vertex = next(walker.vertex);
        a = points[walker.vertex];
        b = points[next(walker.vertex)];
        walker.yBottom = b.y;
    } while (b.y <= y);
    std::int64_t dx = std::int64_t{b.x} - a.x;
    walker.xTop = a.x;
    walker.walk = CeilingWalkOf(
        StartRationalWalk<std::int64_t>(Int128{y - a.y} * dx, dx, std::int64_t{b.y} - a.y));
}

ChainWalker StartChainWalker(const POINT* points, int count, int top, int step, std::int64_t y) {
    ChainWalker walker;
    // One step back, since ReachChainRow advances before it looks: with count 5, top 0 and step 4
    // this is vertex 1, and 1 + 4 - 5 is the top.
    walker.vertex = top >= step ? top - step : top - step + count;
    walker.step = step;
    ReachChainRow(walker, points, count, y);
    return walker;
}

// Only the largest y is searched for: top must already be a vertex of smallest y.
MonotoneRows FindMonotoneRows(const POINT* points, int count, int top) {
    std::int64_t bottom = points[top].y;
    for (int k = 0; k < count; ++k) bottom = std::max<std::int64_t>(bottom, points[k].y);
    return {points[top].y, bottom};
}
