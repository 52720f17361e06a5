// Independent checks of the triangulation structure, the triangle table and
// the Delaunay property.
#include "mesh_checks.h"

#include "mesh/delaunay.h"
#include "mesh/spatial_triangulation.h"
#include "mesh/triangle_list.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <utility>

namespace {

// Works on node indices counted from 1. Each coordinate is widened to a 64-bit integer before
// subtracting, so no float rounding enters the differences or products.
std::int64_t Cross(ArrayView<const float> x, ArrayView<const float> y, std::int32_t p,
                   std::int32_t q, std::int32_t r) {
    const auto at = [](ArrayView<const float> c, std::int32_t k) {
        return static_cast<std::int64_t>(c[k]);
    };
    const std::int64_t qx = at(x, q) - at(x, p), qy = at(y, q) - at(y, p);
    const std::int64_t rx = at(x, r) - at(x, p), ry = at(y, r) - at(y, p);
    return qx * ry - rx * qy;
}

// The neighbour after `after` in a list, or 0 when it is not there or when
// the two would span the outside of a hull node.
std::int32_t EntryAfter(const std::vector<std::int32_t>& list, std::int32_t after) {
    // With the list 2, 5, -7 of a hull node, after 5 gives 7, but after 7 gives 0, because the
    // stored -7 does not equal 7. In the interior list 2, 5, 7 the last entry wraps round to 2.
    // The list must not be empty.
    for (std::size_t i = 0; i + 1 < list.size(); ++i)
        if (list[i] == after) return std::abs(list[i + 1]);
    return list.back() == after ? list.front() : 0;
}

// Compares absolute values because the last neighbour of a hull node is stored negated.
bool Contains(const std::vector<std::int32_t>& list, std::int32_t nb) {
    return std::any_of(list.begin(), list.end(),
                       [nb](std::int32_t e) { return std::abs(e) == nb; });
}

// Lists of nodes 1..n, read slot by slot; empty with a message on a broken
// cycle or a slot outside 1..adjFree - 1 or in two lists.
std::vector<std::vector<std::int32_t>> ReadLists(std::int32_t n, const Triangulation& mesh,
                                                 std::string& problem) {
    // adjFree is the first slot not in use, so slots 1 to adjFree - 1 must each belong to exactly
    // one list.
    const std::int32_t used = mesh.adjFree - 1;
    if (used < 0 || used > mesh.adjNode.Capacity()) {
        problem = "adjFree " + std::to_string(mesh.adjFree) + " outside the slots";
        return {};
    }
    // Indexed by slot, with 0 for a slot no list has claimed yet; element 0 is unused.
    std::vector<std::int32_t> owner(used + 1, 0);
    // One element more than nodes, so node k is lists[k]. A successful result is therefore never
    // empty, which lets the caller take an empty one as failure.
    std::vector<std::vector<std::int32_t>> lists(n + 1);
    for (std::int32_t k = 1; k <= n; ++k) {
        const std::int32_t last = mesh.adjLast[k];
        std::int32_t s = last;
        do {
            // Stepping before reading makes the slot after adjLast the first entry and adjLast's
            // own slot the final one. An index out of range becomes 0 and fails the next test
            // instead of being used. The loop must end, since each pass claims a slot that had no
            // owner.
            s = (s >= 1 && s <= used) ? mesh.adjNext[s] : 0;
            if (s < 1 || s > used || owner[s] != 0) {
                problem = "list of node " + std::to_string(k) + " is not a cycle of own slots";
                return {};
            }
            owner[s] = k;
            lists[k].push_back(mesh.adjNode[s]);
        } while (s != last);
    }
    if (std::count(owner.begin() + 1, owner.end(), 0) != 0) {
        problem = "a slot below adjFree belongs to no list";
        return {};
    }
    return lists;
}

bool SamePosition(MeshPoint a, MeshPoint b) {
    return a.x == b.x && a.y == b.y;
}

} // namespace

std::string Describe(const std::vector<MeshPoint>& points) {
    std::ostringstream text;
    for (const MeshPoint& p : points) text << '{' << p.x << ", " << p.y << "}, ";
    return text.str();
}

// The differences are taken in 32 bits and only the products in 64, so the coordinates of the
// points must differ by less than 2^31. For (0, 0), (4, 0), (0, 3) the result is 4 * 3 - 0 * 0 =
// 12.
std::int64_t Cross(MeshPoint a, MeshPoint b, MeshPoint c) {
    return std::int64_t{b.x - a.x} * (c.y - a.y) - std::int64_t{c.x - a.x} * (b.y - a.y);
}

TriangulationOutcome ExpectTriangulation(const std::vector<MeshPoint>& p) {
    const std::int32_t n = static_cast<std::int32_t>(p.size());
    if (n < 3) return {-1, 0};
    // Must come before the search for a third node: with two equal points every cross product is
    // 0, and the set would be reported as lying on one line.
    if (SamePosition(p[0], p[1])) return {1, 0};
    std::int32_t third = 3;
    while (third <= n && Cross(p[0], p[1], p[third - 1]) == 0) ++third;
    if (third > n) return {-2, 0};
    // k runs over the later node of a pair and j over the earlier, so the first repeat in
    // insertion order wins. For (0, 0), (1, 0), (2, 0), (0, 1), (2, 0), third is 4 and node 5
    // repeats node 3, giving status 3 with 4 complete nodes. A repeat before third leaves 0
    // complete nodes, as no triangle exists yet.
    for (std::int32_t k = 3; k <= n; ++k)
        for (std::int32_t j = 1; j < k; ++j)
            if (SamePosition(p[k - 1], p[j - 1])) return {j, k > third ? k - 1 : 0};
    return {0, n};
}

// The capacity formulas go negative for tiny sets, 6N - 12 being -6 for one node, and a negative
// number would become an enormous vector size; hence the clamp to 0. Members are initialised in
// declaration order, so nodeCount and adjNode must stay declared ahead of the members sized from
// them.
MeshStore::MeshStore(const std::vector<MeshPoint>& points)
    : nodeCount(static_cast<std::int32_t>(points.size())), nodeX(points.size()),
      nodeY(points.size()), adjNode(std::max(AdjacencySlots(nodeCount), 0)),
      adjNext(adjNode.size()), adjLast(points.size()), rows(std::max(TriangleRows(nodeCount), 0)),
      order(points.size()), sortBuffer(points.size()), orderedX(points.size()),
      orderedY(points.size()), rowOfNode(points.size()), rowOfSlot(adjNode.size()) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        nodeX[i] = static_cast<float>(points[i].x);
        nodeY[i] = static_cast<float>(points[i].y);
    }
    const int slots = static_cast<int>(adjNode.size());
    // These views hold pointers into the vectors, so none of the three may be resized afterwards.
    mesh = {{adjNode.data(), slots}, {adjNext.data(), slots}, {adjLast.data(), nodeCount}, 0};
}

std::int32_t MeshStore::Triangulate() {
    std::int32_t status = 0;
    TriangulateNodes(nodeCount, X(), Y(), mesh, swapTolerance, status);
    return status;
}

void MeshStore::SortForInsertion() {
    SortNodesForInsertion(nodeCount, X(), Y(), {order.data(), nodeCount},
                          {sortBuffer.data(), nodeCount});
}

std::int32_t MeshStore::TriangulateInSpatialOrder() {
    std::int32_t status = 0;
    // The scratch arrays are the store's own vectors, sized in the constructor, so the call needs
    // no further storage from this side. Whatever order held before is up for overwriting.
    const SpatialScratch scratch{
        {order.data(), nodeCount},     {sortBuffer.data(), nodeCount},
        {orderedX.data(), nodeCount},  {orderedY.data(), nodeCount},
        {rowOfNode.data(), nodeCount}, {rowOfSlot.data(), static_cast<int>(rowOfSlot.size())}};
    TriangulateNodesInSpatialOrder(nodeCount, X(), Y(), scratch, mesh, swapTolerance, triangleCount,
                                   Table(), status);
    return status;
}

std::int32_t MeshStore::List(std::int32_t nodes) {
    std::int32_t status = 0;
    ListTriangles(nodes, mesh, triangleCount, Table(), status);
    return status;
}

// Brute force runs on the points rearranged by the sort, so a positive status is a place in that
// order, not a node. It is translated back through order: if the sorted nodes are 3, 1, 2, status
// 1 means node 3. Zero and negative statuses name no node and pass unchanged.
std::int32_t ExpectStatusInSpatialOrder(const std::vector<MeshPoint>& points) {
    MeshStore s(points);
    s.SortForInsertion();
    std::vector<MeshPoint> along;
    for (const std::uint64_t entry : s.order) along.push_back(points[NodeOfOrderEntry(entry) - 1]);
    const std::int32_t status = ExpectTriangulation(along).status;
    return status > 0 ? NodeOfOrderEntry(s.order[status - 1]) : status;
}

testing::AssertionResult IsTheListOfTheStructure(MeshStore& s) {
    const std::int32_t count = s.triangleCount;
    // Both the count and the rows are saved first, because List writes into the same triangleCount
    // and rows that are being checked.
    const std::vector<TriangleRow> written(s.rows);
    const std::int32_t status = s.List(s.nodeCount);
    if (status != 0 || s.triangleCount != count)
        return testing::AssertionFailure() << count << " rows written, ListTriangles: status "
                                           << status << ", " << s.triangleCount << " rows";
    for (std::int32_t t = 1; t <= count; ++t)
        for (std::int32_t c = 1; c <= 6; ++c)
            if (written[t - 1][c] != s.rows[t - 1][c])
                return testing::AssertionFailure()
                       << "row " << t << " column " << c << ": " << written[t - 1][c]
                       << ", ListTriangles " << s.rows[t - 1][c];
    return testing::AssertionSuccess();
}

// The size limit only stops a chain that never returns to its last slot. Links are followed
// without a range check, so they must already be valid slot numbers, as ReadLists verifies.
std::vector<std::int32_t> NeighbourList(const Triangulation& mesh, std::int32_t k) {
    std::vector<std::int32_t> list;
    const std::int32_t last = mesh.adjLast[k];
    std::int32_t s = last;
    do {
        s = mesh.adjNext[s];
        list.push_back(mesh.adjNode[s]);
    } while (s != last && static_cast<int>(list.size()) <= mesh.adjNode.Capacity());
    return list;
}

testing::AssertionResult IsValidTriangulation(std::int32_t n, ArrayView<const float> x,
                                              ArrayView<const float> y, const Triangulation& mesh) {
    const auto fail = [](const std::string& what) { return testing::AssertionFailure() << what; };
    std::string problem;
    const auto lists = ReadLists(n, mesh, problem);
    if (lists.empty()) return fail(problem);
    std::int32_t hullNodes = 0, triangles = 0;
    std::int64_t doubledArea = 0;
    for (std::int32_t k = 1; k <= n; ++k) {
        const auto& list = lists[k];
        const std::string at = "node " + std::to_string(k) + ": ";
        const bool hull = list.back() < 0;
        // Adds 1 for a hull node, recognised by its negative last entry.
        hullNodes += hull;
        if (list.size() < 2) return fail(at + "fewer than two neighbours");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::int32_t e = list[i], nb = std::abs(e);
            if (e == 0 || nb > n || nb == k) return fail(at + "entry " + std::to_string(e));
            if (e < 0 && i + 1 != list.size()) return fail(at + "negative entry before the last");
            if (std::count_if(list.begin(), list.end(),
                              [nb](std::int32_t f) { return std::abs(f) == nb; }) != 1)
                return fail(at + "neighbour " + std::to_string(nb) + " listed twice");
            if (!Contains(lists[nb], k))
                return fail(at + "edge to " + std::to_string(nb) + " missing from its list");
            if (hull && i + 1 == list.size()) continue; // last and first span the outside
            // The modulo pairs the last neighbour of an interior node with its first, closing the
            // ring around the node.
            const std::int32_t a = nb, b = std::abs(list[(i + 1) % list.size()]);
            // Zero is accepted: three nodes on a line may form a triangle without area.
            if (Cross(x, y, k, a, b) < 0)
                return fail(at + "neighbours " + std::to_string(a) + ", " + std::to_string(b) +
                            " clockwise");
            // (k, a, b) is a triangle of a's and b's lists as well.
            if (EntryAfter(lists[a], b) != k || EntryAfter(lists[b], k) != a)
                return fail(at + "triangle with " + std::to_string(a) + ", " + std::to_string(b) +
                            " not in their lists");
            // Each triangle turns up once at each of its three corners; counting it only at the
            // smallest one counts it once.
            if (k < a && k < b) ++triangles, doubledArea += Cross(x, y, k, a, b);
        }
    }
    // An edge takes one slot in the list of each end, so the slots in use come in pairs.
    if ((mesh.adjFree - 1) % 2 != 0) return fail("odd number of slots");
    // Follows from Euler's formula. A square with one node in its middle has n = 5 and 4 hull
    // nodes, so 10 - 2 - 4 = 4 triangles.
    if (triangles != 2 * n - 2 - hullNodes)
        return fail(std::to_string(triangles) + " triangles for " + std::to_string(hullNodes) +
                    " hull nodes");
    // The hull: one counterclockwise cycle through all hull nodes, with every
    // node on the inner side of every hull edge.
    std::int32_t start = 1;
    while (lists[start].back() > 0) ++start;
    std::int32_t u = start, steps = 0;
    std::int64_t hullArea = 0;
    do {
        // The first neighbour of a hull node is the next hull node counterclockwise, and that
        // node's last entry must be the negated way back.
        const std::int32_t v = lists[u].front();
        if (lists[v].back() != -u) return fail("hull breaks at node " + std::to_string(u));
        for (std::int32_t p = 1; p <= n; ++p)
            if (Cross(x, y, u, v, p) < 0)
                return fail("node " + std::to_string(p) + " outside the hull edge " +
                            std::to_string(u) + "-" + std::to_string(v));
        // Twice the hull's area as a fan of triangles from start; the first and last terms have a
        // repeated corner and add 0.
        hullArea += Cross(x, y, start, u, v);
        u = v;
    } while (u != start && ++steps <= n);
    // steps is not raised on the pass that returns to start, so a hull of 3 nodes ends with steps
    // at 2. The limit in the loop condition ends a walk that never comes back.
    if (steps + 1 != hullNodes) return fail("hull cycle does not pass through every hull node");
    if (doubledArea != hullArea)
        return fail("triangle areas add up to " + std::to_string(doubledArea) + "/2, hull has " +
                    std::to_string(hullArea) + "/2");
    return testing::AssertionSuccess();
}

testing::AssertionResult IsValidTriangleTable(std::int32_t n, const Triangulation& mesh,
                                              ArrayView<const TriangleRow> table,
                                              std::int32_t triangleCount) {
    const auto fail = [](const std::string& what) { return testing::AssertionFailure() << what; };
    // Expected rows: by smallest corner, then by the place of the second corner
    // in that corner's list, first neighbour on.
    std::vector<std::array<std::int32_t, 3>> expected;
    // Sides are keyed with the smaller node first, so both triangles at a side find the same entry
    // whichever way they run along it.
    std::map<std::pair<std::int32_t, std::int32_t>, bool> hullSide;
    for (std::int32_t a = 1; a <= n; ++a) {
        const auto list = NeighbourList(mesh, a);
        for (std::size_t i = 0; i < list.size(); ++i) {
            // b keeps its sign while c drops it. For a = 1 with the list 2, 5, -7 the rows are (1,
            // 2, 5) and (1, 5, 7); the entry -7 marks side 1-7 as hull and then fails b > a, which
            // skips the pair spanning the outside.
            const std::int32_t b = list[i], c = std::abs(list[(i + 1) % list.size()]);
            if (b < 0) hullSide[{std::min(a, -b), std::max(a, -b)}] = true;
            if (b > a && c > a) expected.push_back({a, b, c});
        }
    }
    if (triangleCount != static_cast<std::int32_t>(expected.size()))
        return fail(std::to_string(triangleCount) + " rows, " + std::to_string(expected.size()) +
                    " triangles");
    std::map<std::pair<std::int32_t, std::int32_t>, std::vector<std::int32_t>> rowsBySide;
    for (std::int32_t t = 1; t <= triangleCount; ++t) {
        const auto& row = table[t];
        for (std::int32_t c = 1; c <= 3; ++c)
            if (row[c] != expected[t - 1][c - 1])
                return fail("row " + std::to_string(t) + " has the wrong corners");
        for (std::int32_t i = 1; i <= 3; ++i) {
            // Side i lies opposite corner i: i = 1 takes corners 2 and 3, i = 2 takes 3 and 1, i =
            // 3 takes 1 and 2. Column 3 + i holds the row across that side.
            const std::int32_t p = row[i % 3 + 1], q = row[(i + 1) % 3 + 1];
            rowsBySide[{std::min(p, q), std::max(p, q)}].push_back(t);
        }
    }
    for (std::int32_t t = 1; t <= triangleCount; ++t) {
        const auto& row = table[t];
        for (std::int32_t i = 1; i <= 3; ++i) {
            const std::int32_t p = row[i % 3 + 1], q = row[(i + 1) % 3 + 1];
            const std::pair<std::int32_t, std::int32_t> side{std::min(p, q), std::max(p, q)};
            const auto& sharing = rowsBySide[side];
            const std::string at = "row " + std::to_string(t) + " column " + std::to_string(3 + i);
            if (sharing.size() > 2) return fail(at + ": side in more than two rows");
            // The rows sharing a side include t itself, so two entries leave exactly one other
            // row, and a single entry means there is no neighbour.
            const std::int32_t other =
                sharing.size() == 2 ? (sharing[0] == t ? sharing[1] : sharing[0]) : 0;
            if (row[3 + i] != other) return fail(at + ": " + std::to_string(row[3 + i]));
            // Ties the table back to the lists: a side without a neighbouring row must be one that
            // a negative entry marked, and the reverse.
            if ((other == 0) != (hullSide.count(side) != 0))
                return fail(at + ": 0 exactly on the hull is violated");
            if (other != 0 && table[other][4] != t && table[other][5] != t && table[other][6] != t)
                return fail(at + ": row " + std::to_string(other) + " does not link back");
        }
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult IsDelaunay(const std::vector<MeshPoint>& points,
                                    ArrayView<const TriangleRow> table, std::int32_t triangleCount,
                                    std::int32_t* zeroAreaRows) {
    std::int32_t flat = 0;
    for (std::int32_t t = 1; t <= triangleCount; ++t) {
        const MeshPoint a = points[table[t][1] - 1], b = points[table[t][2] - 1],
                        c = points[table[t][3] - 1];
        // The sign matters beyond orientation, since the in-circle test below is positive inside
        // only for counterclockwise corners.
        const __int128 area = static_cast<__int128>(b.x - a.x) * (c.y - a.y) -
                              static_cast<__int128>(c.x - a.x) * (b.y - a.y);
        if (area < 0) return testing::AssertionFailure() << "row " << t << " is clockwise";
        // Corners on one line have no circumcircle, so the row is only counted and the caller
        // decides how many are acceptable.
        if (area == 0) {
            ++flat;
            continue;
        }
        for (std::size_t d = 0; d < points.size(); ++d) {
            const MeshPoint p = points[d];
            // The test multiplies four differences together. With differences of 2^16 one term can
            // already reach 2^33 * 2^33 = 2^66, beyond 64 bits.
            const __int128 ax = a.x - p.x, ay = a.y - p.y, bx = b.x - p.x, by = b.y - p.y,
                           cx = c.x - p.x, cy = c.y - p.y;
            // For a = (0, 0), b = (2, 0), c = (0, 2) and p = (1, 1) the terms are 0 + 4 + 4 = 8,
            // so p is inside. The triangle's own corners and other nodes on the circle give 0 and
            // pass, so they need no exception.
            const __int128 inCircle = (ax * ax + ay * ay) * (bx * cy - cx * by) -
                                      (bx * bx + by * by) * (ax * cy - cx * ay) +
                                      (cx * cx + cy * cy) * (ax * by - bx * ay);
            if (inCircle > 0)
                return testing::AssertionFailure()
                       << "node " << d + 1 << " inside the circumcircle of row " << t;
        }
    }
    // Written only when every row has passed; on a failure the caller's variable keeps its old
    // value.
    if (zeroAreaRows) *zeroAreaRows = flat;
    return testing::AssertionSuccess();
}
