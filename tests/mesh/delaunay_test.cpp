// The construction's worked examples, statuses and the swap test.
#include "mesh/delaunay.h"

#include "mesh/diagonal_swap.h"
#include "mesh/triangle_list.h"
#include "mesh_checks.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using List = std::vector<std::int32_t>;

std::vector<std::int32_t> Slots(const std::vector<std::int32_t>& a, std::size_t n) {
    return {a.begin(), a.begin() + static_cast<std::ptrdiff_t>(n)};
}

void ExpectValid(MeshStore& s, std::int32_t nodes) {
    EXPECT_TRUE(IsValidTriangulation(nodes, s.X(), s.Y(), s.mesh));
    ASSERT_EQ(s.List(nodes), 0);
    EXPECT_TRUE(IsValidTriangleTable(nodes, s.mesh, s.Table(), s.triangleCount));
}

} // namespace

TEST(TriangulateNodes, RefusesFewerThanThreeNodesWritingNothing) {
    MeshStore s({{0, 0}, {10, 0}});
    s.swapTolerance = 7;
    s.mesh.adjFree = 99;
    EXPECT_EQ(s.Triangulate(), -1);
    EXPECT_EQ(s.swapTolerance, 7);
    EXPECT_EQ(s.mesh.adjFree, 99);
}

TEST(TriangulateNodes, RefusesOnlyNodesAllOnOneLineOrNode2OnNode1) {
    struct Case {
        std::vector<MeshPoint> nodes;
        std::int32_t status;
    } cases[] = {
        {{{10, 10}, {20, 20}, {30, 30}}, -2},
        {{{10, 10}, {20, 20}, {30, 30}, {0, 0}, {15, 15}, {40, 40}}, -2},
        {{{10, 10}, {20, 20}, {20, 20}, {10, 10}}, -2}, // repeats on the line too
        {{{10, 10}, {10, 10}, {20, 20}}, 1},
        {{{10, 10}, {10, 10}, {0, 50}, {5, 0}}, 1}, // node 2 spans no line with node 1
    };
    for (const Case& c : cases) {
        MeshStore s(c.nodes);
        std::fill(s.adjNode.begin(), s.adjNode.end(), 55);
        s.mesh.adjFree = 99;
        EXPECT_EQ(s.Triangulate(), c.status) << Describe(c.nodes);
        EXPECT_EQ(s.swapTolerance, 1.1920928955078125e-06f);
        EXPECT_EQ(s.mesh.adjFree, 99);
        EXPECT_EQ(s.adjNode, std::vector<std::int32_t>(s.adjNode.size(), 55));
    }
}

TEST(TriangulateNodes, NodesOnTheLineOfNodes1And2FollowTheFirstNodeOffIt) {
    // Nodes 3..m-1 lie on the line 1-2: between the two, beyond either end.
    const std::vector<MeshPoint> sets[] = {
        {{0, 0}, {40, 0}, {20, 0}, {10, 30}},
        {{50, 100}, {150, 100}, {250, 100}, {150, 250}, {300, 300}},
        {{100, 100}, {200, 100}, {50, 100}, {150, 200}, {150, 20}},
        {{100, 100},
         {200, 100},
         {150, 100},
         {300, 100},
         {0, 100},
         {120, 100},
         {150, 250},
         {150, 20},
         {160, 100}},
        {{10, 10}, {10, 50}, {10, 30}, {10, 90}, {60, 40}, {-20, 70}},
    };
    for (const auto& nodes : sets) {
        SCOPED_TRACE(Describe(nodes));
        MeshStore s(nodes);
        ASSERT_EQ(s.Triangulate(), 0);
        ExpectValid(s, s.nodeCount);
        EXPECT_TRUE(IsDelaunay(nodes, s.Table(), s.triangleCount));

        // The same steps as the design's plain index order over the nodes
        // renumbered 1, 2, m, 3, ..., m - 1, m + 1, ...: equal slots, with
        // the entries mapped back to the original numbers.
        std::int32_t m = 3;
        while (Cross(nodes[0], nodes[1], nodes[m - 1]) == 0) ++m;
        std::vector<std::int32_t> original{0, 1, 2, m};
        for (std::int32_t k = 3; k <= s.nodeCount; ++k)
            if (k != m) original.push_back(k);
        std::vector<MeshPoint> renumbered;
        for (std::size_t i = 1; i < original.size(); ++i)
            renumbered.push_back(nodes[original[i] - 1]);
        MeshStore plain(renumbered);
        ASSERT_EQ(plain.Triangulate(), 0);
        ASSERT_EQ(s.mesh.adjFree, plain.mesh.adjFree);
        for (std::int32_t slot = 1; slot < s.mesh.adjFree; ++slot) {
            const std::int32_t e = plain.mesh.adjNode[slot];
            EXPECT_EQ(s.mesh.adjNode[slot], e < 0 ? -original[-e] : original[e]) << slot;
            EXPECT_EQ(s.mesh.adjNext[slot], plain.mesh.adjNext[slot]) << slot;
        }
        for (std::int32_t i = 1; i <= s.nodeCount; ++i)
            EXPECT_EQ(s.mesh.adjLast[original[i]], plain.mesh.adjLast[i]) << i;
    }
}

TEST(TriangulateNodes, RepeatsAmongNodesOnTheLineOfNodes1And2) {
    // Node 3 repeats node 1 before the first triangle's third node: the
    // structure holds the triangle 1, 2, 4.
    MeshStore early({{0, 0}, {40, 0}, {0, 0}, {10, 30}});
    EXPECT_EQ(early.Triangulate(), 1);
    EXPECT_EQ(early.mesh.adjFree, 7);
    EXPECT_EQ(NeighbourList(early.mesh, 1), (List{2, -4}));
    EXPECT_EQ(NeighbourList(early.mesh, 4), (List{1, -2}));

    // Node 4 repeats node 3, which joined the triangle 1, 2, 5 on its edge 1-2.
    MeshStore skipped({{0, 0}, {40, 0}, {20, 0}, {20, 0}, {10, 30}});
    EXPECT_EQ(skipped.Triangulate(), 3);
    EXPECT_EQ(skipped.mesh.adjFree, 13);
    EXPECT_EQ(NeighbourList(skipped.mesh, 3), (List{1, 2, 5}));

    // Repeats after the first triangle leave the triangulation of the nodes
    // before them.
    struct Case {
        std::vector<MeshPoint> nodes;
        std::int32_t status;
    } later[] = {
        {{{0, 0}, {40, 0}, {20, 0}, {10, 30}, {20, 0}}, 3},
        {{{0, 0}, {40, 0}, {60, 0}, {10, 30}, {40, 0}}, 2},
        {{{0, 0}, {40, 0}, {60, 0}, {10, 30}, {5, 5}, {60, 0}}, 3},
    };
    for (const Case& c : later) {
        MeshStore s(c.nodes);
        EXPECT_EQ(s.Triangulate(), c.status) << Describe(c.nodes);
        ExpectValid(s, s.nodeCount - 1);
    }
}

TEST(TriangulateNodes, FirstTriangleInBothOrientations) {
    struct Case {
        std::vector<MeshPoint> nodes;
        std::vector<std::int32_t> adjNode;
    } cases[] = {
        {{{0, 0}, {10, 0}, {0, 10}}, {2, -3, 3, -1, 1, -2}}, // 3 left of 1->2
        {{{0, 0}, {0, 10}, {10, 0}}, {3, -2, 1, -3, 2, -1}}, // 3 right of 1->2
    };
    for (const Case& c : cases) {
        MeshStore s(c.nodes);
        EXPECT_EQ(s.Triangulate(), 0);
        EXPECT_EQ(s.adjNode, c.adjNode);
        EXPECT_EQ(s.adjNext, (List{2, 1, 4, 3, 6, 5}));
        EXPECT_EQ(s.adjLast, (List{2, 4, 6}));
        EXPECT_EQ(s.mesh.adjFree, 7);
        EXPECT_EQ(s.swapTolerance, 1.1920928955078125e-06f);
    }
}

TEST(TriangulateNodes, CocircularSquareKeepsItsDiagonal) {
    MeshStore s({{0, 0}, {10, 0}, {0, 10}, {10, 10}});
    ASSERT_EQ(s.Triangulate(), 0);
    EXPECT_EQ(NeighbourList(s.mesh, 1), (List{2, -3}));
    EXPECT_EQ(NeighbourList(s.mesh, 2), (List{4, 3, -1}));
    EXPECT_EQ(NeighbourList(s.mesh, 3), (List{1, 2, -4}));
    EXPECT_EQ(NeighbourList(s.mesh, 4), (List{3, -2}));
    EXPECT_EQ(s.mesh.adjFree, 11);
    ExpectValid(s, 4);
}

TEST(TriangulateNodes, InsideThenOutsideWithASwap) {
    MeshStore inside({{0, 0}, {100, 0}, {50, 100}, {50, 1}});
    ASSERT_EQ(inside.Triangulate(), 0);
    EXPECT_EQ(NeighbourList(inside.mesh, 4), (List{1, 2, 3}));
    EXPECT_EQ(inside.mesh.adjFree, 13);
    ExpectValid(inside, 4);

    // Node 5 sees edge 1-2 only; the swap loop replaces 1-2 by 4-5.
    MeshStore outside({{0, 0}, {100, 0}, {50, 100}, {50, 1}, {50, -50}});
    ASSERT_EQ(outside.Triangulate(), 0);
    EXPECT_EQ(outside.mesh.adjFree, 17);
    EXPECT_EQ(NeighbourList(outside.mesh, 1), (List{5, 4, -3}));
    EXPECT_EQ(NeighbourList(outside.mesh, 5), (List{2, 4, -1}));
    ExpectValid(outside, 5);
    EXPECT_EQ(outside.triangleCount, 4);
}

TEST(TriangulateNodes, OutsideNodeSeeingTwoEdgesTakesTheirMiddleNodeOffTheHull) {
    MeshStore s({{0, 0}, {10, 0}, {0, 10}, {-5, -5}});
    ASSERT_EQ(s.Triangulate(), 0);
    EXPECT_EQ(NeighbourList(s.mesh, 1), (List{4, 2, 3}));
    EXPECT_EQ(NeighbourList(s.mesh, 2), (List{3, 1, -4}));
    EXPECT_EQ(NeighbourList(s.mesh, 3), (List{4, 1, -2}));
    EXPECT_EQ(NeighbourList(s.mesh, 4), (List{2, 1, -3}));
    EXPECT_EQ(s.mesh.adjFree, 13);
    ExpectValid(s, 4);
}

TEST(TriangulateNodes, DuplicateNodeLeavesTheEarlierTriangulation) {
    const std::vector<MeshPoint> first{{0, 0}, {100, 0}, {50, 100}, {50, 1}};
    MeshStore before(first);
    ASSERT_EQ(before.Triangulate(), 0);
    for (const MeshPoint dup : {MeshPoint{100, 0}, MeshPoint{50, 1}, MeshPoint{0, 0}}) {
        std::vector<MeshPoint> nodes = first;
        nodes.push_back(dup);
        MeshStore s(nodes);
        s.adjLast[4] = 77;
        EXPECT_EQ(s.Triangulate(), dup.x == 100 ? 2 : dup.x == 50 ? 4 : 1);
        EXPECT_EQ(s.mesh.adjFree, 13);
        EXPECT_EQ(Slots(s.adjNode, 12), before.adjNode);
        EXPECT_EQ(Slots(s.adjNext, 12), before.adjNext);
        EXPECT_EQ(Slots(s.adjLast, 4), before.adjLast);
        EXPECT_EQ(s.adjLast[4], 77);
    }
}

TEST(TriangulateNodes, NodeOnAHullEdgeStaysInsideAZeroAreaTriangle) {
    MeshStore s({{0, 0}, {10, 0}, {0, 10}, {5, 0}});
    ASSERT_EQ(s.Triangulate(), 0);
    EXPECT_EQ(NeighbourList(s.mesh, 4), (List{1, 2, 3}));
    EXPECT_EQ(NeighbourList(s.mesh, 1).back(), -3);
    EXPECT_EQ(NeighbourList(s.mesh, 2).back(), -1);
    EXPECT_EQ(NeighbourList(s.mesh, 3).back(), -2);
    ExpectValid(s, 4);
}

TEST(TriangulateNodes, NodeOnAnInteriorEdgeHasTheEdgeSwappedAway) {
    const std::vector<MeshPoint> nodes{{0, 0}, {10, 0}, {0, 10}, {10, 10}, {5, 5}};
    MeshStore s(nodes);
    ASSERT_EQ(s.Triangulate(), 0);
    EXPECT_EQ(NeighbourList(s.mesh, 5).size(), 4u);
    EXPECT_EQ(NeighbourList(s.mesh, 2), (List{4, 5, -1}));
    ExpectValid(s, 5);
    std::int32_t flat = -1;
    EXPECT_TRUE(IsDelaunay(nodes, s.Table(), s.triangleCount, &flat));
    EXPECT_EQ(flat, 0);
    EXPECT_EQ(s.triangleCount, 4);
}

TEST(TriangulateNodes, ThirtyNodesWithThreeOnTheHullFillEverySlot) {
    std::vector<MeshPoint> nodes{{0, 0}, {399, 0}, {0, 350}};
    std::mt19937 rng(30);
    const auto collinear = [&](MeshPoint p) {
        for (std::size_t i = 0; i < nodes.size(); ++i)
            for (std::size_t j = i + 1; j < nodes.size(); ++j) {
                const MeshPoint a = nodes[i], b = nodes[j];
                if ((b.x - a.x) * (p.y - a.y) == (p.x - a.x) * (b.y - a.y)) return true;
            }
        return false;
    };
    while (nodes.size() < 30) {
        const MeshPoint p{static_cast<std::int32_t>(rng() % 400),
                          static_cast<std::int32_t>(rng() % 351)};
        if (350 * p.x + 399 * p.y < 399 * 350 && !collinear(p)) nodes.push_back(p);
    }
    MeshStore s(nodes);
    ASSERT_EQ(s.adjNode.size(), 168u);
    ASSERT_EQ(s.Triangulate(), 0);
    EXPECT_EQ(s.mesh.adjFree - 1, 168);
    ExpectValid(s, 30);
    EXPECT_EQ(s.triangleCount, 55);
    EXPECT_TRUE(IsDelaunay(nodes, s.Table(), s.triangleCount));
}

TEST(ShouldSwapDiagonal, SwapsWhenTheNewNodeIsInsideTheCircle) {
    // io1, in2, io2, in1 counterclockwise; io1-io2 is the diagonal, in2 the
    // new node. On the circle of radius 5 the angles at in2 and in1 facing
    // the diagonal are obtuse and acute.
    struct Case {
        float scale;
        MeshPoint in1, in2, io1, io2;
        bool swap;
    } cases[] = {
        {1, {0, -5}, {3, 4}, {5, 0}, {-3, 4}, false},   // cocircular: kept
        {1, {0, -5}, {3, 3}, {5, 0}, {-3, 4}, true},    // inside
        {1, {0, -5}, {4, 4}, {5, 0}, {-3, 4}, false},   // outside
        {1, {5, 2}, {5, -2}, {0, 0}, {10, 0}, true},    // both angles obtuse
        {1, {5, 20}, {5, -20}, {0, 0}, {10, 0}, false}, // both acute
        {1, {0, 10}, {10, 0}, {0, 0}, {10, 10}, false}, // both right: kept
        // The tolerance is absolute: at 1/256 of the size, inside by less.
        {1.0f / 64, {0, -5}, {3, 3}, {5, 0}, {-3, 4}, true},
        {1.0f / 256, {0, -5}, {3, 3}, {5, 0}, {-3, 4}, false},
    };
    for (const Case& c : cases) {
        std::vector<float> x, y;
        for (const MeshPoint p : {c.in1, c.in2, c.io1, c.io2}) {
            x.push_back(static_cast<float>(p.x) * c.scale);
            y.push_back(static_cast<float>(p.y) * c.scale);
        }
        EXPECT_EQ(
            ShouldSwapDiagonal(1, 2, 3, 4, {x.data(), 4}, {y.data(), 4}, 1.1920928955078125e-06f),
            c.swap)
            << "in2 (" << c.in2.x << ", " << c.in2.y << ") scale " << c.scale;
    }
}

TEST(InsertNode, RefusesBadArgumentsChangingNothing) {
    MeshStore s({{0, 0}, {10, 0}, {0, 10}, {3, 3}});
    std::int32_t built = -9;
    TriangulateNodes(3, s.X(), s.Y(), s.mesh, s.swapTolerance, built);
    ASSERT_EQ(built, 0);
    const std::vector<std::int32_t> adjNode = s.adjNode;
    struct Case {
        std::int32_t nodeCount, startNode;
    } cases[] = {{2, 1}, {3, 0}, {3, 4}};
    for (const Case& c : cases) {
        std::int32_t count = c.nodeCount, status = 0;
        InsertNode(3, 3, c.startNode, count, s.X(), s.Y(), s.mesh, s.swapTolerance, status);
        EXPECT_EQ(status, -1);
        EXPECT_EQ(count, c.nodeCount);
        EXPECT_EQ(s.mesh.adjFree, 7);
        EXPECT_EQ(s.adjNode, adjNode);
    }
}

TEST(InsertNode, RefusesAPointThatCannotBeLocated) {
    // Three collinear nodes, built by hand: the point is on the line of every
    // edge, so location fails and nothing changes.
    std::vector<std::int32_t> adjNode{2, -3, 3, -1, 1, -2, 0, 0, 0, 0, 0, 0};
    std::vector<std::int32_t> adjNext{2, 1, 4, 3, 6, 5, 0, 0, 0, 0, 0, 0};
    std::vector<std::int32_t> adjLast{2, 4, 6, 0};
    std::vector<float> x{0, 10, 20, 0}, y{0, 0, 0, 0};
    Triangulation mesh{{adjNode.data(), 12}, {adjNext.data(), 12}, {adjLast.data(), 4}, 7};
    std::int32_t count = 3, status = 0;
    InsertNode(30, 0, 1, count, {x.data(), 4}, {y.data(), 4}, mesh, 1.1920928955078125e-06f,
               status);
    EXPECT_EQ(status, -2);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(mesh.adjFree, 7);
    EXPECT_EQ(adjNode, (List{2, -3, 3, -1, 1, -2, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(x[3], 0);
}
