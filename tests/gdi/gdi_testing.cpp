// Canvas, pixel map and object tally helpers for the drawing tests.
#include "tests/gdi/gdi_testing.h"
#include "platform/gdi/bitmap_pixels.h"

namespace {

// Gives the drawing tests throwaway canvases, pixels as text and before-and-after object counts.
// CreateTestCanvas and DeleteTestCanvas bracket a canvas's life, and Canvas ties that pair to its
// own scope. Pixels are read straight from the bitmap's memory through GetBitmapPixels, not
// through GetPixel; RenderPixelMap finds the bitmap through the DC and has SymbolOf turn pixels
// into legend symbols.
GdiObjectCounts SubtractCounts(const GdiObjectCounts& a, const GdiObjectCounts& b) {
    return {a.dcs - b.dcs, a.bitmaps - b.bitmaps, a.pens - b.pens, a.brushes - b.brushes,
            a.regions - b.regions};
}

char SymbolOf(std::uint32_t pixel, std::initializer_list<PixelLegend> legend) {
    for (const PixelLegend& entry : legend) {
        COLORREF c = entry.colour;
        // COLORREF keeps red in its low byte while a pixel is 0xFFRRGGBB, so red and blue trade
        // places: colour 0x0000FF becomes 0xFFFF0000.
        std::uint32_t expected =
            0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        if (pixel == expected) return entry.symbol;
    }
    return '?';
}

} // namespace

TestCanvas CreateTestCanvas(int width, int height) {
    TestCanvas canvas{CreateCompatibleDC(nullptr), nullptr, nullptr};
    canvas.bitmap = CreateCompatibleBitmap(canvas.dc, width, height);
    canvas.previousBitmap = SelectObject(canvas.dc, canvas.bitmap);
    return canvas;
}

void DeleteTestCanvas(TestCanvas& canvas) {
    // A selected bitmap cannot be deleted, so the previous one goes back first.
    SelectObject(canvas.dc, canvas.previousBitmap);
    DeleteObject(canvas.bitmap);
    DeleteDC(canvas.dc);
    canvas = {};
}

Canvas::Canvas(int w, int h) : TestCanvas(CreateTestCanvas(w, h)), width(w), height(h) {}

Canvas::~Canvas() {
    DeleteTestCanvas(*this);
}

std::vector<std::uint32_t> Canvas::Pixels() const {
    const BitmapPixels p = GetBitmapPixels(bitmap);
    return {p.pixels, p.pixels + static_cast<std::size_t>(p.width) * p.height};
}

std::uint32_t Canvas::At(int x, int y) const {
    return GetBitmapPixels(bitmap).pixels[y * width + x];
}

std::string RenderPixelMap(HDC dc, RECT area, std::initializer_list<PixelLegend> legend) {
    BitmapPixels bitmap = GetBitmapPixels(static_cast<HBITMAP>(GetCurrentObject(dc, OBJ_BITMAP)));
    std::string text;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            // Tested before the read, so the area may reach past the bitmap on any side.
            bool inside = x >= 0 && y >= 0 && x < bitmap.width && y < bitmap.height;
            text += inside ? SymbolOf(bitmap.pixels[y * bitmap.width + x], legend) : '!';
        }
        text += '\n';
    }
    return text;
}

GdiTally TallyGdiObjects(const std::function<void()>& drawing) {
    // The created count also shows objects made and deleted inside the callback, which cancel out
    // in the live count.
    GdiObjectCounts createdBefore = CountCreatedGdiObjects();
    GdiObjectCounts liveBefore = CountLiveGdiObjects();
    drawing();
    return {SubtractCounts(CountCreatedGdiObjects(), createdBefore),
            SubtractCounts(CountLiveGdiObjects(), liveBefore)};
}

void PrintTo(const GdiObjectCounts& counts, std::ostream* out) {
    *out << "{dcs " << counts.dcs << ", bitmaps " << counts.bitmaps << ", pens " << counts.pens
         << ", brushes " << counts.brushes << ", regions " << counts.regions << "}";
}
