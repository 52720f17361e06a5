// The band search of a region's shape.
#include "platform/gdi/region_shape.h"

#include <algorithm>

// The bands are sorted and disjoint, so the first one ending below y is the only candidate: with
// [0, 5) and [8, 10), row 6 finds the second, whose top rejects it. A miss leaves hint unchanged.
const RegionBand* SearchRegionBand(const Region& region, std::int64_t y, int& hint) {
    auto band =
        std::upper_bound(region.bands.begin(), region.bands.end(), y,
                         [](std::int64_t row, const RegionBand& b) { return row < b.bottom; });
    if (band == region.bands.end() || band->top > y) return nullptr;
    hint = static_cast<int>(band - region.bands.begin());
    return &*band;
}
