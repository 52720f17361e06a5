// Random triangles and polygons drawn by the layer against a direct evaluation
// of the pixel rules at every pixel: the half-open fill rule by exact crossings,
// the exact barycentric gradient, polygon clip regions and the pen outline.
// Small, huge, sliver and far triangles, with and without a clip region.
#include "platform/gdi/bitmap_pixels.h"
#include "tests/gdi/gdi_testing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Int128 = __int128;

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr std::uint32_t kSentinel = 0xFF010203u;

constexpr COLORREF ColourFromPixel(std::uint32_t pixel) {
    return ((pixel >> 16) & 0xFFu) | (pixel & 0xFF00u) | ((pixel & 0xFFu) << 16);
}

Int128 FloorDiv(Int128 n, Int128 d) {
    Int128 q = n / d;
    return q - ((n % d != 0) && ((n < 0) != (d < 0)) ? 1 : 0);
}

Int128 CeilDiv(Int128 n, Int128 d) {
    return -FloorDiv(-n, d);
}

// The pixels of the canvas that the fill rule covers, row by row: the edges
// with ymin <= y < ymax crossed at y, sorted, x in [ceil(xl), ceil(xr)) inside.
std::vector<bool> ReferenceFill(const std::vector<POINT>& points, int mode) {
    std::vector<bool> covered(kWidth * kHeight, false);
    const std::size_t n = points.size();
    for (int y = 0; y < kHeight; ++y) {
        std::vector<std::pair<Int128, int>> crossings;
        for (std::size_t k = 0; k < n; ++k) {
            POINT a = points[k], b = points[(k + 1) % n];
            int winding = 1;
            if (a.y > b.y) {
                std::swap(a, b);
                winding = -1;
            }
            if (!(a.y <= y && y < b.y)) continue;
            Int128 x = a.x + CeilDiv(Int128{y - a.y} * (Int128{b.x} - a.x), Int128{b.y} - a.y);
            crossings.push_back({x, winding});
        }
        std::sort(crossings.begin(), crossings.end());
        int winding = 0;
        for (std::size_t k = 0; k + 1 < crossings.size(); ++k) {
            winding += crossings[k].second;
            if (mode == ALTERNATE ? k % 2 != 0 : winding == 0) continue;
            Int128 left = std::max<Int128>(crossings[k].first, 0);
            Int128 right = std::min<Int128>(crossings[k + 1].first, kWidth);
            for (Int128 x = left; x < right; ++x) covered[y * kWidth + static_cast<int>(x)] = true;
        }
    }
    return covered;
}

// The LineTo pixels from p to q on the canvas: n = max(|dx|, |dy|) steps along
// the major axis, the end left out, the minor coordinate rounded to nearest
// with ties toward minus infinity. Only the majors on the canvas are visited.
std::vector<POINT> ReferenceLine(POINT p, POINT q) {
    const std::int64_t dx = std::int64_t{q.x} - p.x, dy = std::int64_t{q.y} - p.y;
    const std::int64_t n = std::max(std::llabs(dx), std::llabs(dy));
    const bool steep = std::llabs(dy) > std::llabs(dx);
    const std::int64_t start = steep ? p.y : p.x, delta = steep ? dy : dx;
    const std::int64_t minorStart = steep ? p.x : p.y, minorDelta = steep ? dx : dy;
    std::vector<POINT> pixels;
    for (std::int64_t major = 0; major < (steep ? kHeight : kWidth); ++major) {
        const std::int64_t i = delta > 0 ? major - start : start - major;
        if (i < 0 || i >= n) continue;
        const auto minor =
            static_cast<LONG>(minorStart + CeilDiv(Int128{2} * i * minorDelta - n, 2 * n));
        pixels.push_back(steep ? POINT{minor, static_cast<LONG>(major)}
                               : POINT{static_cast<LONG>(major), minor});
    }
    return pixels;
}

Int128 Cross(const TRIVERTEX& a, const TRIVERTEX& b, Int128 px, Int128 py) {
    return (Int128{b.x} - a.x) * (py - a.y) - (Int128{b.y} - a.y) * (px - a.x);
}

// Paints one gradient triangle into the expected image by the direct formula.
void ReferenceGradient(const TRIVERTEX& a, const TRIVERTEX& b, const TRIVERTEX& c,
                       const std::vector<bool>& clip, std::vector<std::uint32_t>& image) {
    const Int128 area = Cross(a, b, c.x, c.y);
    if (area == 0) return;
    const std::vector<bool> covered =
        ReferenceFill({{a.x, a.y}, {b.x, b.y}, {c.x, c.y}}, ALTERNATE);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (!covered[y * kWidth + x] || !clip[y * kWidth + x]) continue;
            const Int128 wa = Cross(b, c, x, y), wb = Cross(c, a, x, y), wc = Cross(a, b, x, y);
            auto channel = [&](COLOR16 TRIVERTEX::*field) {
                Int128 value = FloorDiv(wa * (a.*field) + wb * (b.*field) + wc * (c.*field), area);
                return static_cast<std::uint32_t>(value >> 8);
            };
            image[y * kWidth + x] = 0xFF000000u | channel(&TRIVERTEX::Red) << 16 |
                                    channel(&TRIVERTEX::Green) << 8 | channel(&TRIVERTEX::Blue);
        }
    }
}

// A fixed linear congruential sequence: the same shapes on every run.
struct Random {
    std::uint64_t state;

    std::int64_t Next(std::int64_t low, std::int64_t high) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return low + static_cast<std::int64_t>((state >> 11) %
                                               static_cast<std::uint64_t>(high - low + 1));
    }
};

constexpr std::int64_t kFar = 2000000000;

// A point of one of the kinds that matter: near the canvas, a few canvases
// away, at the scale where the gradient's fixed point gives way, or far out.
POINT RandomPoint(Random& random, int kind) {
    const std::int64_t reach[] = {20, 400, 3000000, kFar};
    const std::int64_t r = reach[kind];
    return {static_cast<LONG>(random.Next(-r, kWidth + r)),
            static_cast<LONG>(random.Next(-r, kHeight + r))};
}

std::vector<POINT> RandomTriangle(Random& random) {
    const int kind = static_cast<int>(random.Next(0, 4));
    if (kind < 4) {
        const int scale = static_cast<int>(random.Next(0, kind));
        return {RandomPoint(random, kind), RandomPoint(random, scale), RandomPoint(random, kind)};
    }
    // A sliver: the third corner a pixel or two off the line through the others.
    const POINT p = RandomPoint(random, 1), q = RandomPoint(random, 1);
    const std::int64_t t = random.Next(0, 16);
    return {p,
            q,
            {static_cast<LONG>(p.x + (q.x - p.x) * t / 16 + random.Next(-2, 2)),
             static_cast<LONG>(p.y + (q.y - p.y) * t / 16 + random.Next(-2, 2))}};
}

// A clip of one of three kinds: none, a hexagon round a random centre (convex
// or not), or any closed polygon of up to eight points.
struct Clip {
    std::vector<POINT> points;
    int mode;
};

Clip RandomClip(Random& random) {
    Clip clip{{}, random.Next(0, 1) ? WINDING : ALTERNATE};
    const std::int64_t kind = random.Next(0, 2);
    if (kind == 0) return clip;
    if (kind == 1) {
        const std::int64_t cx = random.Next(0, kWidth), cy = random.Next(0, kHeight);
        const int dirs[6][2] = {{0, -2}, {2, -1}, {2, 1}, {0, 2}, {-2, 1}, {-2, -1}};
        for (const auto& dir : dirs) {
            const std::int64_t r = random.Next(3, 30);
            clip.points.push_back(
                {static_cast<LONG>(cx + dir[0] * r), static_cast<LONG>(cy + dir[1] * r)});
        }
        return clip;
    }
    const std::int64_t count = random.Next(3, 8);
    for (std::int64_t k = 0; k < count; ++k)
        clip.points.push_back(RandomPoint(random, random.Next(0, 1) ? 0 : 1));
    return clip;
}

// Clears the canvas to the sentinel and selects the clip; returns the clip's pixels.
std::vector<bool> PrepareCanvas(const TestCanvas& canvas, const Clip& clip) {
    SelectClipRgn(canvas.dc, nullptr);
    HBRUSH brush = CreateSolidBrush(ColourFromPixel(kSentinel));
    RECT everything{0, 0, kWidth, kHeight};
    FillRect(canvas.dc, &everything, brush);
    DeleteObject(brush);
    if (clip.points.empty()) return std::vector<bool>(kWidth * kHeight, true);
    HRGN region =
        CreatePolygonRgn(clip.points.data(), static_cast<int>(clip.points.size()), clip.mode);
    SelectClipRgn(canvas.dc, region);
    DeleteObject(region);
    return ReferenceFill(clip.points, clip.mode);
}

// The number of differing pixels, and the first of them in the failure message.
int CountDifferences(const TestCanvas& canvas, const std::vector<std::uint32_t>& expected,
                     const std::string& name) {
    const std::uint32_t* actual = GetBitmapPixels(canvas.bitmap).pixels;
    int differing = 0;
    for (int k = 0; k < kWidth * kHeight; ++k) {
        if (actual[k] == expected[k]) continue;
        if (differing++ == 0)
            ADD_FAILURE() << name << ": first difference at (" << k % kWidth << ", " << k / kWidth
                          << "): 0x" << std::hex << actual[k] << " instead of 0x" << expected[k];
    }
    return differing;
}

std::string Describe(const std::vector<POINT>& points) {
    std::ostringstream text;
    for (const POINT& p : points) text << '(' << p.x << ',' << p.y << ')';
    return text.str();
}

TEST(RasterReferenceTest, GradientTrianglePairsMatchTheDirectFormula) {
    TestCanvas canvas = CreateTestCanvas(kWidth, kHeight);
    Random random{2024};
    int painted = 0;
    for (int k = 0; k < 1500; ++k) {
        const Clip clip = RandomClip(random);
        const std::vector<bool> inClip = PrepareCanvas(canvas, clip);
        // Two triangles over four corners, the second sharing an edge of the first.
        std::vector<POINT> corners = RandomTriangle(random);
        corners.push_back(random.Next(0, 1) ? RandomPoint(random, random.Next(0, 3)) : corners[1]);
        TRIVERTEX vertices[4];
        for (int v = 0; v < 4; ++v) {
            auto channel = [&] { return static_cast<COLOR16>(random.Next(0, 0xFFFF)); };
            vertices[v] = {corners[v].x, corners[v].y, channel(), channel(), channel(), 0};
        }
        GRADIENT_TRIANGLE mesh[] = {{0, 1, 2}, {0, 2, 3}};
        ASSERT_TRUE(GradientFill(canvas.dc, vertices, 4, mesh, 2, GRADIENT_FILL_TRIANGLE));
        std::vector<std::uint32_t> expected(kWidth * kHeight, kSentinel);
        ReferenceGradient(vertices[0], vertices[1], vertices[2], inClip, expected);
        ReferenceGradient(vertices[0], vertices[2], vertices[3], inClip, expected);
        painted += static_cast<int>(std::count_if(expected.begin(), expected.end(),
                                                  [](std::uint32_t p) { return p != kSentinel; }));
        const std::string name = "case " + std::to_string(k) + " " + Describe(corners) + " clip " +
                                 Describe(clip.points);
        EXPECT_EQ(CountDifferences(canvas, expected, name), 0) << name;
    }
    SelectClipRgn(canvas.dc, nullptr);
    DeleteTestCanvas(canvas);
    // The cases reach the canvas, not only its outside.
    EXPECT_GT(painted, 300000);
}

TEST(RasterReferenceTest, PolygonsFillByTheirModeThenOutlineWithinTheClip) {
    TestCanvas canvas = CreateTestCanvas(kWidth, kHeight);
    constexpr std::uint32_t kBrush = 0xFF30A050u, kPen = 0xFFE0E0E0u;
    HBRUSH brush = CreateSolidBrush(ColourFromPixel(kBrush));
    HPEN pen = CreatePen(PS_SOLID, 1, ColourFromPixel(kPen));
    HGDIOBJ previousBrush = SelectObject(canvas.dc, brush);
    HGDIOBJ previousPen = SelectObject(canvas.dc, pen);
    Random random{77};
    int filled = 0;
    for (int k = 0; k < 1200; ++k) {
        const Clip clip = RandomClip(random);
        const std::vector<bool> inClip = PrepareCanvas(canvas, clip);
        std::vector<POINT> points = RandomTriangle(random);
        // Beyond triangles: quads, convex or not, and self-crossing polygons.
        const std::int64_t extra = random.Next(0, 4);
        for (std::int64_t e = 0; e < extra; ++e)
            points.push_back(RandomPoint(random, random.Next(0, 1)));
        const int mode = random.Next(0, 1) ? WINDING : ALTERNATE;
        SetPolyFillMode(canvas.dc, mode);
        ASSERT_TRUE(Polygon(canvas.dc, points.data(), static_cast<int>(points.size())));
        std::vector<std::uint32_t> expected(kWidth * kHeight, kSentinel);
        const std::vector<bool> covered = ReferenceFill(points, mode);
        for (int p = 0; p < kWidth * kHeight; ++p)
            if (covered[p] && inClip[p]) expected[p] = kBrush, ++filled;
        for (std::size_t e = 0; e < points.size(); ++e)
            for (const POINT& pixel : ReferenceLine(points[e], points[(e + 1) % points.size()]))
                if (pixel.x >= 0 && pixel.x < kWidth && pixel.y >= 0 && pixel.y < kHeight &&
                    inClip[pixel.y * kWidth + pixel.x])
                    expected[pixel.y * kWidth + pixel.x] = kPen;
        const std::string name = "case " + std::to_string(k) + " " + Describe(points) + " clip " +
                                 Describe(clip.points) +
                                 (mode == WINDING ? " winding" : " alternate");
        EXPECT_EQ(CountDifferences(canvas, expected, name), 0) << name;
    }
    SelectClipRgn(canvas.dc, nullptr);
    SelectObject(canvas.dc, previousBrush);
    SelectObject(canvas.dc, previousPen);
    DeleteObject(brush);
    DeleteObject(pen);
    DeleteTestCanvas(canvas);
    EXPECT_GT(filled, 100000);
}

} // namespace
