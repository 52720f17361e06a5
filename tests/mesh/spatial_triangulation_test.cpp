// The insertion order and the spatially ordered construction: the curve's
// steps, the rounds, ties, statuses, a worked example under the nodes' own
// indices, and a large set.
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
    std::mt19937 rng(100000);
    std::set<std::pair<std::int32_t, std::int32_t>> seen;
    std::vector<MeshPoint> points;
    while (points.size() < 100000) {
        const MeshPoint p{static_cast<std::int32_t>(rng() % 4001),
                          static_cast<std::int32_t>(rng() % 4001)};
        if (seen.insert({p.x, p.y}).second) points.push_back(p);
    }
    MeshStore s(points);
    ASSERT_EQ(s.TriangulateInSpatialOrder(), 0);
    EXPECT_TRUE(IsValidTriangulation(s.nodeCount, s.X(), s.Y(), s.mesh));
    EXPECT_TRUE(IsValidTriangleTable(s.nodeCount, s.mesh, s.Table(), s.triangleCount));
    EXPECT_TRUE(IsTheListOfTheStructure(s));
}
