// The triangle table: row order, neighbour columns and statuses.
#include "mesh/triangle_list.h"

#include "mesh_checks.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using Row = std::array<std::int32_t, 6>;

// Copies only the counted rows, through a table whose rows and columns both count from 1, so a
// count of 0 gives an empty vector.
std::vector<Row> Rows(MeshStore& s) {
    std::vector<Row> rows;
    for (std::int32_t t = 1; t <= s.triangleCount; ++t) {
        Row row;
        for (std::int32_t c = 1; c <= 6; ++c) row[c - 1] = s.Table()[t][c];
        rows.push_back(row);
    }
    return rows;
}

} // namespace

TEST(ListTriangles, RefusesFewerThanThreeNodes) {
    MeshStore s({{0, 0}, {10, 0}, {0, 10}});
    ASSERT_EQ(s.Triangulate(), 0);
    // Neither value can come from the call itself, so the checks below tell a count reset to 0
    // from a cell left untouched.
    s.triangleCount = 99;
    s.Table()[1][1] = 42;
    EXPECT_EQ(s.List(2), 1);
    EXPECT_EQ(s.triangleCount, 0);
    EXPECT_EQ(s.Table()[1][1], 42);
}

// Corners run counterclockwise from the smallest index, and column c + 3 holds the row across the
// side opposite corner c, or 0 on the hull. With four nodes, row 1 is (1, 2, 3) and names row 2
// across side 2-3 in column 4; row 2 is (2, 4, 3) and names row 1 in column 5, opposite node 4.
TEST(ListTriangles, RowsCornersAndNeighbours) {
    struct Case {
        std::vector<MeshPoint> nodes;
        std::vector<Row> rows;
    } cases[] = {
        {{{0, 0}, {10, 0}, {0, 10}}, {{1, 2, 3, 0, 0, 0}}},
        {{{0, 0}, {0, 10}, {10, 0}}, {{1, 3, 2, 0, 0, 0}}},
        {{{0, 0}, {10, 0}, {0, 10}, {10, 10}}, {{1, 2, 3, 2, 0, 0}, {2, 4, 3, 0, 1, 0}}},
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}},
         {{1, 2, 5, 3, 2, 0}, {1, 5, 4, 4, 0, 1}, {2, 3, 5, 4, 1, 0}, {3, 4, 5, 2, 3, 0}}},
        {{{0, 0}, {100, 0}, {50, 100}, {50, 1}, {50, -50}},
         {{1, 5, 4, 4, 2, 0}, {1, 4, 3, 3, 0, 1}, {2, 3, 4, 2, 4, 0}, {2, 4, 5, 1, 0, 3}}},
        // The zero-area triangle of a node on a hull edge is listed like any other.
        {{{0, 0}, {10, 0}, {0, 10}, {5, 0}},
         {{1, 2, 4, 3, 2, 0}, {1, 4, 3, 3, 0, 1}, {2, 3, 4, 2, 1, 0}}},
    };
    for (Case& c : cases) {
        MeshStore s(c.nodes);
        ASSERT_EQ(s.Triangulate(), 0);
        EXPECT_EQ(s.List(s.nodeCount), 0);
        EXPECT_EQ(Rows(s), c.rows) << c.nodes.size() << " nodes";
        EXPECT_TRUE(IsValidTriangleTable(s.nodeCount, s.mesh, s.Table(), s.triangleCount));
    }
}

TEST(ListTriangles, ReportsASideMissingFromAList) {
    MeshStore s({{0, 0}, {10, 0}, {0, 10}, {10, 10}});
    ASSERT_EQ(s.Triangulate(), 0);
    // Node 3's list 1, 2, -4 loses 2, so row (1, 2, 3) finds no side 3-2.
    const std::int32_t slot = FindNeighbourSlot(s.adjLast[2], 2, s.mesh.adjNode, s.mesh.adjNext);
    // The search also returns the last slot when it finds nothing, so this confirms that the slot
    // holds 2 before it is overwritten.
    ASSERT_EQ(s.adjNode[slot - 1], 2);
    s.adjNode[slot - 1] = 4;
    s.triangleCount = 99;
    EXPECT_EQ(s.List(4), 2);
    EXPECT_EQ(s.triangleCount, 0);
    EXPECT_EQ(s.Table()[1][1], 1); // rows written before the discovery stay
    EXPECT_EQ(s.Table()[1][2], 2);
    EXPECT_EQ(s.Table()[1][3], 3);
}
