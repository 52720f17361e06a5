#include "render/flat_base_cut.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Handed {
    std::string handler;
    FlatBaseTriangle t;
};

std::vector<Handed> Cut(MeshVertex p1, MeshVertex p2, MeshVertex p3) {
    std::vector<Handed> calls;
    CutFlatBase(
        p1, p2, p3,
        [&](const FlatBaseTriangle& t) {
            calls.push_back({"high", t});
        },
        [&](const FlatBaseTriangle& t) {
            calls.push_back({"low", t});
        });
    return calls;
}

void ExpectVertices(const FlatBaseTriangle& t, MeshVertex a, MeshVertex b, MeshVertex c) {
    EXPECT_EQ(t.x1, a.x);
    EXPECT_EQ(t.y1, a.y);
    EXPECT_EQ(t.z1, a.value);
    EXPECT_EQ(t.x2, b.x);
    EXPECT_EQ(t.y2, b.y);
    EXPECT_EQ(t.z2, b.value);
    EXPECT_EQ(t.x3, c.x);
    EXPECT_EQ(t.y3, c.y);
    EXPECT_EQ(t.z3, c.value);
}

MeshVertex At(float x, float y, float value) {
    return {x, y, value};
}

} // namespace

TEST(FlatBaseCut, TwoEqualValuesGiveOneRecord) {
    // Corner positions are distinct so that every reordering shows.
    const float x1 = 1, y1 = 2, x2 = 30, y2 = 4, x3 = 5, y3 = 60;
    struct Case {
        float z1, z2, z3;
        const char* handler;
        int apex, base2, base3; // which stored vertex lands where
    } cases[] = {
        {1, 1, 3, "high", 3, 1, 2}, // z2 = z1
        {3, 3, 1, "low", 3, 1, 2},  //
        {2, 2, 2, "low", 3, 1, 2},  // three equal values
        {1, 3, 1, "high", 2, 1, 3}, // z3 = z1
        {3, 1, 3, "low", 2, 1, 3},  //
        {3, 1, 1, "high", 1, 2, 3}, // z3 = z2
        {1, 3, 3, "low", 1, 2, 3},  //
    };
    for (const Case& c : cases) {
        const MeshVertex p[] = {At(x1, y1, c.z1), At(x2, y2, c.z2), At(x3, y3, c.z3)};
        const auto calls = Cut(p[0], p[1], p[2]);
        ASSERT_EQ(calls.size(), 1u) << c.z1 << c.z2 << c.z3;
        EXPECT_EQ(calls[0].handler, c.handler) << c.z1 << c.z2 << c.z3;
        ExpectVertices(calls[0].t, p[c.apex - 1], p[c.base2 - 1], p[c.base3 - 1]);
    }
}

TEST(FlatBaseCut, ThreeValuesCutAtTheMiddleValueOnTheLongEdge) {
    // Values 1, 2, 3: apex-high on (P3, P2, S), then apex-low on (P1, P2, S),
    // S the midpoint of P1-P3.
    const MeshVertex p1 = At(0, 0, 1), p2 = At(10, 0, 2), p3 = At(4, 8, 3);
    const auto calls = Cut(p1, p2, p3);
    ASSERT_EQ(calls.size(), 2u);
    const MeshVertex s = At(2, 4, 2);
    EXPECT_EQ(calls[0].handler, "high");
    ExpectVertices(calls[0].t, p3, p2, s);
    EXPECT_EQ(calls[1].handler, "low");
    ExpectVertices(calls[1].t, p1, p2, s);
}

TEST(FlatBaseCut, CutPointFollowsTheValueNotTheStoredOrder) {
    // Largest value first, smallest in the middle: S is a quarter of the way
    // from c (value 0) to a (value 8), where the value is 2.
    const MeshVertex a = At(0, 0, 8), c = At(40, 80, 0), b = At(100, 0, 2);
    const auto calls = Cut(a, c, b);
    ASSERT_EQ(calls.size(), 2u);
    const MeshVertex s = At(30, 60, 2);
    ExpectVertices(calls[0].t, a, b, s);
    ExpectVertices(calls[1].t, c, b, s);
}

TEST(FlatBaseCut, CutPointIsRoundedToSinglePrecision) {
    const MeshVertex s = CutPoint(At(0, 0, 3), At(0, 0, 1), At(1, 1, 0));
    EXPECT_EQ(s.x, static_cast<float>(2.0 / 3.0));
    EXPECT_EQ(s.y, static_cast<float>(2.0 / 3.0));
    EXPECT_EQ(s.value, 1.0f);
}
