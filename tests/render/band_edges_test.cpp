// Band-coloured edges: the exact segments of each case, compared pixel for
// pixel with the same segments drawn directly, and the pens they leave behind.
#include "render/band_edges.h"

#include "common/words.h"
#include "render_fixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Level k has the value k - 1. A colour changes halfway between two levels: colour 2 covers 0.5 to
// 1.5, while colours 1 and 7 cover only the half steps 0 to 0.5 and 5.5 to 6.
const float kLevels[] = {0, 1, 2, 3, 4, 5, 6};

// The direction matters: LineTo leaves out the end pixel, so swapping from and to would leave a
// different pixel unpainted.
struct Segment {
    int level;
    POINT from, to;
};

using EdgeRoutine = void (*)(const FlatBaseTriangle&, ArrayView<const float>, int,
                             ArrayView<const LevelColour>, HDC, const WorldToDevice&);

// Levels count from 1. A COLORREF has 8 bits per channel, so the high byte of each 16-bit channel
// is kept.
COLORREF LevelRef(int level) {
    const LevelColour& c = kWindowColours[level - 1];
    return MakeColour(c.red >> 8, c.green >> 8, c.blue >> 8);
}

// Draws in list order, so a later segment recolours the pixels it shares with an earlier one. In
// the first apex-low case colour 1 paints (0, 1) and stops short of (0, 0); colour 2 then starts
// on (0, 1) and replaces it.
void DrawSegments(HDC dc, const std::vector<Segment>& segments) {
    for (const Segment& s : segments) {
        const HPEN pen = CreatePen(PS_SOLID, 1, LevelRef(s.level));
        const HGDIOBJ previous = SelectObject(dc, pen);
        MoveToEx(dc, s.from.x, s.from.y, nullptr);
        LineTo(dc, s.to.x, s.to.y);
        // The pen must leave the DC before it is deleted, as GDI does not delete a pen that is
        // still selected.
        SelectObject(dc, previous);
        DeleteObject(pen);
    }
}

// The base is flat in value, not in position: B and C share zBase but may have different y.
FlatBaseTriangle Flat(float xA, float yA, float zA, float xB, float yB, float xC, float yC,
                      float zBase) {
    return {xA, xB, xC, yA, yB, yC, zA, zBase, zBase};
}

// An empty segment list means that the routine must draw nothing and create no pen.
struct Case {
    const char* name;
    EdgeRoutine routine;
    FlatBaseTriangle record;
    std::vector<Segment> segments;
};

} // namespace

TEST(BandEdges, EachCaseDrawsItsSegments) {
    const Case cases[] = {
        {"apex high: cases 2, 1 and 3",
         DrawEdgesApexHigh,
         Flat(0, 0, 6, 0, 12, 12, 12, 0),
         {{1, {0, 12}, {0, 11}},
          {1, {12, 12}, {11, 11}},
          {2, {0, 11}, {0, 9}},
          {2, {11, 11}, {9, 9}},
          {3, {0, 9}, {0, 7}},
          {3, {9, 9}, {7, 7}},
          {4, {0, 7}, {0, 5}},
          {4, {7, 7}, {5, 5}},
          {5, {0, 5}, {0, 3}},
          {5, {5, 5}, {3, 3}},
          {6, {0, 3}, {0, 1}},
          {6, {3, 3}, {1, 1}},
          {7, {0, 1}, {0, 0}},
          {7, {1, 1}, {0, 0}}}},
        {"apex low: cases 2, 1 and 3",
         DrawEdgesApexLow,
         Flat(0, 0, 0, 0, 12, 12, 12, 6),
         {{1, {0, 1}, {0, 0}},
          {1, {1, 1}, {0, 0}},
          {2, {0, 1}, {0, 3}},
          {2, {1, 1}, {3, 3}},
          {3, {0, 3}, {0, 5}},
          {3, {3, 3}, {5, 5}},
          {4, {0, 5}, {0, 7}},
          {4, {5, 5}, {7, 7}},
          {5, {0, 7}, {0, 9}},
          {5, {7, 7}, {9, 9}},
          {6, {0, 9}, {0, 11}},
          {6, {9, 9}, {11, 11}},
          {7, {0, 12}, {0, 11}},
          {7, {12, 12}, {11, 11}}}},
        {"apex low: case 4, the range inside one band",
         DrawEdgesApexLow,
         Flat(0, 0, 2.1f, 0, 12, 12, 12, 2.2f),
         {{3, {0, 12}, {0, 0}}, {3, {12, 12}, {0, 0}}}},
        {"apex high: case 4",
         DrawEdgesApexHigh,
         Flat(0, 0, 2.2f, 0, 12, 12, 12, 2.1f),
         {{3, {0, 12}, {0, 0}}, {3, {12, 12}, {0, 0}}}},
        {"three equal values", DrawEdgesApexLow, Flat(0, 0, 3, 0, 12, 12, 12, 3), {}},
        {"range above the top level", DrawEdgesApexHigh, Flat(0, 0, 8, 0, 12, 12, 12, 6), {}},
        {"range below the bottom level", DrawEdgesApexLow, Flat(0, 0, -2, 0, 12, 12, 12, 0), {}},
        {"apex and a base vertex on one pixel",
         DrawEdgesApexHigh,
         Flat(0, 0, 6, 0.3f, 0.4f, 12, 12, 0),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas drawn(16, 16), wanted(16, 16);
        const HGDIOBJ pen = GetCurrentObject(drawn.dc, OBJ_PEN);
        const GdiTally tally = TallyGdiObjects([&] {
            c.routine(c.record, {kLevels, 7}, 7, {kWindowColours, 7}, drawn.dc, kIdentityMapping);
        });
        // One pen per drawn case, two segments each.
        EXPECT_EQ(tally.created,
                  (GdiObjectCounts{0, 0, static_cast<int>(c.segments.size()) / 2, 0, 0}));
        EXPECT_EQ(tally.leftAlive, GdiObjectCounts{});
        EXPECT_EQ(GetCurrentObject(drawn.dc, OBJ_PEN), pen);
        // Drawn outside the tally, so that the pens made here are not counted as the routine's.
        DrawSegments(wanted.dc, c.segments);
        EXPECT_TRUE(drawn.Pixels() == wanted.Pixels())
            << DescribeDifferences(drawn.Pixels(), wanted.Pixels(), drawn.width);
    }
}

TEST(BandEdges, SingleLevelDrawsNothing) {
    // A band needs a second level for its upper limit.
    Canvas drawn(16, 16);
    // The level lies inside the triangle's range of 0 to 6, so it is the level count, not the
    // range, that stops the drawing.
    const float level[] = {3};
    DrawEdgesApexHigh(Flat(0, 0, 6, 0, 12, 12, 12, 0), {level, 1}, 1, {kWindowColours, 7}, drawn.dc,
                      kIdentityMapping);
    EXPECT_EQ(drawn.Pixels(), Canvas(16, 16).Pixels());
}

TEST(BandEdges, ThreeValuesDrawAllThreeEdgesButNotTheCut) {
    // Values 0, 3, 6: the cut S = (0, 12) joins the middle vertex (12, 12); the
    // apex-high part draws a-b and a-S, then the apex-low part c-b and c-S.
    const MeshVertex vertices[] = {{0, 24, 0}, {12, 12, 3}, {0, 0, 6}};
    const MeshTriangle triangles[] = {{{1, 2, 3}}};
    // Each part spans 3 units over 12 rows, 4 rows a unit, so the limits 3.5, 4.5 and 5.5 fall on
    // y = 10, 6 and 2, and 2.5, 1.5 and 0.5 on y = 14, 18 and 22. Colour 4 holds the middle value
    // 3 and so appears in both parts, starting each time from the cut.
    const std::vector<Segment> segments = {
        {4, {12, 12}, {10, 10}}, {4, {0, 12}, {0, 10}}, {5, {10, 10}, {6, 6}},
        {5, {0, 10}, {0, 6}},    {6, {6, 6}, {2, 2}},   {6, {0, 6}, {0, 2}},
        {7, {2, 2}, {0, 0}},     {7, {0, 2}, {0, 0}},   {1, {2, 22}, {0, 24}},
        {1, {0, 22}, {0, 24}},   {2, {2, 22}, {6, 18}}, {2, {0, 22}, {0, 18}},
        {3, {6, 18}, {10, 14}},  {3, {0, 18}, {0, 14}}, {4, {12, 12}, {10, 14}},
        {4, {0, 12}, {0, 14}}};
    // Taller than the other canvases because the lowest vertex is at y = 24.
    Canvas drawn(16, 26), wanted(16, 26);
    DrawBandEdges({vertices, 3}, 3, {triangles, 1}, 1, {kLevels, 7}, 7, {kWindowColours, 7},
                  drawn.dc, kIdentityMapping);
    DrawSegments(wanted.dc, segments);
    EXPECT_TRUE(drawn.Pixels() == wanted.Pixels())
        << DescribeDifferences(drawn.Pixels(), wanted.Pixels(), drawn.width);
}

TEST(BandEdges, RangeDeepInsideAWideBandDrawsWholeEdges) {
    // Band 1 reaches 5e8, about 6e9 pixels up the edge: only the drawn ends
    // may be mapped, since that limit has no device pixel (a fuzzing find).
    const float levels[] = {0, 1e9f, 2e9f, 3e9f, 4e9f, 5e9f, 6e9f};
    Canvas drawn(16, 16), wanted(16, 16);
    // The range 1 to 2 covers 12 pixels, so a limit at 5e8 would land far beyond what a 32-bit
    // device coordinate can hold. The expected result is that of case 4: both edges whole, from
    // base to apex, in one colour.
    DrawEdgesApexHigh(Flat(0, 0, 2, 0, 12, 12, 12, 1), {levels, 7}, 7, {kWindowColours, 7},
                      drawn.dc, kIdentityMapping);
    DrawSegments(wanted.dc, {{1, {0, 12}, {0, 0}}, {1, {12, 12}, {0, 0}}});
    EXPECT_TRUE(drawn.Pixels() == wanted.Pixels())
        << DescribeDifferences(drawn.Pixels(), wanted.Pixels(), drawn.width);
}
