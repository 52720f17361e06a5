// The insertion order and the spatially ordered construction: the curve's
// steps, the rounds, ties, statuses, a worked example under the nodes' own
// indices, a table independent of what the scratch held, and a large set.
#include "mesh/spatial_triangulation.h"

#include "mesh/triangle_list.h"
#include "mesh_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

std::vector<std::int32_t> SortedNodes(const std::vector<MeshPoint>& points) {
    MeshStore s(points);
    s.SortForInsertion();
    std::vector<std::int32_t> nodes;
    for (const std::uint64_t entry : s.order) nodes.push_back(NodeOfOrderEntry(entry));
    return nodes;
}

// count distinct points, their coordinates whole numbers from 0 to 4000.
std::vector<MeshPoint> DistinctRandomPoints(std::size_t count, unsigned seed) {
    std::mt19937 rng(seed);
    std::set<std::pair<std::int32_t, std::int32_t>> seen;
    std::vector<MeshPoint> points;
    while (points.size() < count) {
        const MeshPoint p{static_cast<std::int32_t>(rng() % 4001),
                          static_cast<std::int32_t>(rng() % 4001)};
        if (seen.insert({p.x, p.y}).second) points.push_back(p);
    }
    return points;
}

// Rows 1..count of the table, to compare whole.
std::vector<std::array<std::int32_t, 6>> Rows(const MeshStore& s, std::int32_t count) {
    std::vector<std::array<std::int32_t, 6>> rows;
    for (std::int32_t t = 0; t < count; ++t) rows.push_back(std::to_array(s.rows[t].elements));
    return rows;
}

// Every row of the table set to the same garbage.
void FillTable(MeshStore& s, std::int32_t garbage) {
    for (TriangleRow& row : s.rows)
        std::fill(std::begin(row.elements), std::end(row.elements), garbage);
}

} // namespace

TEST(SortNodesForInsertion, StepsFromCellToNeighbouringCell) {
    // An 8 by 8 lattice in shuffled index order, 3 apart (one round): the
    // curve visits every point once, from a corner, one lattice step at a time.
    std::vector<MeshPoint> points;
    for (std::int32_t i = 0; i < 8; ++i)
        for (std::int32_t j = 0; j < 8; ++j) points.push_back({100 + 3 * i, 50 + 3 * j});
    std::shuffle(points.begin(), points.end(), std::mt19937(8));
    const std::vector<std::int32_t> nodes = SortedNodes(points);
    ASSERT_EQ(std::set<std::int32_t>(nodes.begin(), nodes.end()).size(), 64u);
    EXPECT_EQ(points[nodes.front() - 1].x, 100);
    EXPECT_EQ(points[nodes.front() - 1].y, 50);
    for (std::size_t k = 1; k < nodes.size(); ++k) {
        const MeshPoint a = points[nodes[k - 1] - 1], b = points[nodes[k] - 1];
        EXPECT_EQ(std::abs(a.x - b.x) + std::abs(a.y - b.y), 3) << "step " << k;
    }
}

TEST(SortNodesForInsertion, RoundsGrowAndStayLocal) {
    // 20,000 random nodes: all of them once; three quarters in the last
    // round; the first round spread over all four quarters of the box; and
    // within a round, steps far shorter than between random nodes (about
    // 2,000 here).
    std::mt19937 rng(20000);
    std::vector<MeshPoint> points;
    for (std::int32_t k = 0; k < 20000; ++k)
        points.push_back(
            {static_cast<std::int32_t>(rng() % 4001), static_cast<std::int32_t>(rng() % 4001)});
    MeshStore s(points);
    s.SortForInsertion();
    std::set<std::int32_t> nodes;
    std::int32_t last = 0, steps = 0;
    std::set<std::int32_t> firstQuarters;
    double walked = 0;
    const std::uint64_t lastRound = s.order.back() >> 60;
    for (std::size_t k = 0; k < s.order.size(); ++k) {
        const std::int32_t node = NodeOfOrderEntry(s.order[k]);
        const MeshPoint p = points[node - 1];
        nodes.insert(node);
        last += (s.order[k] >> 60) == lastRound;
        if ((s.order[k] >> 60) == 0) firstQuarters.insert((p.x > 2000) + 2 * (p.y > 2000));
        if (k > 0 && (s.order[k] >> 60) == (s.order[k - 1] >> 60)) {
            const MeshPoint q = points[NodeOfOrderEntry(s.order[k - 1]) - 1];
            walked += std::hypot(p.x - q.x, p.y - q.y);
            ++steps;
        }
    }
    EXPECT_EQ(nodes.size(), 20000u);
    EXPECT_NEAR(last, 15000, 300);
    EXPECT_EQ(firstQuarters.size(), 4u);
    EXPECT_LT(walked / steps, 100);
}

TEST(SortNodesForInsertion, EqualNodesFollowInIndexOrder) {
    EXPECT_EQ(SortedNodes({{7, 7}, {7, 7}, {7, 7}}), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(SortedNodes({{40, 0}, {0, 0}, {40, 0}, {0, 0}}),
              (std::vector<std::int32_t>{2, 4, 1, 3}));
}

TEST(TriangulateNodesInSpatialOrder, RefusalsLeaveTheStructureAndTheTableUnwritten) {
    struct Case {
        std::vector<MeshPoint> nodes;
        std::int32_t status;
    } cases[] = {
        {{{0, 0}, {10, 0}}, -1},
        {{{30, 30}, {0, 0}, {20, 20}, {10, 10}, {40, 40}}, -2},
        // Nodes 2 and 4 are the first two along the curve: no line to start from.
        {{{9, 9}, {0, 0}, {5, 0}, {0, 0}}, 2},
    };
    for (const Case& c : cases) {
        MeshStore s(c.nodes);
        std::fill(s.adjNode.begin(), s.adjNode.end(), 55);
        s.mesh.adjFree = 99;
        s.triangleCount = 99;
        if (!s.rows.empty()) s.rows[0][1] = 42;
        EXPECT_EQ(s.TriangulateInSpatialOrder(), c.status) << c.nodes.size();
        EXPECT_EQ(s.mesh.adjFree, 99);
        EXPECT_EQ(s.adjNode, std::vector<std::int32_t>(s.adjNode.size(), 55));
        EXPECT_EQ(s.triangleCount, 0);
        if (!s.rows.empty()) {
            EXPECT_EQ(s.rows[0][1], 42);
        }
    }
}

TEST(TriangulateNodesInSpatialOrder, ReportsTheSmallerIndexOfARepeatedNode) {
    // Node 5 repeats node 2, away from the start of the curve.
    MeshStore s({{0, 0}, {50, 40}, {100, 0}, {50, 100}, {50, 40}, {20, 80}});
    EXPECT_EQ(s.TriangulateInSpatialOrder(), 2);
}

// A repeat that the order reaches after the first triangle: the structure has
// been built that far, and still no row is counted or written.
TEST(TriangulateNodesInSpatialOrder, ARepeatPastTheFirstTriangleLeavesTheTableUnwritten) {
    std::vector<MeshPoint> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}, {10, 10}};
    std::vector<MeshPoint> scattered = DistinctRandomPoints(3000, 3000);
    scattered.push_back(scattered[1233]);
    for (const std::vector<MeshPoint>* points : {&square, &scattered}) {
        SCOPED_TRACE(points->size());
        MeshStore s(*points);
        FillTable(s, 42);
        const auto rowCount = static_cast<std::int32_t>(s.rows.size());
        const auto before = Rows(s, rowCount);
        s.triangleCount = 99;
        EXPECT_EQ(s.TriangulateInSpatialOrder(), ExpectStatusInSpatialOrder(*points));
        ASSERT_GT(s.mesh.adjFree, 1) << "the first triangle was built";
        EXPECT_EQ(s.triangleCount, 0);
        EXPECT_EQ(Rows(s, rowCount), before);
    }
}

// The scratch and the table hold garbage, as when reused from a larger set:
// the same table as over zeroed storage, a hull side's neighbour 0 included.
TEST(TriangulateNodesInSpatialOrder, WritesTheSameTableOverGarbage) {
    const std::vector<MeshPoint> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}};
    const std::vector<MeshPoint> scattered = DistinctRandomPoints(3000, 17);
    for (const std::vector<MeshPoint>* points : {&square, &scattered}) {
        SCOPED_TRACE(points->size());
        MeshStore clean(*points);
        ASSERT_EQ(clean.TriangulateInSpatialOrder(), 0);
        MeshStore reused(*points);
        constexpr std::int32_t kGarbage = 0x5a5a5a5a;
        std::fill(reused.order.begin(), reused.order.end(), 0x5a5a5a5a5a5a5a5aull);
        std::fill(reused.sortBuffer.begin(), reused.sortBuffer.end(), 0x5a5a5a5a5a5a5a5aull);
        std::fill(reused.orderedX.begin(), reused.orderedX.end(), -1e30f);
        std::fill(reused.orderedY.begin(), reused.orderedY.end(), -1e30f);
        std::fill(reused.rowOfNode.begin(), reused.rowOfNode.end(), kGarbage);
        std::fill(reused.rowOfSlot.begin(), reused.rowOfSlot.end(), kGarbage);
        FillTable(reused, kGarbage);
        ASSERT_EQ(reused.TriangulateInSpatialOrder(), 0);
        ASSERT_EQ(reused.triangleCount, clean.triangleCount);
        EXPECT_EQ(Rows(reused, reused.triangleCount), Rows(clean, clean.triangleCount));
    }
}

TEST(TriangulateNodesInSpatialOrder, ListsTheDesignsRowsUnderTheNodesOwnIndices) {
    // The square with its centre: the same rows as in index order.
    const std::vector<std::array<std::int32_t, 6>> rows{
        {1, 2, 5, 3, 2, 0}, {1, 5, 4, 4, 0, 1}, {2, 3, 5, 4, 1, 0}, {3, 4, 5, 2, 3, 0}};
    MeshStore s({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}});
    ASSERT_EQ(s.TriangulateInSpatialOrder(), 0);
    ASSERT_EQ(s.triangleCount, 4);
    for (std::int32_t t = 1; t <= 4; ++t)
        for (std::int32_t c = 1; c <= 6; ++c) EXPECT_EQ(s.Table()[t][c], rows[t - 1][c - 1]);
}

TEST(TriangulateNodesInSpatialOrder, HundredThousandPointsInTheCapacitiesTheyNeed) {
    MeshStore s(DistinctRandomPoints(100000, 100000));
    ASSERT_EQ(s.TriangulateInSpatialOrder(), 0);
    EXPECT_TRUE(IsValidTriangulation(s.nodeCount, s.X(), s.Y(), s.mesh));
    EXPECT_TRUE(IsValidTriangleTable(s.nodeCount, s.mesh, s.Table(), s.triangleCount));
    EXPECT_TRUE(IsTheListOfTheStructure(s));
}
