// The overlay routines on a memory DC: the pixels of a node's cross,
// and the rule that they leave the DC's pen (and the outline its brush) as
// they found them and no object behind.
#include "common/words.h"
#include "platform/gdi/object_counts.h"
#include "shell/node_marks.h"
#include "state/app_state.h"
#include "tests/gdi/gdi_testing.h"

#include <gtest/gtest.h>

namespace {

// Draws node overlays into a bitmap canvas and reads back single pixels, then compares the DC's
// selected objects and the GDI object counts around the same calls. The cross tests set
// worldToDevice first, since it decides where a node lands. The nodes go through the shared
// appState, which outlives a test, so the last two tests set nodeCount back to zero. The colour's
// components are -16, which is 240 as a byte.
constexpr COLORREF kGrey240 = MakeColour(-16, -16, -16);

// Counts up before it writes, so the first node lands at index 1 and index 0 is left alone. Both
// copies of a position are needed: the crosses are given meshVertices, the outline nodeX and
// nodeY.
void PlaceNodes(std::initializer_list<POINT> nodes) {
    appState.nodeCount = 0;
    for (POINT p : nodes) {
        ++appState.nodeCount;
        appState.nodeX[appState.nodeCount] = static_cast<float>(p.x);
        appState.nodeY[appState.nodeCount] = static_cast<float>(p.y);
        appState.meshVertices[appState.nodeCount] = {static_cast<float>(p.x),
                                                     static_cast<float>(p.y), 0.0f};
    }
}

TEST(NodeCrosses, ArmsCoverMinusFourToPlusThreeThroughTheMappedNode) {
    Canvas c(200, 120);
    // The members run y offset, y scale, x offset, x scale, so this maps a node to the pixel with
    // the same numbers.
    appState.worldToDevice = {0.0, 1.0, 0.0, 1.0};
    PlaceNodes({{100, 50}});
    DrawNodeCrosses(c.dc, 1, appState.meshVertices, kGrey240);
    for (int x = 90; x <= 110; ++x) {
        EXPECT_EQ(GetPixel(c.dc, x, 50), x >= 96 && x <= 103 ? kGrey240 : 0u) << x;
    }
    for (int y = 40; y <= 60; ++y) {
        EXPECT_EQ(GetPixel(c.dc, 100, y), y >= 46 && y <= 53 ? kGrey240 : 0u) << y;
    }
    EXPECT_EQ(GetPixel(c.dc, 101, 51), 0u);
}

TEST(NodeCrosses, FollowTheWorldToDeviceMapping) {
    Canvas c(200, 120);
    appState.worldToDevice = {10.0, 2.0, 5.0, 0.5}; // x' = 0.5 x + 5, y' = 2 y + 10
    PlaceNodes({{101, 20}});
    DrawNodeCrosses(c.dc, 1, appState.meshVertices, kGrey240);
    // 0.5 * 101 + 5 = 55.5 rounds away from zero to 56; 2 * 20 + 10 = 50.
    EXPECT_EQ(GetPixel(c.dc, 56, 50), kGrey240);
    // The arm keeps its length in pixels although x is halved: 56 - 4 = 52 is painted and 51 is
    // not.
    EXPECT_EQ(GetPixel(c.dc, 52, 50), kGrey240);
    EXPECT_EQ(GetPixel(c.dc, 51, 50), 0u);
    EXPECT_EQ(GetPixel(c.dc, 56, 46), kGrey240);
}

TEST(NodeMarks, LeaveTheDcAsFoundAndNoObjectBehind) {
    Canvas c(200, 120);
    appState.worldToDevice = {0.0, 1.0, 0.0, 1.0};
    PlaceNodes({{30, 30}, {90, 40}, {60, 90}});
    appState.triangleCount = 1;
    appState.meshTriangles[1] = {{1, 2, 3}};
    HGDIOBJ pen = GetCurrentObject(c.dc, OBJ_PEN);
    HGDIOBJ brush = GetCurrentObject(c.dc, OBJ_BRUSH);
    // The live count must come back to this value, which would show a leak; the created count also
    // shows pens that were made and deleted again.
    GdiObjectCounts live = CountLiveGdiObjects();
    GdiObjectCounts created = CountCreatedGdiObjects();

    DrawNodeCrosses(c.dc, 0, appState.meshVertices, kGrey240);
    EXPECT_EQ(CountCreatedGdiObjects(), created) << "no node, no pen";
    DrawNodeCrosses(c.dc, 3, appState.meshVertices, kGrey240);
    EXPECT_EQ(CountCreatedGdiObjects().pens, created.pens + 3) << "one pen per node";
    EXPECT_EQ(GetCurrentObject(c.dc, OBJ_PEN), pen);
    DrawMeshOutline(c.dc, appState.nodeX, appState.nodeY, appState.meshTriangles, 1, kGrey240);
    EXPECT_EQ(GetCurrentObject(c.dc, OBJ_PEN), pen);
    EXPECT_EQ(GetCurrentObject(c.dc, OBJ_BRUSH), brush);
    DrawNodeMarkers(c.dc);
    EXPECT_EQ(GetCurrentObject(c.dc, OBJ_PEN), pen);
    EXPECT_EQ(CountLiveGdiObjects(), live);
    appState.nodeCount = 0;
    appState.triangleCount = 0;
}

TEST(MeshOutline, OutlinesEachTriangleWithoutFilling) {
    Canvas c(200, 120);
    PlaceNodes({{10, 10}, {60, 10}, {10, 60}, {60, 60}});
    appState.meshTriangles[1] = {{1, 2, 3}};
    // Shares the edge between nodes 2 and 3, the line x + y = 70, with the first triangle; (20,
    // 20) and (50, 50) lie inside, one on either side of it.
    appState.meshTriangles[2] = {{2, 4, 3}};
    DrawMeshOutline(c.dc, appState.nodeX, appState.nodeY, appState.meshTriangles, 2, kGrey240);
    EXPECT_EQ(GetPixel(c.dc, 35, 10), kGrey240);
    EXPECT_EQ(GetPixel(c.dc, 60, 35), kGrey240);
    EXPECT_EQ(GetPixel(c.dc, 35, 35), kGrey240) << "the shared diagonal";
    EXPECT_EQ(GetPixel(c.dc, 20, 20), 0u);
    EXPECT_EQ(GetPixel(c.dc, 50, 50), 0u);
    appState.nodeCount = 0;
}

} // namespace
