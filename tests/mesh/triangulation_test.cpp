// The orientation test and the two list primitives.
#include "mesh/triangulation.h"

#include "mesh_checks.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// The lists of the single triangle (0, 0), (10, 0), (0, 10), with room for
// two more slots.
struct SingleTriangle {
    std::array<std::int32_t, 8> adjNode{2, -3, 3, -1, 1, -2};
    std::array<std::int32_t, 8> adjNext{2, 1, 4, 3, 6, 5};
    std::array<std::int32_t, 3> adjLast{2, 4, 6};
    Triangulation mesh{{adjNode.data(), 8}, {adjNext.data(), 8}, {adjLast.data(), 3}, 7};
};

} // namespace

TEST(IsLeftOf, CountsPointsOnTheLineAsLeft) {
    struct Case {
        float x0, y0;
        bool left;
    } cases[] = {
        {5, 0, true},   // on the line
        {0, 0, true},   // at the start
        {10, 0, true},  // at the end
        {20, 0, true},  // on the line beyond the end
        {5, -1, false}, // strictly right
        {5, 1, true},   // strictly left
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsLeftOf(0, 0, 10, 0, c.x0, c.y0), c.left) << c.x0 << ", " << c.y0;
}

TEST(IsLeftOf, EvaluatesInDoublePrecision) {
    // The two products differ by 2 but are equal once rounded to float.
    EXPECT_FALSE(IsLeftOf(0, 0, 8193, 8191, 8192, 8190));
    EXPECT_TRUE(IsLeftOf(0, 0, 8192, 8190, 8193, 8191));
}

TEST(FindNeighbourSlot, ReturnsTheLastSlotForTheLastNeighbourAndForStrangers) {
    SingleTriangle t;
    const std::int32_t last = t.adjLast[0];
    EXPECT_EQ(FindNeighbourSlot(last, 2, t.mesh.adjNode, t.mesh.adjNext), 1);
    for (const std::int32_t nb : {3, -3, 7})
        EXPECT_EQ(FindNeighbourSlot(last, nb, t.mesh.adjNode, t.mesh.adjNext), last) << nb;
}

TEST(InsertNeighbourAfter, AfterTheLastSlotMakesTheFirstNeighbour) {
    SingleTriangle t;
    InsertNeighbourAfter(9, t.adjLast[0], t.mesh.adjNode, t.mesh.adjNext, t.mesh.adjFree);
    EXPECT_EQ(t.mesh.adjFree, 8);
    EXPECT_EQ(t.adjLast[0], 2);
    EXPECT_EQ(NeighbourList(t.mesh, 1), (std::vector<std::int32_t>{9, 2, -3}));
    InsertNeighbourAfter(8, 1, t.mesh.adjNode, t.mesh.adjNext, t.mesh.adjFree);
    EXPECT_EQ(t.mesh.adjFree, 9);
    EXPECT_EQ(NeighbourList(t.mesh, 1), (std::vector<std::int32_t>{9, 2, 8, -3}));
    EXPECT_EQ(NeighbourList(t.mesh, 2), (std::vector<std::int32_t>{3, -1}));
}
