// Painting horizontal runs of pixels within a DC's bitmap and clip region, and
// the exact integer stepping that the rasterizers share.
#pragma once

#include "platform/gdi/gdi_objects.h"

#include <algorithm>
#include <cstdint>

using Int128 = __int128;

// Floor division for a positive divisor.
template <typename Int>
constexpr Int FloorDivide(Int numerator, Int divisor) {
    Int quotient = numerator / divisor;
    return quotient - (numerator % divisor < 0 ? 1 : 0);
}

// Walks floor(n / d) as n grows by a fixed step, with the remainder kept in [0, d).
template <typename Int>
struct RationalWalk {
    Int quotient;
    Int remainder;
    Int stepQuotient;
    Int stepRemainder;
    Int divisor;
};

template <typename Int>
RationalWalk<Int> StartRationalWalk(Int128 numerator, Int128 step, Int128 divisor) {
    // 64-bit division where it suffices: the 128-bit one is a library call.
    constexpr Int128 kLimit = Int128{1} << 62;
    if (numerator > -kLimit && numerator < kLimit && step > -kLimit && step < kLimit &&
        divisor < kLimit) {
        auto n = static_cast<std::int64_t>(numerator), s = static_cast<std::int64_t>(step),
             d = static_cast<std::int64_t>(divisor);
        // A walk mostly starts at its first row, where n is 0.
        std::int64_t quotient = n == 0 ? 0 : FloorDivide(n, d), stepQuotient = FloorDivide(s, d);
        return {static_cast<Int>(quotient), static_cast<Int>(n - quotient * d),
                static_cast<Int>(stepQuotient), static_cast<Int>(s - stepQuotient * d),
                static_cast<Int>(d)};
    }
    Int128 quotient = FloorDivide(numerator, divisor);
    Int128 stepQuotient = FloorDivide(step, divisor);
    return {static_cast<Int>(quotient), static_cast<Int>(numerator - quotient * divisor),
            static_cast<Int>(stepQuotient), static_cast<Int>(step - stepQuotient * divisor),
            static_cast<Int>(divisor)};
}

// Branch-free: the carry is taken from the sign of the remainder less the divisor.
template <typename Int>
inline void StepRationalWalk(RationalWalk<Int>& walk) {
    walk.remainder += walk.stepRemainder - walk.divisor;
    Int below = walk.remainder >> (sizeof(Int) * 8 - 1);
    walk.remainder += walk.divisor & below;
    walk.quotient += walk.stepQuotient + 1 + below;
}

template <typename Int>
constexpr Int CeilOfWalk(const RationalWalk<Int>& walk) {
    return walk.quotient + (walk.remainder != 0 ? 1 : 0);
}

// Rows [first, end) that a DC can touch: the bitmap's, narrowed to the clip region's extent.
struct RowRange {
    std::int64_t first;
    std::int64_t end;
};

RowRange ClipRows(const HDC__& dc);

// FindRegionBand where neither the hint's band nor the next holds the row.
const RegionBand* SearchRegionBand(const Region& region, std::int64_t y, int& hint);

// The band holding row y, or null when the row is empty; hint is the band to
// try first, and becomes the band found. Rows mostly come in order, so the
// band is mostly the hint's or the next.
inline const RegionBand* FindRegionBand(const Region& region, std::int64_t y, int& hint) {
    std::size_t k = static_cast<std::size_t>(hint);
    if (k < region.bands.size()) {
        if (y >= region.bands[k].bottom && k + 1 < region.bands.size()) ++k;
        const RegionBand& band = region.bands[k];
        if (band.top <= y && y < band.bottom) {
            hint = static_cast<int>(k);
            return &band;
        }
    }
    return SearchRegionBand(region, y, hint);
}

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

// The LineTo rule in the DC's pen, clipped; the end pixel is left out.
void DrawPenLine(HDC__& dc, POINT from, POINT to);
