// Costs of the drawing operations on a 400 by 400 surface, against a plain FillRect of it.
#include "platform/gdi/bitmap_pixels.h"
#include "platform/win32.h"
#include "tests/gdi/gdi_testing.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kSize = 400;

void KeepPixels(const TestCanvas& surface) {
    benchmark::DoNotOptimize(GetBitmapPixels(surface.bitmap).pixels);
    benchmark::ClobberMemory();
}

void BM_FillRect(benchmark::State& state) {
    TestCanvas surface = CreateTestCanvas(kSize, kSize);
    HBRUSH brush = CreateSolidBrush(0x336699);
    RECT all{0, 0, kSize, kSize};
    for (auto _ : state) {
        FillRect(surface.dc, &all, brush);
        KeepPixels(surface);
    }
    DeleteObject(brush);
    DeleteTestCanvas(surface);
}
BENCHMARK(BM_FillRect);

// The whole surface as two triangles sharing a diagonal, three colours apart.
void BM_GradientFill(benchmark::State& state) {
    TestCanvas surface = CreateTestCanvas(kSize, kSize);
    TRIVERTEX quad[] = {{0, 0, 0xFF00, 0, 0, 0},
                        {kSize, 0, 0, 0xFF00, 0, 0},
                        {kSize, kSize, 0, 0, 0xFF00, 0},
                        {0, kSize, 0x8000, 0x8000, 0x8000, 0}};
    GRADIENT_TRIANGLE triangles[] = {{0, 1, 2}, {0, 2, 3}};
    for (auto _ : state) {
        GradientFill(surface.dc, quad, 4, triangles, 2, GRADIENT_FILL_TRIANGLE);
        KeepPixels(surface);
    }
    DeleteTestCanvas(surface);
}
BENCHMARK(BM_GradientFill);

// Vertices far outside, as the band fill may give, seen through a hexagonal clip region.
void BM_GradientFillFarClipped(benchmark::State& state) {
    TestCanvas surface = CreateTestCanvas(kSize, kSize);
    const POINT hexagon[] = {{20, 10}, {380, 10}, {395, 200}, {380, 390}, {20, 390}, {5, 200}};
    HRGN clip = CreatePolygonRgn(hexagon, 6, ALTERNATE);
    SelectClipRgn(surface.dc, clip);
    DeleteObject(clip);
    TRIVERTEX quad[] = {{-1000000, -1000000, 0xFF00, 0, 0, 0},
                        {1000000, -1000000, 0, 0xFF00, 0, 0},
                        {1000000, 1000000, 0, 0, 0xFF00, 0},
                        {-1000000, 1000000, 0x8000, 0x8000, 0x8000, 0}};
    GRADIENT_TRIANGLE triangles[] = {{0, 1, 2}, {0, 2, 3}};
    for (auto _ : state) {
        GradientFill(surface.dc, quad, 4, triangles, 2, GRADIENT_FILL_TRIANGLE);
        KeepPixels(surface);
    }
    DeleteTestCanvas(surface);
}
BENCHMARK(BM_GradientFillFarClipped);

// One band as the gradient band fill draws it: a hexagonal clip region around a
// small triangle, two gradient triangles, and the clip released.
void BM_ClippedBand(benchmark::State& state) {
    TestCanvas surface = CreateTestCanvas(kSize, kSize);
    const POINT hexagon[] = {{99, 99}, {141, 99}, {141, 100}, {100, 141}, {99, 141}, {99, 140}};
    TRIVERTEX band[] = {{100, 90, 0xFF00, 0, 0, 0},
                        {150, 90, 0xFF00, 0, 0, 0},
                        {100, 130, 0, 0, 0xFF00, 0},
                        {150, 130, 0, 0, 0xFF00, 0}};
    GRADIENT_TRIANGLE triangles[] = {{0, 1, 2}, {1, 2, 3}};
    for (auto _ : state) {
        HRGN clip = CreatePolygonRgn(hexagon, 6, ALTERNATE);
        SelectClipRgn(surface.dc, clip);
        GradientFill(surface.dc, band, 4, triangles, 2, GRADIENT_FILL_TRIANGLE);
        SelectClipRgn(surface.dc, nullptr);
        DeleteObject(clip);
        KeepPixels(surface);
    }
    DeleteTestCanvas(surface);
}
BENCHMARK(BM_ClippedBand);

// A triangle of a few pixels: the fixed cost of a gradient triangle, paid for
// each of the many small ones of a composed picture.
void BM_GradientFillSmallTriangle(benchmark::State& state) {
    TestCanvas surface = CreateTestCanvas(kSize, kSize);
    TRIVERTEX corners[] = {
        {100, 100, 0xFF00, 0, 0, 0}, {103, 100, 0, 0xFF00, 0, 0}, {100, 102, 0, 0, 0xFF00, 0}};
    GRADIENT_TRIANGLE triangle{0, 1, 2};
    for (auto _ : state) {
        GradientFill(surface.dc, corners, 3, &triangle, 1, GRADIENT_FILL_TRIANGLE);
        KeepPixels(surface);
    }
    DeleteTestCanvas(surface);
}
BENCHMARK(BM_GradientFillSmallTriangle);

void BM_PolygonFill(benchmark::State& state) {
    TestCanvas surface = CreateTestCanvas(kSize, kSize);
    HBRUSH brush = CreateSolidBrush(0x336699);
    HGDIOBJ previousBrush = SelectObject(surface.dc, brush);
    const POINT square[] = {{0, 0}, {kSize, 0}, {kSize, kSize}, {0, kSize}};
    for (auto _ : state) {
        Polygon(surface.dc, square, 4);
        KeepPixels(surface);
    }
    SelectObject(surface.dc, previousBrush);
    DeleteObject(brush);
    DeleteTestCanvas(surface);
}
BENCHMARK(BM_PolygonFill);

void BM_BitBlt(benchmark::State& state) {
    TestCanvas source = CreateTestCanvas(kSize, kSize);
    TestCanvas dest = CreateTestCanvas(kSize, kSize);
    for (auto _ : state) {
        BitBlt(dest.dc, 0, 0, kSize, kSize, source.dc, 0, 0, SRCCOPY);
        KeepPixels(dest);
    }
    DeleteTestCanvas(dest);
    DeleteTestCanvas(source);
}
BENCHMARK(BM_BitBlt);

// A node's cross and marker: two pens, two lines each, one ellipse.
void BM_NodeMarks(benchmark::State& state) {
    TestCanvas surface = CreateTestCanvas(kSize, kSize);
    for (auto _ : state) {
        HGDIOBJ previous = SelectObject(surface.dc, CreatePen(PS_SOLID, 1, 0xF0F0F0));
        MoveToEx(surface.dc, 96, 50, nullptr);
        LineTo(surface.dc, 104, 50);
        MoveToEx(surface.dc, 100, 46, nullptr);
        LineTo(surface.dc, 100, 54);
        DeleteObject(SelectObject(surface.dc, CreatePen(PS_SOLID, 1, 0xFF6464)));
        HGDIOBJ previousBrush = SelectObject(surface.dc, GetStockObject(LTGRAY_BRUSH));
        Ellipse(surface.dc, 97, 47, 103, 53);
        SelectObject(surface.dc, previousBrush);
        DeleteObject(SelectObject(surface.dc, previous));
        KeepPixels(surface);
    }
    DeleteTestCanvas(surface);
}
BENCHMARK(BM_NodeMarks);

// A long slanted band edge.
void BM_LineTo(benchmark::State& state) {
    TestCanvas surface = CreateTestCanvas(kSize, kSize);
    for (auto _ : state) {
        MoveToEx(surface.dc, 3, 17, nullptr);
        LineTo(surface.dc, 390, 301);
        KeepPixels(surface);
    }
    DeleteTestCanvas(surface);
}
BENCHMARK(BM_LineTo);

} // namespace
