// GradientFill in triangle mode: the linear two-colour example, coverage by the
// polygon rule, and vertices far outside the bitmap.
#include "common/words.h"
#include "tests/gdi/gdi_testing.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Int128 = __int128;

constexpr COLORREF kSentinel = MakeColour(0, 1, 0);

TRIVERTEX Vertex(LONG x, LONG y, COLOR16 red, COLOR16 blue) {
    return {x, y, red, 0, blue, 0};
}

void FillWithSentinel(const TestCanvas& canvas, int width, int height) {
    HBRUSH brush = CreateSolidBrush(kSentinel);
    RECT everything{0, 0, width, height};
    FillRect(canvas.dc, &everything, brush);
    DeleteObject(brush);
}

TEST(GradientFillTest, RedToBlueQuadFollowsTheLinearFormula) {
    TestCanvas canvas = CreateTestCanvas(30, 6);
    TRIVERTEX quad[] = {Vertex(0, 0, 0xFF00, 0), Vertex(28, 0, 0, 0xFF00), Vertex(28, 4, 0, 0xFF00),
                        Vertex(0, 4, 0xFF00, 0)};
    GRADIENT_TRIANGLE triangles[] = {{0, 1, 2}, {0, 2, 3}};
    ASSERT_TRUE(GradientFill(canvas.dc, quad, 4, triangles, 2, GRADIENT_FILL_TRIANGLE));
    // Values observed on the reference GDI along the quad.
    const int xs[] = {0, 7, 14, 20, 27};
    const COLORREF observed[] = {MakeColour(255, 0, 0), MakeColour(191, 0, 63),
                                 MakeColour(127, 0, 127), MakeColour(72, 0, 182),
                                 MakeColour(9, 0, 245)};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(GetPixel(canvas.dc, xs[k], 2), observed[k]) << xs[k];
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 28; ++x) {
            int red = 0xFF00 * (28 - x) / 28 >> 8;
            int blue = 0xFF00 * x / 28 >> 8;
            EXPECT_EQ(GetPixel(canvas.dc, x, y), MakeColour(red, 0, blue)) << x << "," << y;
        }
    }
    // The right column and the bottom row are left out.
    EXPECT_EQ(GetPixel(canvas.dc, 28, 1), 0u);
    EXPECT_EQ(GetPixel(canvas.dc, 5, 4), 0u);
    DeleteTestCanvas(canvas);
}

TEST(GradientFillTest, CoversThePixelsOfThePolygonFill) {
    TestCanvas gradient = CreateTestCanvas(12, 10);
    TRIVERTEX corners[] = {Vertex(1, 1, 0xFFFF, 0xFFFF), Vertex(11, 3, 0xFFFF, 0xFFFF),
                           Vertex(4, 9, 0xFFFF, 0xFFFF)};
    GRADIENT_TRIANGLE triangle{0, 1, 2};
    GradientFill(gradient.dc, corners, 3, &triangle, 1, GRADIENT_FILL_TRIANGLE);
    const POINT points[] = {{1, 1}, {11, 3}, {4, 9}};
    HRGN region = CreatePolygonRgn(points, 3, ALTERNATE);
    TestCanvas filled = CreateTestCanvas(12, 10);
    SelectClipRgn(filled.dc, region);
    RECT everything{0, 0, 12, 10};
    FillRect(filled.dc, &everything, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    std::string expected = RenderPixelMap(filled.dc, everything, {{'.', 0}, {'#', 0xFFFFFF}});
    EXPECT_EQ(RenderPixelMap(gradient.dc, everything, {{'.', 0}, {'#', 0xFF00FF}}), expected);
    EXPECT_NE(expected.find('#'), std::string::npos);
    DeleteObject(region);
    DeleteTestCanvas(filled);
    DeleteTestCanvas(gradient);
}

// Twice the signed area of (a, b, p).
Int128 Cross(const TRIVERTEX& a, const TRIVERTEX& b, Int128 px, Int128 py) {
    return (Int128{b.x} - a.x) * (py - a.y) - (Int128{b.y} - a.y) * (px - a.x);
}

// Fills one triangle on a 40 by 20 canvas and checks every pixel against the
// barycentric formula evaluated directly: pixels strictly inside are covered,
// pixels strictly outside are not, and covered pixels have the floored value.
// Green stays 0 in the corners, so the sentinel's green 1 marks uncovered pixels.
int ExpectDirectFormula(const TRIVERTEX (&corners)[3], const std::string& name) {
    TestCanvas canvas = CreateTestCanvas(40, 20);
    FillWithSentinel(canvas, 40, 20);
    TRIVERTEX vertices[3] = {corners[0], corners[1], corners[2]};
    GRADIENT_TRIANGLE triangle{0, 1, 2};
    EXPECT_TRUE(GradientFill(canvas.dc, vertices, 3, &triangle, 1, GRADIENT_FILL_TRIANGLE));
    const TRIVERTEX& a = corners[0];
    const TRIVERTEX& b = corners[1];
    const TRIVERTEX& v = corners[2];
    int orientation = Cross(a, b, v.x, v.y) > 0 ? 1 : -1;
    int covered = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x) {
            Int128 wa = Cross(b, v, x, y) * orientation;
            Int128 wb = Cross(v, a, x, y) * orientation;
            Int128 wv = Cross(a, b, x, y) * orientation;
            COLORREF pixel = GetPixel(canvas.dc, x, y);
            if (pixel == kSentinel) {
                EXPECT_FALSE(wa > 0 && wb > 0 && wv > 0) << name << " at " << x << "," << y;
                continue;
            }
            ++covered;
            EXPECT_FALSE(wa < 0 || wb < 0 || wv < 0) << name << " at " << x << "," << y;
            Int128 sum = wa + wb + wv;
            auto channel = [&](COLOR16 TRIVERTEX::*field) {
                return static_cast<int>((wa * (a.*field) + wb * (b.*field) + wv * (v.*field)) /
                                        sum) >>
                       8;
            };
            EXPECT_EQ(pixel, MakeColour(channel(&TRIVERTEX::Red), 0, channel(&TRIVERTEX::Blue)))
                << name << " at " << x << "," << y;
        }
    }
    DeleteTestCanvas(canvas);
    return covered;
}

TEST(GradientFillTest, FarVerticesAndSliversAgreeWithTheDirectFormula) {
    constexpr LONG kFar = 2000000000;
    struct Case {
        const char* name;
        TRIVERTEX corners[3];
    };
    const Case cases[] = {
        {"apex inside, base far above and below",
         {Vertex(0, -kFar, 0, 0xFF00), Vertex(0, kFar, 0, 0xFF00), Vertex(31, 0, 0xFF00, 0)}},
        {"apex just outside, base far above and below, exact path",
         {Vertex(0, -kFar, 0, 0xFF00), Vertex(0, kFar, 0, 0xFF00), Vertex(2000, 0, 0xFF00, 0)}},
        {"all corners far out",
         {Vertex(-kFar, -kFar, 0xFF00, 0), Vertex(kFar, 0, 0, 0xFF00), Vertex(-kFar, kFar, 0, 0)}},
        // Three units of twice the area over 103 rows: one interior pixel, (1, 6).
        {"sliver steeper than 64 bits of fixed point",
         {Vertex(0, -45, 0, 0), Vertex(1, 5, 0xFFFF, 0), Vertex(2, 58, 0, 0)}},
        {"steep field with a far corner",
         {Vertex(-3, -2, 0xFFFF, 0), Vertex(37, 5, 0, 0xFFFF), Vertex(20, kFar, 0x1234, 0x8000)}},
        // Row 13's reds lie just below 0xBF00 ((19, 13) by 3 / 5571294621 of a
        // unit), so they are 0xBE; the fast path measured from the far corner
        // instead of the bitmap's would round them up to 0xBF.
        {"sliver to a far corner on the left",
         {Vertex(-1857098402, 28, 0, 0), Vertex(63, 10, 0xE533, 0), Vertex(20, 13, 0xBF00, 0)}},
    };
    for (const Case& c : cases) EXPECT_GT(ExpectDirectFormula(c.corners, c.name), 0) << c.name;
}

TEST(GradientFillTest, SmallTrianglesAgreeWithTheDirectFormula) {
    // A fixed linear congruential sequence: the same triangles on every run.
    std::uint64_t state = 12345;
    auto next = [&](int low, int high) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return low + static_cast<int>((state >> 33) % static_cast<std::uint64_t>(high - low + 1));
    };
    int covered = 0;
    for (int k = 0; k < 300; ++k) {
        TRIVERTEX corners[3];
        for (TRIVERTEX& corner : corners)
            corner = Vertex(next(-30, 70), next(-15, 35), static_cast<COLOR16>(next(0, 0xFFFF)),
                            static_cast<COLOR16>(next(0, 0xFFFF)));
        covered += ExpectDirectFormula(corners, "triangle " + std::to_string(k));
    }
    EXPECT_GT(covered, 10000);
}

TEST(GradientFillTest, RefusesBadVertexIndicesAndOtherModes) {
    TestCanvas canvas = CreateTestCanvas(4, 4);
    TRIVERTEX corners[] = {Vertex(0, 0, 0xFF00, 0), Vertex(4, 0, 0xFF00, 0),
                           Vertex(0, 4, 0xFF00, 0)};
    GRADIENT_TRIANGLE bad{0, 1, 3};
    EXPECT_FALSE(GradientFill(canvas.dc, corners, 3, &bad, 1, GRADIENT_FILL_TRIANGLE));
    GRADIENT_TRIANGLE good{0, 1, 2};
    EXPECT_FALSE(GradientFill(canvas.dc, corners, 3, &good, 1, 0));
    EXPECT_EQ(RenderPixelMap(canvas.dc, {0, 0, 4, 4}, {{'.', 0}}), "....\n....\n....\n....\n");
    DeleteTestCanvas(canvas);
}

} // namespace
