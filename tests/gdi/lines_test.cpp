// FillRect and the LineTo rule: half-open rectangles, the left-out end pixel,
// ties toward minus infinity, and the node cross.
#include "common/words.h"
#include "tests/gdi/gdi_testing.h"

#include <gtest/gtest.h>

namespace {

// Draws rectangles and one-pixel lines on small black canvases and compares the result, rendered
// as text, with pixel maps written out by hand. The line tests select a pen, draw, render, and
// then put the previous pen back, because a selected pen cannot be deleted. DrawSegment sets its
// own start point, so its segments do not depend on earlier drawing; the polyline test calls
// LineTo twice in a row to check the position carried between calls.
constexpr COLORREF kPen = MakeColour(-16, -16, -16);

void DrawSegment(HDC dc, POINT from, POINT to) {
    MoveToEx(dc, from.x, from.y, nullptr);
    LineTo(dc, to.x, to.y);
}

TEST(FillRectTest, LeavesOutTheRightAndBottomEdges) {
    TestCanvas canvas = CreateTestCanvas(30, 20);
    HBRUSH brush = CreateSolidBrush(MakeColour(255, 0, 0));
    RECT rect{10, 10, 20, 15};
    EXPECT_EQ(FillRect(canvas.dc, &rect, brush), 1);
    // The map starts at (8, 9), so the rectangle's left edge, 10, is column 2 and its top, 10, is
    // row 1. The red covers x 10 to 19 and y 10 to 14; column 20 and row 15 stay black.
    EXPECT_EQ(RenderPixelMap(canvas.dc, {8, 9, 22, 16}, {{'.', 0}, {'r', MakeColour(255, 0, 0)}}),
              "..............\n"
              "..rrrrrrrrrr..\n"
              "..rrrrrrrrrr..\n"
              "..rrrrrrrrrr..\n"
              "..rrrrrrrrrr..\n"
              "..rrrrrrrrrr..\n"
              "..............\n");
    DeleteObject(brush);
    DeleteTestCanvas(canvas);
}

TEST(FillRectTest, ClipsToTheBitmapAndIgnoresTheHollowBrush) {
    TestCanvas canvas = CreateTestCanvas(4, 3);
    RECT everything{-100, -100, 100, 100};
    // The hollow brush goes first, while the canvas is black: anything it painted would show as
    // '?'.
    FillRect(canvas.dc, &everything, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
    EXPECT_EQ(RenderPixelMap(canvas.dc, {0, 0, 4, 3}, {{'.', 0}}), "....\n....\n....\n");
    FillRect(canvas.dc, &everything, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(RenderPixelMap(canvas.dc, {0, 0, 4, 3}, {{'w', 0xFFFFFF}}), "wwww\nwwww\nwwww\n");
    DeleteTestCanvas(canvas);
}

TEST(LineToTest, NodeCrossCoversFourPixelsBeforeAndThreeAfterTheNode) {
    TestCanvas canvas = CreateTestCanvas(200, 100);
    HPEN pen = CreatePen(PS_SOLID, 1, kPen);
    HGDIOBJ previous = SelectObject(canvas.dc, pen);
    DrawSegment(canvas.dc, {96, 50}, {104, 50});
    DrawSegment(canvas.dc, {100, 46}, {100, 54});
    // The map starts at (94, 45), which puts the node (100, 50) at column 6, row 5. The horizontal
    // line covers x 96 to 103 and leaves out 104: four pixels, the node, then three.
    EXPECT_EQ(RenderPixelMap(canvas.dc, {94, 45, 106, 55}, {{'.', 0}, {'#', kPen}}),
              "............\n"
              "......#.....\n"
              "......#.....\n"
              "......#.....\n"
              "......#.....\n"
              "..########..\n"
              "......#.....\n"
              "......#.....\n"
              "......#.....\n"
              "............\n");
    SelectObject(canvas.dc, previous);
    DeleteObject(pen);
    DeleteTestCanvas(canvas);
}

// One segment on a 6 by 5 canvas and the map it must leave. Direction matters: the end pixel is
// left out, so a reversed segment covers different pixels.
struct LineCase {
    const char* name;
    POINT from;
    POINT to;
    const char* pixels;
};

TEST(LineToTest, StepsAlongTheMajorAxisAndRoundsTiesTowardMinusInfinity) {
    const LineCase cases[] = {
        {"rightwards", {1, 1}, {6, 1}, "......\n.#####\n......\n......\n......\n"},
        {"leftwards", {5, 1}, {0, 1}, "......\n.#####\n......\n......\n......\n"},
        {"downwards", {2, 0}, {2, 4}, "..#...\n..#...\n..#...\n..#...\n......\n"},
        {"upwards", {2, 4}, {2, 0}, "......\n..#...\n..#...\n..#...\n..#...\n"},
        {"diagonal", {0, 0}, {3, 3}, "#.....\n.#....\n..#...\n......\n......\n"},
        // y = i / 4 rounds 0, 0, 0 (the tie), 1.
        {"shallow tie", {0, 0}, {4, 1}, "###...\n...#..\n......\n......\n......\n"},
        // y = 1 - i / 4 rounds 1, 1, 0 (the tie), 0.
        {"shallow tie reversed", {4, 1}, {0, 0}, ".##...\n...##.\n......\n......\n......\n"},
        {"steep tie", {0, 0}, {1, 4}, "#.....\n#.....\n#.....\n.#....\n......\n"},
        {"steep tie reversed", {1, 4}, {0, 0}, "......\n#.....\n#.....\n.#....\n.#....\n"},
        {"zero length", {3, 3}, {3, 3}, "......\n......\n......\n......\n......\n"},
        {"outside the bitmap", {-3, 2}, {9, 2}, "......\n......\n######\n......\n......\n"},
    };
    // A new canvas per case keeps one segment's pixels out of the next map.
    for (const LineCase& c : cases) {
        TestCanvas canvas = CreateTestCanvas(6, 5);
        HPEN pen = CreatePen(PS_SOLID, 1, kPen);
        HGDIOBJ previous = SelectObject(canvas.dc, pen);
        DrawSegment(canvas.dc, c.from, c.to);
        EXPECT_EQ(RenderPixelMap(canvas.dc, {0, 0, 6, 5}, {{'.', 0}, {'#', kPen}}), c.pixels)
            << c.name;
        SelectObject(canvas.dc, previous);
        DeleteObject(pen);
        DeleteTestCanvas(canvas);
    }
}

TEST(LineToTest, MovesTheCurrentPositionSoAPolylineLeavesOutOnlyItsLastPixel) {
    TestCanvas canvas = CreateTestCanvas(5, 5);
    // The pen's handle is not kept here; the SelectObject at the end of the test returns it for
    // deletion.
    HGDIOBJ previous = SelectObject(canvas.dc, CreatePen(PS_SOLID, 1, kPen));
    MoveToEx(canvas.dc, 0, 0, nullptr);
    LineTo(canvas.dc, 3, 0);
    // Starts at (3, 0), the pixel the first line left out, and so fills it. Just (3, 3) remains
    // undrawn.
    LineTo(canvas.dc, 3, 3);
    POINT position{};
    // MoveToEx reports the position it replaces, which is how the end of the last LineTo is read
    // back.
    MoveToEx(canvas.dc, 0, 0, &position);
    EXPECT_EQ(position.x, 3);
    EXPECT_EQ(position.y, 3);
    EXPECT_EQ(RenderPixelMap(canvas.dc, {0, 0, 5, 5}, {{'.', 0}, {'#', kPen}}),
              "####.\n...#.\n...#.\n.....\n.....\n");
    DeleteObject(SelectObject(canvas.dc, previous));
    DeleteTestCanvas(canvas);
}

} // namespace
