// The shape of a region: bands of pixel spans or a monotone outline, and the
// search for the band of a row.
#pragma once

#include "platform/gdi/polygon_scan.h"

#include <cstdint>
#include <vector>

// Half-open [left, right) on one row.
struct RegionSpan {
    int left;
    int right;
};

// Rows [top, bottom) share the spans [firstSpan, endSpan) of the region.
struct RegionBand {
    int top;
    int bottom;
    int firstSpan;
    int endSpan;
};

// A set of pixels in one of two forms. Bands (outline empty): bands of
// identical rows, top to bottom; within a band the spans are sorted, disjoint
// and never touch; a band is never empty. Outline: the pixels of a y-monotone
// polygon, one span a row between its two sides, kept as the points (bands
// and spans empty); a DC that selects it tabulates the rows of its bitmap.
struct Region {
    std::vector<RegionBand> bands;
    std::vector<RegionSpan> spans;
    std::vector<POINT> outline;
    int outlineTop = 0;
    MonotoneRows outlineRows = {0, 0};
    // NULLREGION, SIMPLEREGION or COMPLEXREGION, for the outline form.
    int outlineType = NULLREGION;
};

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
