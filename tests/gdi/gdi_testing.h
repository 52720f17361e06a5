// Test helpers for anything that draws through the GDI layer: a bitmap canvas,
// pixel maps of a bitmap's region as text, and tallies of GDI objects.
#pragma once

#include "platform/gdi/object_counts.h"
#include "platform/win32.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

// A memory DC holding a black bitmap of its own.
struct TestCanvas {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ previousBitmap;
};

TestCanvas CreateTestCanvas(int width, int height);
void DeleteTestCanvas(TestCanvas& canvas);

// A TestCanvas that deletes itself.
struct Canvas : TestCanvas {
    int width;
    int height;

    Canvas(int w, int h);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // 0xFFRRGGBB, row-major.
    std::vector<std::uint32_t> Pixels() const;
    std::uint32_t At(int x, int y) const;
};

struct PixelLegend {
    char symbol;
    COLORREF colour;
};

// One character per pixel of [left, right) x [top, bottom) of the DC's bitmap,
// each row ended by '\n'; '?' marks a colour missing from the legend and '!' a
// pixel outside the bitmap.
std::string RenderPixelMap(HDC dc, RECT area, std::initializer_list<PixelLegend> legend);

// What a piece of drawing code created, and how many of each kind it left alive
// (live after minus live before: zero when it cleaned up).
struct GdiTally {
    GdiObjectCounts created;
    GdiObjectCounts leftAlive;
};

GdiTally TallyGdiObjects(const std::function<void()>& drawing);

void PrintTo(const GdiObjectCounts& counts, std::ostream* out);
