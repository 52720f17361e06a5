// Polygon and Ellipse: the half-open fill, the outline over it, the hollow
// brush, and the marker ellipse.
#include "common/words.h"
#include "platform/gdi/bitmap_pixels.h"
#include "tests/gdi/gdi_testing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

constexpr COLORREF kPen = MakeColour(100, 100, -1);
constexpr COLORREF kBrush = MakeColour(200, 0, 0);
constexpr COLORREF kLightGrey = 0xC0C0C0;

// Draws with a pen of kPen and the given brush, leaving the canvas's DC as it was.
template <typename Draw>
void DrawWith(HDC dc, HBRUSH brush, Draw&& draw) {
    HGDIOBJ previousPen = SelectObject(dc, CreatePen(PS_SOLID, 1, kPen));
    HGDIOBJ previousBrush = SelectObject(dc, brush);
    draw();
    SelectObject(dc, previousBrush);
    DeleteObject(SelectObject(dc, previousPen));
}

TEST(PolygonTest, FillsHalfOpenThenOutlinesOverTheFill) {
    TestCanvas canvas = CreateTestCanvas(9, 9);
    HBRUSH brush = CreateSolidBrush(kBrush);
    const POINT triangle[] = {{1, 1}, {7, 1}, {1, 7}};
    DrawWith(canvas.dc, brush, [&] { EXPECT_TRUE(Polygon(canvas.dc, triangle, 3)); });
    EXPECT_EQ(RenderPixelMap(canvas.dc, {0, 0, 9, 9}, {{'.', 0}, {'#', kPen}, {'b', kBrush}}),
              ".........\n"
              ".#######.\n"
              ".#bbbb#..\n"
              ".#bbb#...\n"
              ".#bb#....\n"
              ".#b#.....\n"
              ".##......\n"
              ".#.......\n"
              ".........\n");
    DeleteObject(brush);
    DeleteTestCanvas(canvas);
}

TEST(PolygonTest, HollowBrushDrawsTheOutlineOnly) {
    TestCanvas canvas = CreateTestCanvas(9, 9);
    const POINT triangle[] = {{1, 1}, {7, 1}, {1, 7}};
    DrawWith(canvas.dc, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)),
             [&] { Polygon(canvas.dc, triangle, 3); });
    EXPECT_EQ(RenderPixelMap(canvas.dc, {0, 0, 9, 9}, {{'.', 0}, {'#', kPen}}), ".........\n"
                                                                                ".#######.\n"
                                                                                ".#....#..\n"
                                                                                ".#...#...\n"
                                                                                ".#..#....\n"
                                                                                ".#.#.....\n"
                                                                                ".##......\n"
                                                                                ".#.......\n"
                                                                                ".........\n");
    DeleteTestCanvas(canvas);
}

TEST(EllipseTest, MarkerBoxGivesTheSixBySixCircle) {
    TestCanvas canvas = CreateTestCanvas(200, 100);
    DrawWith(canvas.dc, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)),
             [&] { EXPECT_TRUE(Ellipse(canvas.dc, 97, 47, 103, 53)); });
    EXPECT_EQ(
        RenderPixelMap(canvas.dc, {96, 46, 104, 54}, {{'.', 0}, {'#', kPen}, {'g', kLightGrey}}),
        "........\n"
        "...##...\n"
        "..#gg#..\n"
        ".#gggg#.\n"
        ".#gggg#.\n"
        "..#gg#..\n"
        "...##...\n"
        "........\n");
    DeleteTestCanvas(canvas);
}

TEST(EllipseTest, HollowBrushLeavesTheInsideAsItWas) {
    // Filled first: on the black canvas a black inside would not show.
    TestCanvas canvas = CreateTestCanvas(8, 8);
    HBRUSH fill = CreateSolidBrush(kBrush);
    RECT everything{0, 0, 8, 8};
    FillRect(canvas.dc, &everything, fill);
    DeleteObject(fill);
    DrawWith(canvas.dc, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)),
             [&] { EXPECT_TRUE(Ellipse(canvas.dc, 1, 1, 7, 7)); });
    EXPECT_EQ(RenderPixelMap(canvas.dc, everything, {{'#', kPen}, {'b', kBrush}}), "bbbbbbbb\n"
                                                                                   "bbb##bbb\n"
                                                                                   "bb#bb#bb\n"
                                                                                   "b#bbbb#b\n"
                                                                                   "b#bbbb#b\n"
                                                                                   "bb#bb#bb\n"
                                                                                   "bbb##bbb\n"
                                                                                   "bbbbbbbb\n");
    DeleteTestCanvas(canvas);
}

TEST(EllipseTest, SmallAndInvertedBoxes) {
    struct Case {
        const char* name;
        RECT box;
        const char* pixels;
    };
    const Case cases[] = {
        {"1x1 draws nothing", {1, 1, 2, 2}, ".....\n.....\n.....\n.....\n"},
        {"2x2 gives four pen pixels", {1, 1, 3, 3}, ".....\n.##..\n.##..\n.....\n"},
        {"corners in either order", {3, 3, 1, 1}, ".....\n.##..\n.##..\n.....\n"},
        {"4x3 stays inside its box", {0, 0, 4, 3}, ".##..\n#bb#.\n.##..\n.....\n"},
    };
    for (const Case& c : cases) {
        TestCanvas canvas = CreateTestCanvas(5, 4);
        HBRUSH brush = CreateSolidBrush(kBrush);
        DrawWith(canvas.dc, brush,
                 [&] { Ellipse(canvas.dc, c.box.left, c.box.top, c.box.right, c.box.bottom); });
        EXPECT_EQ(RenderPixelMap(canvas.dc, {0, 0, 5, 4}, {{'.', 0}, {'#', kPen}, {'b', kBrush}}),
                  c.pixels)
            << c.name;
        DeleteObject(brush);
        DeleteTestCanvas(canvas);
    }
}

// The pixels of Ellipse(margin, margin, margin + width, margin + height) on a
// canvas with margin pixels round the box, by the rule at every pixel: a
// pixel is inside when its centre lies in the ellipse through the centres of
// the box's edge pixels grown by a quarter pixel (in doubled lengths, with
// p = 2 width - 1, q = 2 height - 1 and (ex, ey) twice the offset from the
// centre: 4 ex^2 q^2 + 4 ey^2 p^2 <= p^2 q^2); the pen takes the inside pixels
// with a row or column neighbour outside, the brush the others. For the
// 6 by 6 box it gives the marker circle above.
std::string ReferenceEllipse(int width, int height, int margin) {
    const std::int64_t p = 2 * width - 1, q = 2 * height - 1;
    const auto inside = [&](int x, int y) {
        if (x < 0 || x >= width || y < 0 || y >= height) return false;
        const std::int64_t ex = 2 * x - (width - 1), ey = 2 * y - (height - 1);
        return 4 * ex * ex * q * q + 4 * ey * ey * p * p <= p * p * q * q;
    };
    std::string pixels;
    for (int y = -margin; y < height + margin; ++y) {
        for (int x = -margin; x < width + margin; ++x) {
            const bool edge =
                !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            pixels += !inside(x, y) ? '.' : edge ? '#' : 'b';
        }
        pixels += '\n';
    }
    return pixels;
}

// Boxes of up to 64 pixels a side share their rows through a cache; taller,
// wider and larger ones are found row by row, all by the same rule.
TEST(EllipseTest, EveryBoxSizeGivesThePixelsOfTheRule) {
    constexpr int kMargin = 2;
    const struct {
        int cx, cy;
    } boxes[] = {{6, 6}, {4, 3}, {64, 64}, {10, 200}, {200, 10}, {65, 2}, {97, 130}};
    for (const auto box : boxes) {
        SCOPED_TRACE(testing::Message() << box.cx << " by " << box.cy);
        const int width = box.cx + 2 * kMargin, height = box.cy + 2 * kMargin;
        TestCanvas canvas = CreateTestCanvas(width, height);
        HBRUSH brush = CreateSolidBrush(kBrush);
        DrawWith(canvas.dc, brush, [&] {
            EXPECT_TRUE(Ellipse(canvas.dc, kMargin, kMargin, kMargin + box.cx, kMargin + box.cy));
        });
        EXPECT_EQ(RenderPixelMap(canvas.dc, {0, 0, width, height},
                                 {{'.', 0}, {'#', kPen}, {'b', kBrush}}),
                  ReferenceEllipse(box.cx, box.cy, kMargin));
        DeleteObject(brush);
        DeleteTestCanvas(canvas);
    }
}

TEST(EllipseTest, LargeEllipseIsSymmetricAndInsideItsBox) {
    TestCanvas canvas = CreateTestCanvas(40, 30);
    DrawWith(canvas.dc, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)),
             [&] { Ellipse(canvas.dc, 3, 2, 36, 27); });
    BitmapPixels bitmap = GetBitmapPixels(canvas.bitmap);
    auto at = [&](int x, int y) { return bitmap.pixels[y * bitmap.width + x]; };
    int painted = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            bool inBox = x >= 3 && x <= 35 && y >= 2 && y <= 26;
            if (!inBox) {
                EXPECT_EQ(at(x, y), 0xFF000000u) << x << "," << y;
            } else {
                EXPECT_EQ(at(x, y), at(38 - x, y)) << x << "," << y;
                EXPECT_EQ(at(x, y), at(x, 28 - y)) << x << "," << y;
            }
            painted += at(x, y) != 0xFF000000u;
        }
    }
    // Touches all four sides of its box.
    EXPECT_NE(at(19, 2), 0xFF000000u);
    EXPECT_NE(at(3, 14), 0xFF000000u);
    EXPECT_GT(painted, 60);
    DeleteTestCanvas(canvas);
}

} // namespace
