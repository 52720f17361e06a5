// Thousands of random drawing states, each hashed and checked against a table
// of hashes. The table was recorded from the drawing layer as it stood before
// its speed work (one hash a line, state 0 first), so that any change inside
// the layer must leave every pixel of every state as it was. A state mixes
// clip regions (rectangles, convex polygons, non-convex ones by either fill
// mode), gradient triangles near and far, pen lines, polygons, ellipses,
// FillRect and BitBlt on a small canvas.
//
// To record a new table (only when pixels are meant to change):
//   DALVENOR_RECORD_DRAWING_HASHES=FILE gdi_tests --gtest_filter='DrawingIdentity.*'
#include "platform/gdi/bitmap_pixels.h"
#include "tests/gdi/gdi_testing.h"
#include "tests/support/split_mix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 72;
constexpr int kHeight = 56;
constexpr int kStateCount = 4000;

// The cases' numbers, with two more kinds drawn from them.
struct Random : SplitMix {
    bool OneIn(int n) { return Next() % static_cast<std::uint64_t>(n) == 0; }
    COLORREF Colour() { return static_cast<COLORREF>(Next() & 0xFFFFFFu); }
};

// Near points lie on or around the canvas; far ones anywhere in a LONG.
POINT RandomPoint(Random& random, bool far) {
    if (far)
        return {static_cast<LONG>(random.Between(-(1ll << 31), (1ll << 31) - 1)),
                static_cast<LONG>(random.Between(-(1ll << 31), (1ll << 31) - 1))};
    return {static_cast<LONG>(random.Between(-12, kWidth + 12)),
            static_cast<LONG>(random.Between(-12, kHeight + 12))};
}

// A triangle inflated into a hexagon, as the band fill clips: convex and
// y-monotone.
std::vector<POINT> RandomHexagon(Random& random) {
    POINT c[3];
    for (POINT& p : c) p = RandomPoint(random, false);
    const LONG m = static_cast<LONG>(random.Between(0, 3));
    std::vector<POINT> outline;
    for (int e = 0; e < 3; ++e) {
        const POINT a = c[e], b = c[(e + 1) % 3];
        const LONG dx = a.y == b.y ? 0 : (b.y > a.y ? m : -m);
        const LONG dy = a.x == b.x ? 0 : (b.x > a.x ? -m : m);
        outline.push_back({a.x + dx, a.y + dy});
        outline.push_back({b.x + dx, b.y + dy});
    }
    return outline;
}

std::vector<POINT> RandomPolygon(Random& random, int low, int high, bool far) {
    std::vector<POINT> points(static_cast<std::size_t>(random.Between(low, high)));
    for (POINT& p : points) p = RandomPoint(random, far);
    return points;
}

// Selects a random clip (or none) and deletes the region at once: the DC keeps
// its own.
void SelectRandomClip(Random& random, HDC dc) {
    HRGN region = nullptr;
    switch (random.Between(-1, 4)) {
    case -1:
    case 0:
        SelectClipRgn(dc, nullptr);
        return;
    case 1: {
        const POINT a = RandomPoint(random, false), b = RandomPoint(random, false);
        region = CreateRectRgn(a.x, a.y, b.x, b.y);
        break;
    }
    case 2: {
        const std::vector<POINT> hexagon = RandomHexagon(random);
        region = CreatePolygonRgn(hexagon.data(), 6, ALTERNATE);
        break;
    }
    case 3: {
        const std::vector<POINT> triangle = RandomPolygon(random, 3, 3, false);
        region = CreatePolygonRgn(triangle.data(), 3, random.OneIn(2) ? ALTERNATE : WINDING);
        break;
    }
    default: {
        const std::vector<POINT> polygon = RandomPolygon(random, 4, 9, false);
        region = CreatePolygonRgn(polygon.data(), static_cast<int>(polygon.size()),
                                  random.OneIn(2) ? ALTERNATE : WINDING);
        break;
    }
    }
    SelectClipRgn(dc, region);
    DeleteObject(region);
}

TRIVERTEX RandomVertex(Random& random, bool far) {
    const POINT p = RandomPoint(random, far);
    return {p.x,
            p.y,
            static_cast<COLOR16>(random.Next()),
            static_cast<COLOR16>(random.Next()),
            static_cast<COLOR16>(random.Next()),
            0};
}

void DrawGradient(Random& random, HDC dc) {
    TRIVERTEX vertices[4];
    for (TRIVERTEX& v : vertices) v = RandomVertex(random, random.OneIn(6));
    GRADIENT_TRIANGLE mesh[2] = {{0, 1, 2}, {0, 2, 3}};
    GradientFill(dc, vertices, 4, mesh, random.OneIn(2) ? 1 : 2, GRADIENT_FILL_TRIANGLE);
}

void DrawLines(Random& random, HDC dc) {
    // Drawn one by one, in the order the table was recorded in: the order of
    // a call's arguments is the compiler's choice (so below for BitBlt too).
    const COLORREF colour = random.Colour();
    const int width = static_cast<int>(random.Between(0, 1));
    HPEN pen = CreatePen(PS_SOLID, width, colour);
    HGDIOBJ previous = SelectObject(dc, pen);
    const POINT start = RandomPoint(random, random.OneIn(8));
    MoveToEx(dc, start.x, start.y, nullptr);
    for (int k = static_cast<int>(random.Between(1, 4)); k > 0; --k) {
        const POINT to = RandomPoint(random, random.OneIn(8));
        LineTo(dc, to.x, to.y);
    }
    SelectObject(dc, previous);
    DeleteObject(pen);
}

// Polygon and Ellipse in a random pen and a solid or the hollow brush.
template <typename Shape>
void DrawShape(Random& random, HDC dc, Shape&& shape) {
    HPEN pen = CreatePen(PS_SOLID, 1, random.Colour());
    HBRUSH brush = random.OneIn(3) ? nullptr : CreateSolidBrush(random.Colour());
    HGDIOBJ previousPen = SelectObject(dc, pen);
    HGDIOBJ previousBrush = SelectObject(dc, brush ? brush : GetStockObject(NULL_BRUSH));
    shape();
    SelectObject(dc, previousPen);
    SelectObject(dc, previousBrush);
    DeleteObject(pen);
    if (brush) DeleteObject(brush);
}

void DrawRandomOperation(Random& random, HDC dc, HDC source) {
    switch (random.Between(0, 7)) {
    case 0:
    case 1:
        DrawGradient(random, dc);
        break;
    case 2:
        DrawLines(random, dc);
        break;
    case 3:
        DrawShape(random, dc, [&] {
            const std::vector<POINT> polygon = RandomPolygon(random, 3, 8, random.OneIn(10));
            SetPolyFillMode(dc, random.OneIn(2) ? ALTERNATE : WINDING);
            Polygon(dc, polygon.data(), static_cast<int>(polygon.size()));
        });
        break;
    case 4:
        DrawShape(random, dc, [&] {
            const POINT a = RandomPoint(random, false);
            const POINT size{static_cast<LONG>(random.Between(0, 40)),
                             static_cast<LONG>(random.Between(0, 40))};
            Ellipse(dc, a.x, a.y, a.x + size.x, a.y + size.y);
        });
        break;
    case 5: {
        const POINT a = RandomPoint(random, false), b = RandomPoint(random, false);
        const RECT rect{a.x, a.y, b.x, b.y};
        HBRUSH brush = CreateSolidBrush(random.Colour());
        FillRect(dc, &rect, brush);
        DeleteObject(brush);
        break;
    }
    case 6: {
        // From the other canvas or within this one, overlapping.
        const POINT to = RandomPoint(random, false), from = RandomPoint(random, false);
        const HDC copied = random.OneIn(2) ? source : dc;
        const int height = static_cast<int>(random.Between(0, kHeight));
        const int width = static_cast<int>(random.Between(0, kWidth));
        BitBlt(dc, to.x, to.y, width, height, copied, from.x, from.y, SRCCOPY);
        break;
    }
    default:
        SelectRandomClip(random, dc);
        break;
    }
}

std::uint64_t HashPixels(HDC dc) {
    const BitmapPixels bitmap =
        GetBitmapPixels(static_cast<HBITMAP>(GetCurrentObject(dc, OBJ_BITMAP)));
    std::uint64_t hash = 0xCBF29CE484222325u;
    for (int k = 0; k < bitmap.width * bitmap.height; ++k) {
        hash ^= bitmap.pixels[k];
        hash *= 0x100000001B3u;
    }
    return hash;
}

// The source of the copies: a fixed gradient, so that copied pixels show where they came from.
void PaintSource(HDC dc) {
    TRIVERTEX vertices[4] = {{0, 0, 0xFF00, 0, 0, 0},
                             {kWidth, 0, 0, 0xFF00, 0, 0},
                             {kWidth, kHeight, 0, 0, 0xFF00, 0},
                             {0, kHeight, 0xFF00, 0xFF00, 0xFF00, 0}};
    GRADIENT_TRIANGLE mesh[2] = {{0, 1, 2}, {0, 2, 3}};
    GradientFill(dc, vertices, 4, mesh, 2, GRADIENT_FILL_TRIANGLE);
}

std::vector<std::uint64_t> HashRandomStates() {
    TestCanvas canvas = CreateTestCanvas(kWidth, kHeight);
    TestCanvas source = CreateTestCanvas(kWidth, kHeight);
    PaintSource(source.dc);
    const RECT whole{0, 0, kWidth, kHeight};
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    std::vector<std::uint64_t> hashes;
    for (int state = 0; state < kStateCount; ++state) {
        Random random{static_cast<std::uint64_t>(state)};
        SelectClipRgn(canvas.dc, nullptr);
        FillRect(canvas.dc, &whole, black);
        SelectRandomClip(random, canvas.dc);
        for (int k = static_cast<int>(random.Between(2, 7)); k > 0; --k)
            DrawRandomOperation(random, canvas.dc, source.dc);
        hashes.push_back(HashPixels(canvas.dc));
    }
    SelectClipRgn(canvas.dc, nullptr);
    DeleteTestCanvas(canvas);
    DeleteTestCanvas(source);
    return hashes;
}

std::string Hex(std::uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

TEST(DrawingIdentity, EveryRandomStateHashesAsRecorded) {
    std::vector<std::uint64_t> hashes = HashRandomStates();
    if (const char* record = std::getenv("DALVENOR_RECORD_DRAWING_HASHES")) {
        std::ofstream out(record);
        for (std::uint64_t hash : hashes) out << Hex(hash) << '\n';
        GTEST_SKIP() << "recorded " << hashes.size() << " hashes in " << record;
    }
    std::ifstream table(DALVENOR_DRAWING_HASHES);
    ASSERT_TRUE(table) << DALVENOR_DRAWING_HASHES;
    std::vector<std::string> recorded;
    for (std::string line; std::getline(table, line);) recorded.push_back(line);
    ASSERT_EQ(recorded.size(), hashes.size());
    int differing = 0;
    for (std::size_t state = 0; state < hashes.size(); ++state) {
        if (Hex(hashes[state]) == recorded[state]) continue;
        if (++differing <= 10) ADD_FAILURE() << "state " << state << " draws other pixels";
    }
    EXPECT_EQ(differing, 0) << "states whose pixels changed";
    // A table of a few pictures repeated would prove little; some states draw
    // nothing inside their clip, and those are all alike.
    std::sort(hashes.begin(), hashes.end());
    EXPECT_GT(std::unique(hashes.begin(), hashes.end()) - hashes.begin(), kStateCount * 3 / 4);
}

} // namespace
