// Band gradients of one flat-base triangle: selection, far limits, level
// points, colours, the crossing corrections, the shared border and the meshes;
// and the clip outline.
#include "render/band_fill.h"

#include "flat_triangle.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const WorldToDevice kIdentity = {0, 1, 0, 1};

// Distinct channels, alpha included, so that every copied channel shows.
const LevelColour kColours[] = {
    {0x1100, 0x2200, 0x3300, 0x0101},
    {0x4400, 0x5500, 0x6600, 0x0202},
    {0x7700, 0x8800, 0x9900, 0x0303},
    {0xAA00, 0xBB00, 0xCC00, 0x0404},
};

struct ExpectedVertex {
    LONG x, y;
    int level; // whose colour the vertex carries
};

struct Band {
    int j;
    ExpectedVertex v[4];
};

// Every band j = 1 .. n - 1 in order, as the fill walks them.
std::vector<BandGradient> WalkBands(const FlatBaseTriangle& t, std::vector<float> levels,
                                    ApexSide side, std::vector<int>& drawn) {
    BandBorder border{};
    std::vector<BandGradient> out;
    const ArrayView<const float> levelView(levels.data(), static_cast<int>(levels.size()));
    const ArrayView<const LevelColour> colourView(kColours, 4);
    for (int j = 1; j < static_cast<int>(levels.size()); ++j) {
        BandGradient g;
        if (ComputeBandGradient(t, levelView, colourView, j, kIdentity, side, border, g)) {
            out.push_back(g);
            drawn.push_back(j);
        }
    }
    return out;
}

void ExpectBands(const FlatBaseTriangle& t, std::vector<float> levels, ApexSide side,
                 const std::vector<Band>& expected) {
    std::vector<int> drawn;
    const auto bands = WalkBands(t, levels, side, drawn);
    ASSERT_EQ(bands.size(), expected.size());
    for (size_t b = 0; b < bands.size(); ++b) {
        EXPECT_EQ(drawn[b], expected[b].j);
        for (int k = 0; k < 4; ++k) {
            const TRIVERTEX& v = bands[b].vertices[k];
            const ExpectedVertex& e = expected[b].v[k];
            const LevelColour& c = kColours[e.level - 1];
            EXPECT_EQ(v.x, e.x) << "band " << expected[b].j << " vertex " << k;
            EXPECT_EQ(v.y, e.y) << "band " << expected[b].j << " vertex " << k;
            EXPECT_EQ(v.Red, c.red);
            EXPECT_EQ(v.Green, c.green);
            EXPECT_EQ(v.Blue, c.blue);
            EXPECT_EQ(v.Alpha, c.alpha);
        }
    }
}

} // namespace

TEST(BandGradient, FarLimitsArePulledInToFourRangesBeyond) {
    // Range 10..11: a limit 5 ranges or more beyond it moves to 4 ranges
    // beyond, so the band spans 6..15 with the colours of levels 1 and 2 at
    // its ends; neither line lies between apex and base, so nothing is
    // exchanged.
    const std::vector<float> farLevels[] = {
        {0, 100}, {5, 16}, // exactly 5 ranges below and above
    };
    for (const std::vector<float>& levels : farLevels) {
        SCOPED_TRACE(::testing::Message() << levels[0] << " to " << levels[1]);
        ExpectBands(Flat(50, 10, 40, 20, 60, 20, 11, 10), levels, ApexSide::kHigh,
                    {{1, {{90, -30, 2}, {10, -30, 2}, {0, 60, 1}, {100, 60, 1}}}});
    }
}

TEST(BandGradient, NearLimitsStayWhereTheLevelsAre) {
    // Levels 0 and 10, range 2..9: 1 and 2 are both below 5 * 7.
    ExpectBands(Flat(0, 0, 0, 70, 70, 70, 9, 2), {0, 10}, ApexSide::kHigh,
                {{1, {{0, -10, 2}, {-10, -10, 2}, {0, 90, 1}, {90, 90, 1}}}});
}

TEST(BandGradient, ApexHighExchangesTheUpperPointsBeyondTheApex) {
    // Levels 0, 1, 2, apex 1.5, base 0.5: band 2's upper line lies beyond the
    // apex, so vertices 0 and 1 change places; its lower border is band 1's
    // upper one.
    ExpectBands(Flat(20, 0, 0, 40, 40, 40, 1.5f, 0.5f), {0, 1, 2}, ApexSide::kHigh,
                {{1, {{10, 20, 2}, {30, 20, 2}, {-10, 60, 1}, {50, 60, 1}}},
                 {2, {{10, -20, 3}, {30, -20, 3}, {10, 20, 2}, {30, 20, 2}}}});
}

TEST(BandGradient, ApexLowExchangesTheLowerPointsBeyondTheApex) {
    // Levels 0, 1, 2, apex 0.5 at the bottom, base 1.5.
    ExpectBands(Flat(20, 40, 0, 0, 40, 0, 0.5f, 1.5f), {0, 1, 2}, ApexSide::kLow,
                {{1, {{10, 20, 2}, {30, 20, 2}, {10, 60, 1}, {30, 60, 1}}},
                 {2, {{-10, -20, 3}, {50, -20, 3}, {10, 20, 2}, {30, 20, 2}}}});
}

TEST(BandGradient, BandStartingAtTheApexValueIsStillDrawn) {
    // zmax = 1 equals band 2's lower level: closed intervals keep the band, and
    // its lower points both sit on the apex.
    ExpectBands(Flat(20, 0, 0, 40, 40, 40, 1, 0), {0, 1, 2}, ApexSide::kHigh,
                {{1, {{20, 0, 2}, {20, 0, 2}, {0, 40, 1}, {40, 40, 1}}},
                 {2, {{0, -40, 3}, {40, -40, 3}, {20, 0, 2}, {20, 0, 2}}}});
}

TEST(BandGradient, BandsOutsideTheRangeAreSkipped) {
    // Range 1.25..1.75 meets band 2 only; the exchange does not apply to a
    // band that holds the whole range.
    ExpectBands(Flat(30, 0, 0, 60, 60, 60, 1.75f, 1.25f), {0, 1, 2, 3}, ApexSide::kHigh,
                {{2, {{45, -30, 3}, {15, -30, 3}, {-15, 90, 2}, {75, 90, 2}}}});
}

TEST(BandGradient, LaterBandsTakeTheRememberedBorder) {
    // Whatever was computed, vertices 2 and 3 sit on the last band's 0 and 1,
    // and this band's 0 and 1 are remembered for the next.
    const FlatBaseTriangle t = Flat(20, 0, 0, 40, 40, 40, 1.5f, 0.5f);
    const float levels[] = {0, 2};
    BandBorder border = {true, {{3, 4}, {5, 6}}};
    BandGradient g;
    ASSERT_TRUE(ComputeBandGradient(t, {levels, 2}, {kColours, 4}, 1, kIdentity, ApexSide::kHigh,
                                    border, g));
    EXPECT_EQ(g.vertices[2].x, 3);
    EXPECT_EQ(g.vertices[2].y, 4);
    EXPECT_EQ(g.vertices[3].x, 5);
    EXPECT_EQ(g.vertices[3].y, 6);
    EXPECT_TRUE(border.drawn);
    EXPECT_EQ(border.upper[0].x, g.vertices[0].x);
    EXPECT_EQ(border.upper[0].y, g.vertices[0].y);
    EXPECT_EQ(border.upper[1].x, g.vertices[1].x);
    EXPECT_EQ(border.upper[1].y, g.vertices[1].y);
}

TEST(BandGradient, MeshesCutTheQuadFromVertexZeroToThree) {
    const FlatBaseTriangle t = Flat(20, 0, 0, 40, 40, 40, 1.5f, 0.5f);
    const float levels[] = {0, 2};
    struct Case {
        ApexSide side;
        GRADIENT_TRIANGLE first, second;
    } cases[] = {{ApexSide::kHigh, {0, 1, 3}, {0, 2, 3}}, {ApexSide::kLow, {3, 2, 0}, {3, 1, 0}}};
    for (const Case& c : cases) {
        BandBorder border{};
        BandGradient g;
        ASSERT_TRUE(
            ComputeBandGradient(t, {levels, 2}, {kColours, 3}, 1, kIdentity, c.side, border, g));
        const GRADIENT_TRIANGLE* want[] = {&c.first, &c.second};
        for (int m = 0; m < 2; ++m) {
            EXPECT_EQ(g.mesh[m].Vertex1, want[m]->Vertex1);
            EXPECT_EQ(g.mesh[m].Vertex2, want[m]->Vertex2);
            EXPECT_EQ(g.mesh[m].Vertex3, want[m]->Vertex3);
        }
    }
}

TEST(BandGradient, LevelPointsFollowTheMapping) {
    // xScale 2, yScale 3, offsets 5.5 and -1: x halves round away from zero.
    const WorldToDevice mapping = {-1, 3, 5.5, 2};
    const FlatBaseTriangle t = Flat(10, 0, 0, 10, 20, 10, 2, 0);
    const float levels[] = {0, 1};
    BandBorder border{};
    BandGradient g;
    ASSERT_TRUE(
        ComputeBandGradient(t, {levels, 2}, {kColours, 3}, 1, mapping, ApexSide::kHigh, border, g));
    // Q(1, 2) = (5, 5) -> (16, 14); Q(1, 3) = (15, 5) -> (36, 14);
    // Q(0, 2) = (0, 10) -> (6, 29); Q(0, 3) = (20, 10) -> (46, 29).
    const LONG want[4][2] = {{16, 14}, {36, 14}, {6, 29}, {46, 29}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(g.vertices[k].x, want[k][0]) << k;
        EXPECT_EQ(g.vertices[k].y, want[k][1]) << k;
    }
}

TEST(InflateTriangle, MovesEachEdgeAwayFromItsOppositeCorner) {
    struct Case {
        DevicePoint corners[3];
        LONG margin;
        POINT outline[6];
    } cases[] = {
        {{{0, 0}, {10, 0}, {0, 10}}, 1, {{0, -1}, {10, -1}, {11, 1}, {1, 11}, {-1, 10}, {-1, 0}}},
        // The other orientation moves the same edges the same way out.
        {{{0, 0}, {0, 10}, {10, 0}}, 1, {{-1, 0}, {-1, 10}, {1, 11}, {11, 1}, {10, -1}, {0, -1}}},
        {{{5, 5}, {25, 15}, {5, 25}}, 2, {{7, 3}, {27, 13}, {27, 17}, {7, 27}, {3, 25}, {3, 5}}},
    };
    for (const Case& c : cases) {
        POINT outline[6];
        InflateTriangle(c.corners, c.margin, outline);
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(outline[k].x, c.outline[k].x) << k;
            EXPECT_EQ(outline[k].y, c.outline[k].y) << k;
        }
    }
}
