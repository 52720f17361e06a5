// OrderMeshSpatially against the test's own reading: nodes in the order of
// the textbook Hilbert place of their cells (ties by former index), each
// triangle renamed corner by corner and the list stably sorted by smallest
// corner, checked against std::stable_sort; and the curve's defining
// property, consecutive lattice nodes side by side.
#include "mesh/mesh_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <random>
#include <vector>

namespace {

using Points = std::vector<GridPoint>;
using Triangle = std::array<std::int32_t, 3>;

// The place of cell (x, y) on the curve through 2^16 by 2^16 cells, a bit at
// a time from the top: the quadrant's place, then the rest turned into the
// quadrant's frame (the first one transposed, the last one reflected across
// the other diagonal).
std::uint64_t TextbookPlace(std::uint32_t x, std::uint32_t y) {
    std::uint64_t place = 0;
    for (std::uint32_t s = 1u << 15; s > 0; s /= 2) {
        const std::uint32_t rx = (x & s) ? 1 : 0, ry = (y & s) ? 1 : 0;
        place += std::uint64_t{s} * s * ((3 * rx) ^ ry);
        if (ry == 0) {
            if (rx == 1) {
                x = s - 1 - (x & (s - 1));
                y = s - 1 - (y & (s - 1));
            }
            std::swap(x, y);
        }
        x &= s - 1;
        y &= s - 1;
    }
    return place;
}

std::uint64_t PlaceOf(GridPoint p) {
    const auto cell = [](std::int32_t v) { return std::min<std::uint32_t>(v >> 14, 65535); };
    return TextbookPlace(cell(p.x), cell(p.y));
}

bool operator==(GridPoint a, GridPoint b) {
    return a.x == b.x && a.y == b.y;
}

// Random nodes, with repeats, pairs in one cell and the grid's corners and
// edges, over the whole grid and packed into a corner of it.
Points MixedNodes(unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<std::int32_t> anywhere(0, kGridSpan), near(0, 1 << 18);
    Points p = {{0, 0}, {kGridSpan, kGridSpan}, {kGridSpan, 0}, {0, kGridSpan}, {kGridSpan, 5}};
    for (int k = 0; k < 3000; ++k) p.push_back({anywhere(rng), anywhere(rng)});
    for (int k = 0; k < 3000; ++k) p.push_back({near(rng), near(rng)});
    for (int k = 0; k < 500; ++k) p.push_back(p[rng() % p.size()]);
    for (int k = 0; k < 500; ++k) {
        const GridPoint q = p[rng() % p.size()];
        p.push_back({q.x ^ 1, q.y});
    }
    std::shuffle(p.begin(), p.end(), rng);
    return p;
}

} // namespace

TEST(OrderMeshSpatially, NodesTakeTheCurvesOrderAndTiesTheirFormerOne) {
    for (unsigned seed : {1u, 2u}) {
        const Points former = MixedNodes(seed);
        std::vector<std::int32_t> expected(former.size());
        std::iota(expected.begin(), expected.end(), 0);
        std::stable_sort(expected.begin(), expected.end(), [&](std::int32_t a, std::int32_t b) {
            return PlaceOf(former[a]) < PlaceOf(former[b]);
        });
        Points nodes = former;
        std::vector<std::int32_t> newIndexOfNode = {7, 7, 7}; // replaced
        OrderMeshSpatially(nodes, {}, newIndexOfNode);
        ASSERT_EQ(newIndexOfNode.size(), former.size());
        int wrong = 0;
        for (std::size_t place = 0; place < former.size(); ++place) {
            wrong += newIndexOfNode[expected[place]] != static_cast<std::int32_t>(place);
            wrong += !(nodes[place] == former[expected[place]]);
        }
        EXPECT_EQ(wrong, 0) << "seed " << seed;
    }
}

// On a 64 by 64 lattice of spacing 2^24, one node to a quadrant of a quadrant
// ... of the grid, each node is next to the one before, in any input order.
TEST(OrderMeshSpatially, ConsecutiveLatticeNodesAreNeighbours) {
    constexpr int kSide = 64;
    Points lattice;
    for (int i = 0; i < kSide; ++i)
        for (int j = 0; j < kSide; ++j) lattice.push_back({i << 24, j << 24});
    for (unsigned seed : {3u, 4u}) {
        Points nodes = lattice;
        std::shuffle(nodes.begin(), nodes.end(), std::mt19937(seed));
        std::vector<std::int32_t> newIndexOfNode;
        OrderMeshSpatially(nodes, {}, newIndexOfNode);
        EXPECT_TRUE(nodes.front() == GridPoint(0, 0));
        int apart = 0;
        for (std::size_t k = 1; k < nodes.size(); ++k) {
            apart +=
                std::abs(nodes[k].x - nodes[k - 1].x) + std::abs(nodes[k].y - nodes[k - 1].y) !=
                1 << 24;
        }
        EXPECT_EQ(apart, 0) << "seed " << seed;
    }
}

// A Delaunay triangulation's triangles in shuffled order: each renamed with
// its corners in their order (so still counter-clockwise), and the list as
// std::stable_sort orders it by smallest corner.
TEST(OrderMeshSpatially, TrianglesRenamedCornerByCornerAndSortedBySmallest) {
    std::mt19937 rng(5);
    std::uniform_int_distribution<std::int32_t> coordinate(0, kGridSpan);
    Points former;
    for (int k = 0; k < 20000; ++k) former.push_back({coordinate(rng), coordinate(rng)});
    std::vector<Triangle> triangles;
    ASSERT_EQ(TriangulateExactly(former, triangles).status, ExactMeshStatus::kBuilt);
    std::shuffle(triangles.begin(), triangles.end(), rng);
    // Triangles that share their smallest corner, rotated as well, in an
    // order the sort must keep.
    for (int k = 0; k < 200; ++k) {
        const Triangle t = triangles[rng() % triangles.size()];
        triangles.push_back({t[1], t[2], t[0]});
        triangles.push_back(t);
    }
    const std::vector<Triangle> before = triangles;
    Points nodes = former;
    std::vector<std::int32_t> newIndexOfNode;
    OrderMeshSpatially(nodes, triangles, newIndexOfNode);

    std::vector<Triangle> expected;
    for (const Triangle& t : before)
        expected.push_back({newIndexOfNode[t[0]], newIndexOfNode[t[1]], newIndexOfNode[t[2]]});
    std::stable_sort(expected.begin(), expected.end(), [](const Triangle& a, const Triangle& b) {
        return std::min({a[0], a[1], a[2]}) < std::min({b[0], b[1], b[2]});
    });
    EXPECT_TRUE(triangles == expected);
    int turned = 0;
    for (const Triangle& t : triangles)
        turned += OrientationSign(nodes[t[0]], nodes[t[1]], nodes[t[2]]) != 1;
    EXPECT_EQ(turned, 0);
}

TEST(OrderMeshSpatially, NoNodesOrOneNode) {
    Points none;
    std::vector<std::int32_t> newIndexOfNode = {3};
    OrderMeshSpatially(none, {}, newIndexOfNode);
    EXPECT_TRUE(newIndexOfNode.empty());
    Points one = {{kGridSpan, kGridSpan}};
    OrderMeshSpatially(one, {}, newIndexOfNode);
    EXPECT_EQ(newIndexOfNode, std::vector<std::int32_t>{0});
    EXPECT_TRUE(one[0] == GridPoint(kGridSpan, kGridSpan));
}
