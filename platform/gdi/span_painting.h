// Painting horizontal runs of pixels within a DC's bitmap and clip region.
#pragma once

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/region_shape.h"

#include <algorithm>
#include <cstdint>

// Rows [first, end) that a DC can touch: the bitmap's, narrowed to the clip region's extent.
struct RowRange {
    std::int64_t first;
    std::int64_t end;
};

RowRange ClipRows(const HDC__& dc);

// Pixels x in [left, right), y in [top, bottom).
struct PixelBox {
    std::int64_t left;
    std::int64_t top;
    std::int64_t right;
    std::int64_t bottom;
};

// The box of the pixels that the DC can draw when they fill one rectangle: no
// clip region, or one of a single band and span, within the bitmap. False for
// any other clip region.
bool FindDrawableBox(const HDC__& dc, PixelBox& box);

// Fills the DC's table of clip rows when its clip region is an outline: each
// row is one step of either side here, and one look-up wherever it is drawn;
// the rows and spans lie within the meta region when the DC has one.
// Called whenever the clip region or the bitmap changes.
void TabulateClipRows(HDC__& dc);

// Calls paint(y, x0, x1) for each piece of [x0, x1) on row y that lies inside
// the bitmap and the clip region, left to right. Forced inline: the callers
// call it per row or per pixel, where a call costs more than the clipping.
template <typename PaintRun>
[[gnu::always_inline]] inline void ClipSpan(HDC__& dc, std::int64_t y, std::int64_t x0,
                                            std::int64_t x1, PaintRun&& paint) {
    const HBITMAP__& bitmap = *dc.bitmap;
    if (y < 0 || y >= bitmap.height) return;
    x0 = std::max<std::int64_t>(x0, 0);
    x1 = std::min<std::int64_t>(x1, bitmap.width);
    if (x0 >= x1) return;
    if (!dc.clipped) {
        paint(static_cast<int>(y), static_cast<int>(x0), static_cast<int>(x1));
        return;
    }
    if (!dc.clip.outline.empty()) {
        // Rows outside the table are outside the outline.
        const auto row = static_cast<std::uint64_t>(y - dc.clipRowsFirst);
        if (row >= dc.clipRows.size()) return;
        const std::int64_t left = std::max<std::int64_t>(dc.clipRows[row].left, x0);
        const std::int64_t right = std::min<std::int64_t>(dc.clipRows[row].right, x1);
        if (left < right)
            paint(static_cast<int>(y), static_cast<int>(left), static_cast<int>(right));
        return;
    }
    const RegionBand* band = FindRegionBand(dc.clip, y, dc.clipBand);
    if (!band) return;
    for (int k = band->firstSpan; k < band->endSpan; ++k) {
        const RegionSpan& span = dc.clip.spans[k];
        std::int64_t left = std::max<std::int64_t>(x0, span.left);
        std::int64_t right = std::min<std::int64_t>(x1, span.right);
        if (left < right)
            paint(static_cast<int>(y), static_cast<int>(left), static_cast<int>(right));
    }
}

inline std::uint32_t* BitmapRow(HBITMAP__& bitmap, int y) {
    return bitmap.pixels.data() + static_cast<std::size_t>(y) * bitmap.width;
}

// Paints [x0, x1) on row y in one colour, clipped.
inline void FillClippedSpan(HDC__& dc, std::int64_t y, std::int64_t x0, std::int64_t x1,
                            std::uint32_t pixel) {
    ClipSpan(dc, y, x0, x1, [&](int row, int left, int right) {
        std::fill(BitmapRow(*dc.bitmap, row) + left, BitmapRow(*dc.bitmap, row) + right, pixel);
    });
}
