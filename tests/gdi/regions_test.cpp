// Polygon regions and clipping: the half-open region rule, shared edges, the
// hexagonal clip that limits pen and brush, and ending the clip.
#include "common/words.h"
#include "platform/gdi/polygon_scan.h"
#include "tests/gdi/gdi_testing.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

// Checks regions by what they let through: a region is selected as the clip, something is painted
// over the canvas, and the pixels are read back as text with one character per pixel and a newline
// after each row. The two constant shapes, a hexagon and a pair of bars, go through several tests,
// so one expected picture can serve brush, gradient, copied region and late bitmap alike. The
// return values of the clip calls are checked beside the pixels, since they tell an empty, a
// rectangular and a more complex visible part from one another. A region may be deleted as soon as
// it is selected, but SetMetaRgn has to follow the SelectClipRgn whose region it takes over.
constexpr COLORREF kWhite = 0xFFFFFF;
// Has to differ from both white and 0, because the pixel maps below give each of the three colours
// its own character.
constexpr COLORREF kPen = MakeColour(0, 255, 0);

// The region's pixels, as '#' on '.', seen through a clipped fill of the whole canvas.
std::string RenderRegion(HRGN region, int width, int height) {
    // Each call draws on a canvas of its own, so no clip or paint carries over from one region to
    // the next. The region stays with the caller, who still has to delete it.
    TestCanvas canvas = CreateTestCanvas(width, height);
    SelectClipRgn(canvas.dc, region);
    RECT everything{0, 0, width, height};
    FillRect(canvas.dc, &everything, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // Pixels the clip held back keep the 0 of a new canvas and come out as '.'. A row takes width
    // + 1 characters, so pixel (x, y) is at y * (width + 1) + x.
    std::string text = RenderPixelMap(canvas.dc, everything, {{'.', 0}, {'#', kWhite}});
    DeleteTestCanvas(canvas);
    return text;
}

const POINT kHexagon[] = {{3, 1}, {6, 1}, {8, 4}, {6, 7}, {3, 7}, {1, 4}};

// Top vertex row in, bottom vertex row out, left vertex (1, 4) in, right vertex (8, 4) out.
constexpr const char* kHexagonPixels = "..........\n"
                                       "...###....\n"
                                       "...####...\n"
                                       "..######..\n"
                                       ".#######..\n"
                                       "..######..\n"
                                       "...####...\n"
                                       "..........\n"
                                       "..........\n";

// A slanted side starts a row at its crossing rounded up. In row 2 the left side crosses at 3 -
// 2/3, which gives 3, and the right side at 6 + 2/3, which gives 7, so pixels 3 to 6 are in. In
// row 3 the crossings 1.67 and 7.33 give 2 and 8, so pixels 2 to 7 are in.
TEST(PolygonRegionTest, HoldsTheHalfOpenFillOfItsPoints) {
    HRGN hexagon = CreatePolygonRgn(kHexagon, 6, ALTERNATE);
    EXPECT_EQ(RenderRegion(hexagon, 10, 9), kHexagonPixels);
    DeleteObject(hexagon);
}

TEST(PolygonRegionTest, AlternateLeavesTheInnerPartOfAStarOut) {
    const POINT star[] = {{4, 0}, {7, 8}, {0, 3}, {8, 3}, {1, 8}};
    HRGN alternate = CreatePolygonRgn(star, 5, ALTERNATE);
    HRGN winding = CreatePolygonRgn(star, 5, WINDING);
    std::string alternatePixels = RenderRegion(alternate, 9, 9);
    std::string windingPixels = RenderRegion(winding, 9, 9);
    // Row 5, column 4, with 10 characters to a row of 9 pixels. The star's sides cross row 5 at
    // 2.125, 2.8, 5.2 and 5.875, rounded up to 3, 3, 6 and 6. Pixel 4 has two crossings to its
    // left, an even number, so the alternate rule leaves it out. Both of those sides run the same
    // way, so the winding number there is 2 in size and the winding rule keeps the pixel.
    EXPECT_EQ(alternatePixels[5 * 10 + 4], '.');
    EXPECT_EQ(windingPixels[5 * 10 + 4], '#');
    DeleteObject(alternate);
    DeleteObject(winding);
}

// Compares the two halves with the whole square pixel by pixel. The shared diagonal must round the
// same way as the right side of one triangle and as the left side of the other. In row 3 of the
// larger square it crosses at 27/7, rounded up to 4: the lower left half takes pixels 0 to 3 and
// the upper right half 4 to 8.
TEST(PolygonRegionTest, PolygonsSharingAnEdgeCoverEachPixelOnce) {
    const POINT squares[][4] = {{{0, 0}, {9, 0}, {9, 7}, {0, 7}}, {{2, 1}, {8, 1}, {8, 6}, {2, 6}}};
    for (const auto& square : squares) {
        // Split along a slanted diagonal into two triangles.
        const POINT a[] = {square[0], square[1], square[2]};
        // Runs the diagonal from square[0] to square[2], while the first triangle closes it from
        // square[2] back to square[0], so the direction of a side must not matter either.
        const POINT b[] = {square[0], square[2], square[3]};
        HRGN first = CreatePolygonRgn(a, 3, ALTERNATE);
        HRGN second = CreatePolygonRgn(b, 3, ALTERNATE);
        HRGN whole = CreatePolygonRgn(square, 4, ALTERNATE);
        // The canvas is one pixel wider and higher than the larger square, so a pixel put on its
        // right or bottom side would show up as well.
        std::string one = RenderRegion(first, 10, 8);
        std::string two = RenderRegion(second, 10, 8);
        std::string all = RenderRegion(whole, 10, 8);
        for (std::size_t k = 0; k < all.size(); ++k) {
            // Newlines are at the same places in the three texts and stand for no pixel.
            if (all[k] == '\n') continue;
            EXPECT_FALSE(one[k] == '#' && two[k] == '#') << "overlap at " << k;
            EXPECT_EQ(one[k] == '#' || two[k] == '#', all[k] == '#') << "gap at " << k;
        }
        DeleteObject(first);
        DeleteObject(second);
        DeleteObject(whole);
    }
}

// Paints with brush and pen under the clip, then draws once more without it, all on one canvas, so
// the final picture shows both phases.
TEST(ClipRegionTest, HexagonLimitsBrushAndPenUntilClippingEnds) {
    TestCanvas canvas = CreateTestCanvas(10, 9);
    HRGN hexagon = CreatePolygonRgn(kHexagon, 6, ALTERNATE);
    EXPECT_EQ(SelectClipRgn(canvas.dc, hexagon), COMPLEXREGION);
    // The DC keeps its own copy.
    EXPECT_TRUE(DeleteObject(hexagon));
    // A triangle around the hexagon, then a line across its widest row.
    HGDIOBJ previousPen = SelectObject(canvas.dc, CreatePen(PS_SOLID, 1, kPen));
    HGDIOBJ previousBrush = SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
    // The slanted sides are still left of x = -12 and right of x = 22 at the bottom row, and the
    // top side is at y = -5. The outline therefore misses the canvas, and the white pixels come
    // from the brush alone.
    const POINT around[] = {{-20, -5}, {30, -5}, {5, 40}};
    Polygon(canvas.dc, around, 3);
    // Row 4 is the widest of the hexagon, pixels 1 to 7. The line runs past the canvas on both
    // sides, so its visible ends are set by the clip.
    MoveToEx(canvas.dc, -5, 4, nullptr);
    LineTo(canvas.dc, 20, 4);
    EXPECT_EQ(SelectClipRgn(canvas.dc, nullptr), SIMPLEREGION);
    // Row 8 lies wholly outside the hexagon, so a line across its full width can appear only if
    // the clip has really ended. LineTo leaves out its end point, which is why the line goes to x
    // = 10 to reach pixel 9.
    MoveToEx(canvas.dc, 0, 8, nullptr);
    LineTo(canvas.dc, 10, 8);
    EXPECT_EQ(RenderPixelMap(canvas.dc, {0, 0, 10, 9}, {{'.', 0}, {'w', kWhite}, {'#', kPen}}),
              "..........\n"
              "...www....\n"
              "...wwww...\n"
              "..wwwwww..\n"
              ".#######..\n"
              "..wwwwww..\n"
              "...wwww...\n"
              "..........\n"
              "##########\n");
    SelectObject(canvas.dc, previousBrush);
    // SelectObject returns the pen it replaces, here the one created inline above, which has no
    // other handle. It must leave the DC before it is deleted. The brush is a stock object and
    // needs no deletion.
    DeleteObject(SelectObject(canvas.dc, previousPen));
    DeleteTestCanvas(canvas);
}

TEST(ClipRegionTest, HexagonLimitsGradientFillFromFarVertices) {
    TestCanvas canvas = CreateTestCanvas(10, 9);
    HRGN hexagon = CreatePolygonRgn(kHexagon, 6, ALTERNATE);
    SelectClipRgn(canvas.dc, hexagon);
    DeleteObject(hexagon);
    // The triangle covers the whole canvas, so the shape seen is the clip's. With the same colour
    // at the three corners the gradient is constant, and the high byte of 0xFF00 is 0xFF, so the
    // pixels must be exactly white even this far from the vertices.
    TRIVERTEX corners[] = {{-100000, -100000, 0xFF00, 0xFF00, 0xFF00, 0},
                           {100000, 0, 0xFF00, 0xFF00, 0xFF00, 0},
                           {-100000, 100000, 0xFF00, 0xFF00, 0xFF00, 0}};
    GRADIENT_TRIANGLE triangle{0, 1, 2};
    GradientFill(canvas.dc, corners, 3, &triangle, 1, GRADIENT_FILL_TRIANGLE);
    EXPECT_EQ(RenderPixelMap(canvas.dc, {0, 0, 10, 9}, {{'.', 0}, {'#', kWhite}}), kHexagonPixels);
    DeleteTestCanvas(canvas);
}

TEST(ClipRegionTest, GetClipRgnCopiesTheSelectedRegion) {
    TestCanvas canvas = CreateTestCanvas(4, 4);
    // GetClipRgn fills a region that already exists, so an empty one is made first to receive the
    // copy.
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    // The result tells whether a clip region is selected: 0 for none, 1 when it has been copied.
    EXPECT_EQ(GetClipRgn(canvas.dc, copy), 0);
    HRGN hexagon = CreatePolygonRgn(kHexagon, 6, ALTERNATE);
    SelectClipRgn(canvas.dc, hexagon);
    DeleteObject(hexagon);
    EXPECT_EQ(GetClipRgn(canvas.dc, copy), 1);
    // Drawn on 10 by 9 although the DC's canvas is 4 by 4: the copy holds the full hexagon, not
    // just the part that fits the canvas.
    EXPECT_EQ(RenderRegion(copy, 10, 9), kHexagonPixels);
    SelectClipRgn(canvas.dc, nullptr);
    EXPECT_EQ(GetClipRgn(canvas.dc, copy), 0);
    DeleteObject(copy);
    DeleteTestCanvas(canvas);
}

// A polygon region's type comes from its pixels, whatever its points: a
// rectangle of pixels is simple even with a point in the middle of a side or
// when only one row of a crossed outline holds pixels, a polygon of no row is
// empty.
TEST(ClipRegionTest, PolygonRegionTypesFollowTheirPixels) {
    // The less obvious cases, by the fill rule: the third has its points on one vertical line, so
    // its rows have no width. The fourth crosses itself on row 1, where both sides meet at x = 2,
    // which leaves row 0 with pixels 0 to 3, a rectangle. The fifth is the same outline at twice
    // the height and keeps rows 0, 1 and 3 with different widths. In the last, row 1 ends before x
    // = 5 and rows 2 and 3 before x = 6.
    const struct {
        std::vector<POINT> points;
        int type;
    } cases[] = {
        {{{1, 1}, {5, 1}, {5, 3}, {5, 4}, {1, 4}}, SIMPLEREGION},
        {{{1, 1}, {5, 1}, {5, 1}}, NULLREGION},
        {{{2, 1}, {2, 6}, {2, 3}}, NULLREGION},
        {{{0, 0}, {4, 0}, {0, 2}, {4, 2}}, SIMPLEREGION},
        {{{0, 0}, {4, 0}, {0, 4}, {4, 4}}, COMPLEXREGION},
        {{{1, 1}, {5, 1}, {6, 4}, {1, 4}}, COMPLEXREGION},
    };
    // The polygons fit inside 8 by 8, so the canvas edge has no part in the type that is returned.
    TestCanvas canvas = CreateTestCanvas(8, 8);
    for (const auto& c : cases) {
        HRGN region = CreatePolygonRgn(c.points.data(), static_cast<int>(c.points.size()), WINDING);
        EXPECT_EQ(SelectClipRgn(canvas.dc, region), c.type) << c.points.size() << " points";
        DeleteObject(region);
    }
    SelectClipRgn(canvas.dc, nullptr);
    DeleteTestCanvas(canvas);
}

// The clip holds for a bitmap selected after it, of any size.
TEST(ClipRegionTest, ClipSelectedBeforeTheBitmapLimitsIt) {
    HDC dc = CreateCompatibleDC(nullptr);
    HRGN hexagon = CreatePolygonRgn(kHexagon, 6, ALTERNATE);
    // The clip is selected while the DC does not yet hold the 10 by 9 bitmap. If it were cut to
    // the surface of that moment, the fill further down would lose pixels of the hexagon.
    SelectClipRgn(dc, hexagon);
    DeleteObject(hexagon);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 10, 9);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    RECT everything{0, 0, 10, 9};
    FillRect(dc, &everything, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(RenderPixelMap(dc, everything, {{'.', 0}, {'#', kWhite}}), kHexagonPixels);
    // The bitmap has to be out of the DC before it is deleted.
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST(ClipRegionTest, EmptyRegionClipsEverything) {
    TestCanvas canvas = CreateTestCanvas(3, 2);
    // Left equals right, so the region has a height but no pixels. Selecting it is the opposite of
    // selecting a null handle: an empty region hides everything, a null one ends clipping.
    HRGN empty = CreateRectRgn(1, 1, 1, 5);
    EXPECT_EQ(SelectClipRgn(canvas.dc, empty), NULLREGION);
    RECT everything{0, 0, 3, 2};
    FillRect(canvas.dc, &everything, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // Pixel (1, 1) lies on the canvas, so it is the clip that makes the call fail.
    EXPECT_EQ(SetPixel(canvas.dc, 1, 1, kWhite), CLR_INVALID);
    EXPECT_EQ(RenderPixelMap(canvas.dc, everything, {{'.', 0}}), "...\n...\n");
    DeleteObject(empty);
    DeleteTestCanvas(canvas);
}

// The meta region (a strip here) bounds every later clip: none, a band
// region across its edge, and the hexagon's outline across it.
TEST(ClipRegionTest, TheMetaRegionBoundsEveryLaterClip) {
    TestCanvas canvas = CreateTestCanvas(10, 9);
    const RECT everything{0, 0, 10, 9};
    // Paints the whole canvas, so the clip alone decides which pixels change. Pixels outside it
    // keep the colour of earlier steps, and each expected picture below builds on the one before.
    const auto fill = [&](COLORREF colour) {
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(canvas.dc, &everything, brush);
        DeleteObject(brush);
    };
    const auto pixels = [&] {
        return RenderPixelMap(canvas.dc, everything, {{'.', 0}, {'#', kWhite}, {'+', kPen}});
    };
    HRGN strip = CreateRectRgn(0, 3, 10, 6);
    EXPECT_EQ(SelectClipRgn(canvas.dc, strip), SIMPLEREGION);
    // Turns the current clip region into the meta region and leaves no clip region selected, as
    // the next check confirms. The strip then still limits drawing without being returned by
    // GetClipRgn.
    EXPECT_EQ(SetMetaRgn(canvas.dc), SIMPLEREGION);
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetClipRgn(canvas.dc, copy), 0) << "the strip is no longer the clip region";
    fill(kWhite);
    const char* const kStrip = "..........\n"
                               "..........\n"
                               "..........\n"
                               "##########\n"
                               "##########\n"
                               "##########\n"
                               "..........\n"
                               "..........\n"
                               "..........\n";
    EXPECT_EQ(pixels(), kStrip);

    // The box spans rows 1 to 4, but the strip starts at row 3, so just rows 3 and 4 turn green.
    HRGN box = CreateRectRgn(2, 1, 5, 5);
    EXPECT_EQ(SelectClipRgn(canvas.dc, box), SIMPLEREGION);
    EXPECT_EQ(GetClipRgn(canvas.dc, copy), 1);
    fill(kPen);
    EXPECT_EQ(pixels(), "..........\n"
                        "..........\n"
                        "..........\n"
                        "##+++#####\n"
                        "##+++#####\n"
                        "##########\n"
                        "..........\n"
                        "..........\n"
                        "..........\n");
    HRGN hexagon = CreatePolygonRgn(kHexagon, 6, ALTERNATE);
    SelectClipRgn(canvas.dc, hexagon);
    // Painting with 0 makes the hexagon show as '.' inside the strip: pixels 2 to 7 in rows 3 and
    // 5, and 1 to 7 in row 4. The green box lies within these and disappears.
    fill(0);
    EXPECT_EQ(pixels(), "..........\n"
                        "..........\n"
                        "..........\n"
                        "##......##\n"
                        "#.......##\n"
                        "##......##\n"
                        "..........\n"
                        "..........\n"
                        "..........\n");
    // Rows 7 and 8 have nothing in common with the strip, so the visible part is empty although
    // the region itself is not. Had the next fill painted these rows, the white would remain and
    // spoil the last picture.
    HRGN outside = CreateRectRgn(0, 7, 10, 9);
    EXPECT_EQ(SelectClipRgn(canvas.dc, outside), NULLREGION);
    fill(kWhite);
    // The type returned is that of the strip, which now bounds drawing alone.
    EXPECT_EQ(SelectClipRgn(canvas.dc, nullptr), SIMPLEREGION);
    fill(kWhite);
    EXPECT_EQ(pixels(), kStrip) << "clipping ends, the meta region stays";
    for (HRGN region : {strip, copy, box, hexagon, outside}) DeleteObject(region);
    DeleteTestCanvas(canvas);
}

// Two equal bars with empty rows between them: the outer loop and an inner
// one that the alternate rule takes out again. Its y rises and falls twice,
// so the region is kept as bands, not as an outline.
const POINT kTwoBars[] = {{1, 1}, {8, 1}, {8, 8}, {1, 8}, {1, 1}, {1, 3}, {8, 3}, {8, 6}, {1, 6}};

// A clip region within a meta region (none: the whole canvas) leaves the
// pixels of both, and its type is that of the visible part: bands that end
// up empty or of no height (the meta region's edge on a bar's) are dropped,
// equal bands apart stay apart, an outline's rows are cut on both sides.
TEST(ClipRegionTest, AClipWithinTheMetaRegionKeepsThePixelsOfBoth) {
    // A negative result means that the points do not form an outline that can be followed down two
    // sides. Without this check a change of the points could move the cases below off the band
    // path unnoticed. In row 4 the sides cross at 1, 1, 8 and 8, so the alternate rule leaves the
    // row empty, while row 6 has the crossings 1 and 8 and is filled.
    ASSERT_LT(FindMonotoneTop(kTwoBars, 9), 0) << "the bars must be kept as bands";
    const char* const kBars = "..........\n"
                              ".#######..\n"
                              ".#######..\n"
                              "..........\n"
                              "..........\n"
                              "..........\n"
                              ".#######..\n"
                              ".#######..\n"
                              "..........\n";
    const char* const kUpperBar = "..........\n"
                                  ".#######..\n"
                                  ".#######..\n"
                                  "..........\n"
                                  "..........\n"
                                  "..........\n"
                                  "..........\n"
                                  "..........\n"
                                  "..........\n";
    const char* const kLowerBar = "..........\n"
                                  "..........\n"
                                  "..........\n"
                                  "..........\n"
                                  "..........\n"
                                  "..........\n"
                                  ".#######..\n"
                                  ".#######..\n"
                                  "..........\n";
    // Both bars are cut to pixels 3 to 5 and stay equal in width. Joining them across the empty
    // rows 3 to 5 would make one rectangle and change the type to SIMPLEREGION.
    const char* const kNarrowBars = "..........\n"
                                    "...###....\n"
                                    "...###....\n"
                                    "..........\n"
                                    "..........\n"
                                    "..........\n"
                                    "...###....\n"
                                    "...###....\n"
                                    "..........\n";
    // A left edge at x = 2 takes away a single pixel, (1, 4), since the other rows start at 2 or
    // later.
    const char* const kHexagonCutLeft = "..........\n"
                                        "...###....\n"
                                        "...####...\n"
                                        "..######..\n"
                                        "..######..\n"
                                        "..######..\n"
                                        "...####...\n"
                                        "..........\n"
                                        "..........\n";
    // A right edge at x = 5 shortens each row of the hexagon, while the left ends keep their
    // slant, so the result is still no rectangle.
    const char* const kHexagonCutRight = "..........\n"
                                         "...##.....\n"
                                         "...##.....\n"
                                         "..###.....\n"
                                         ".####.....\n"
                                         "..###.....\n"
                                         "...##.....\n"
                                         "..........\n"
                                         "..........\n";
    // The edges of the single bar cases are chosen to touch the other bar without overlapping it:
    // a meta region ending at y = 6 meets the lower bar's top, and one starting at y = 3 meets the
    // upper bar's bottom. What is left of the other bar has no height and must not count towards
    // the type.
    const struct {
        const char* name;
        std::span<const POINT> points;
        RECT meta; // empty: no meta region
        int type;
        const char* pixels;
    } cases[] = {
        {"two bars, no meta region", kTwoBars, {}, COMPLEXREGION, kBars},
        {"two bars in a meta region of the whole canvas",
         kTwoBars,
         {0, 0, 10, 9},
         COMPLEXREGION,
         kBars},
        {"the upper bar only", kTwoBars, {0, 0, 10, 6}, SIMPLEREGION, kUpperBar},
        {"the lower bar only", kTwoBars, {0, 3, 10, 9}, SIMPLEREGION, kLowerBar},
        {"both bars narrowed", kTwoBars, {3, 0, 6, 9}, COMPLEXREGION, kNarrowBars},
        {"the hexagon cut on the left", kHexagon, {2, 0, 10, 9}, COMPLEXREGION, kHexagonCutLeft},
        {"the hexagon cut on the right", kHexagon, {0, 0, 5, 9}, COMPLEXREGION, kHexagonCutRight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh canvas for each case, because a meta region outlasts the end of clipping and
        // would also bound the next case.
        TestCanvas canvas = CreateTestCanvas(10, 9);
        // The empty rectangle of the first case has right equal to left, so the DC gets no meta
        // region at all.
        if (c.meta.right > c.meta.left) {
            HRGN meta = CreateRectRgn(c.meta.left, c.meta.top, c.meta.right, c.meta.bottom);
            SelectClipRgn(canvas.dc, meta);
            DeleteObject(meta);
            EXPECT_EQ(SetMetaRgn(canvas.dc), SIMPLEREGION);
        }
        HRGN clip = CreatePolygonRgn(c.points.data(), static_cast<int>(c.points.size()), ALTERNATE);
        EXPECT_EQ(SelectClipRgn(canvas.dc, clip), c.type);
        DeleteObject(clip);
        const RECT everything{0, 0, 10, 9};
        FillRect(canvas.dc, &everything, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        EXPECT_EQ(RenderPixelMap(canvas.dc, everything, {{'.', 0}, {'#', kWhite}}), c.pixels);
        DeleteTestCanvas(canvas);
    }
}

// The meta region is a rectangle here: a clip region of bands that is more
// than one rectangle, or a polygon's outline, is refused with ERROR_REGION,
// and the DC stays as it was.
TEST(ClipRegionTest, SetMetaRgnRefusesAClipOfMoreThanOneRectangle) {
    // The arrays decay to pointers inside the pairs, so the number of points has to travel with
    // them. The first shape is kept as bands, the second as an outline, so both forms of region
    // are refused in turn.
    for (const auto& [points, count] : {std::pair{kTwoBars, 9}, std::pair{kHexagon, 6}}) {
        TestCanvas canvas = CreateTestCanvas(10, 9);
        HRGN clip = CreatePolygonRgn(points, count, ALTERNATE);
        ASSERT_EQ(SelectClipRgn(canvas.dc, clip), COMPLEXREGION);
        // Whatever the refused call writes to stderr is kept out of the test's output and dropped
        // unread. A capture has to be ended before another can start, so the two calls stay paired
        // within the loop.
        testing::internal::CaptureStderr();
        EXPECT_EQ(SetMetaRgn(canvas.dc), ERROR_REGION) << count << " points";
        testing::internal::GetCapturedStderr();
        HRGN copy = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(GetClipRgn(canvas.dc, copy), 1) << "the clip region stays selected";
        // The clip has to go first: the fill that follows then reaches the whole canvas only if
        // the refused call left no meta region behind.
        EXPECT_EQ(SelectClipRgn(canvas.dc, nullptr), SIMPLEREGION);
        const RECT everything{0, 0, 10, 9};
        FillRect(canvas.dc, &everything, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        EXPECT_EQ(RenderPixelMap(canvas.dc, everything, {{'.', 0}, {'#', kWhite}}),
                  "##########\n##########\n##########\n##########\n##########\n"
                  "##########\n##########\n##########\n##########\n")
            << "no meta region";
        DeleteObject(copy);
        DeleteObject(clip);
        DeleteTestCanvas(canvas);
    }
}

} // namespace
