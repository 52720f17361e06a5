// LocatePoint on small triangulations, from each start node.
#include "mesh/point_location.h"

#include "mesh_checks.h"

#include <gtest/gtest.h>

#include <array>

namespace {

struct Case {
    float px, py;
    std::int32_t startNode;
    std::array<std::int32_t, 3> expected;
};

void ExpectLocations(const std::vector<MeshPoint>& nodes, const std::vector<Case>& cases) {
    MeshStore store(nodes);
    ASSERT_EQ(store.Triangulate(), 0);
    for (const Case& c : cases) {
        const PointLocation at =
            LocatePoint(c.startNode, c.px, c.py, store.X(), store.Y(), store.mesh);
        EXPECT_EQ((std::array<std::int32_t, 3>{at.i1, at.i2, at.i3}), c.expected)
            << "P = (" << c.px << ", " << c.py << ") from node " << c.startNode;
    }
}

} // namespace

TEST(LocatePoint, InAndAroundOneTriangle) {
    ExpectLocations({{0, 0}, {10, 0}, {0, 10}},
                    {
                        {1, 1, 3, {1, 2, 3}},
                        {1, 1, 1, {2, 3, 1}},
                        {1, 1, 2, {3, 1, 2}},
                        {1, 1, 0, {2, 3, 1}}, // start below 1 means node 1
                        // P equal to node 1: a triangle with node 1 as a corner.
                        {0, 0, 1, {1, 2, 3}},
                        {0, 0, 2, {1, 2, 3}},
                        {0, 0, 3, {1, 2, 3}},
                        // On the hull edge 1-2: inside, never outside.
                        {5, 0, 1, {2, 3, 1}},
                        {5, 0, 2, {1, 2, 3}},
                        {5, 0, 3, {1, 2, 3}},
                        // Outside: (last, first) visible hull node.
                        {10, 10, 1, {3, 2, 0}},
                        {10, 10, 2, {3, 2, 0}},
                        {10, 10, 3, {3, 2, 0}},
                        {20, 0, 1, {3, 2, 0}}, // on the line of 1->2, which it does not see
                        {20, 0, 3, {3, 2, 0}},
                        {-5, -5, 1, {2, 3, 0}},
                        {-5, -5, 2, {2, 3, 0}},
                        {30, -1, 3, {3, 1, 0}},
                        {30, -1, 1, {3, 1, 0}},
                        {-10, 20, 1, {1, 3, 0}},
                        {-10, 20, 2, {1, 3, 0}},
                    });
}

TEST(LocatePoint, WithAnInteriorNode) {
    ExpectLocations({{0, 0}, {100, 0}, {50, 100}, {50, 1}},
                    {
                        {50, -50, 1, {2, 1, 0}},
                        {50, -50, 4, {2, 1, 0}},
                        {100, 0, 1, {2, 4, 1}}, // equal to node 2
                        {100, 0, 4, {2, 3, 4}},
                        {50, 1, 3, {4, 2, 3}}, // equal to the interior node
                    });
}

TEST(LocatePoint, MovesOnWhenThePointIsOnTheLineOfEveryEdgeAtTheOrigin) {
    // Node 4 lies on the hull edge 1-2; P on that line is left of every edge
    // at node 4, so the search goes on from its neighbour 3.
    ExpectLocations({{0, 0}, {10, 0}, {0, 10}, {5, 0}}, {
                                                            {3, 0, 4, {1, 4, 3}},
                                                        });
}

TEST(LocatePoint, ReportsAPointCollinearWithEveryNode) {
    // A structure of three collinear nodes can only be built by hand.
    std::array<std::int32_t, 6> adjNode{2, -3, 3, -1, 1, -2}, adjNext{2, 1, 4, 3, 6, 5};
    std::array<std::int32_t, 3> adjLast{2, 4, 6};
    const Triangulation mesh{{adjNode.data(), 6}, {adjNext.data(), 6}, {adjLast.data(), 3}, 7};
    std::array<float, 3> x{0, 10, 20}, y{0, 0, 0};
    for (const float px : {30.0f, 5.0f, -7.0f}) {
        const PointLocation at = LocatePoint(1, px, 0, {x.data(), 3}, {y.data(), 3}, mesh);
        EXPECT_EQ(at.i1, 0) << px;
        EXPECT_EQ(at.i2, 0);
        EXPECT_EQ(at.i3, 0);
    }
}
