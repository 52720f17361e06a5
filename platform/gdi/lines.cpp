// MoveToEx and LineTo, and the pen line that Polygon outlines with.
#include "platform/gdi/lines.h"

#include "platform/gdi/exact_arithmetic.h"
#include "platform/gdi/span_painting.h"

#include <cstdlib>

namespace {

// Visits the pixels i = 0 .. n - 1 of a line whose major coordinate is
// majorStart + i * majorStep, restricted to majors in [low, high); the minor
// coordinate is the exact minorStart + i * minorDelta / n rounded to nearest,
// ties toward minus infinity: minorStart + ceil((2 i minorDelta - n) / 2n).
template <typename Visit>
void WalkLine(std::int64_t majorStart, std::int64_t majorStep, std::int64_t minorStart,
              std::int64_t minorDelta, std::int64_t n, std::int64_t low, std::int64_t high,
              Visit&& visit) {
    std::int64_t first = majorStep > 0 ? low - majorStart : majorStart - high + 1;
    std::int64_t end = majorStep > 0 ? high - majorStart : majorStart - low + 1;
    first = std::max<std::int64_t>(first, 0);
    end = std::min(end, n);
    if (first >= end) return;
    auto walk = StartRationalWalk<std::int64_t>(Int128{2} * first * minorDelta - n,
                                                Int128{2} * minorDelta, Int128{2} * n);
    for (std::int64_t i = first; i < end; ++i) {
        visit(majorStart + i * majorStep, minorStart + CeilOfWalk(walk));
        StepRationalWalk(walk);
    }
}

} // namespace

void DrawPenLine(HDC__& dc, POINT from, POINT to) {
    std::int64_t dx = std::int64_t{to.x} - from.x;
    std::int64_t dy = std::int64_t{to.y} - from.y;
    std::int64_t n = std::max(std::llabs(dx), std::llabs(dy));
    if (n == 0) return;
    std::uint32_t pixel = dc.pen->pixel;
    const bool steep = std::llabs(dy) > std::llabs(dx);
    // Where the drawable pixels fill a box, each pixel of the line is stored
    // after two comparisons, with no clip look-up.
    if (PixelBox box; FindDrawableBox(dc, box)) {
        HBITMAP__& bitmap = *dc.bitmap;
        if (steep) {
            WalkLine(from.y, dy > 0 ? 1 : -1, from.x, dx, n, box.top, box.bottom,
                     [&](std::int64_t y, std::int64_t x) {
                         if (x >= box.left && x < box.right)
                             BitmapRow(bitmap, static_cast<int>(y))[x] = pixel;
                     });
        } else {
            WalkLine(from.x, dx > 0 ? 1 : -1, from.y, dy, n, box.left, box.right,
                     [&](std::int64_t x, std::int64_t y) {
                         if (y >= box.top && y < box.bottom)
                             BitmapRow(bitmap, static_cast<int>(y))[x] = pixel;
                     });
        }
        return;
    }
    if (steep) {
        RowRange rows = ClipRows(dc);
        WalkLine(from.y, dy > 0 ? 1 : -1, from.x, dx, n, rows.first, rows.end,
                 [&](std::int64_t y, std::int64_t x) {
                     ClipSpan(dc, y, x, x + 1, [&](int row, int left, int) {
                         BitmapRow(*dc.bitmap, row)[left] = pixel;
                     });
                 });
        return;
    }
    // Pixels on one row are gathered into a run, painted when the row changes.
    std::int64_t runY = 0, runLeft = 0, runRight = 0;
    WalkLine(from.x, dx > 0 ? 1 : -1, from.y, dy, n, 0, dc.bitmap->width,
             [&](std::int64_t x, std::int64_t y) {
                 if (y == runY && (x == runRight || x + 1 == runLeft)) {
                     runLeft = std::min(runLeft, x);
                     runRight = std::max(runRight, x + 1);
                     return;
                 }
                 FillClippedSpan(dc, runY, runLeft, runRight, pixel);
                 runY = y;
                 runLeft = x;
                 runRight = x + 1;
             });
    FillClippedSpan(dc, runY, runLeft, runRight, pixel);
}

// Without a previous position asked for, nothing but the move happens.
BOOL WINAPI MoveToEx(HDC handle, int x, int y, POINT* previous) {
    HDC__* dc = FindDC(handle);
    if (!dc) return FALSE;
    if (previous) *previous = dc->position;
    dc->position = {x, y};
    return TRUE;
}

// From the current position to (x, y), the end pixel left out; (x, y) becomes the current position.
BOOL WINAPI LineTo(HDC handle, int x, int y) {
    HDC__* dc = FindDC(handle);
    if (!dc) return FALSE;
    DrawPenLine(*dc, dc->position, {x, y});
    dc->position = {x, y};
    return TRUE;
}
