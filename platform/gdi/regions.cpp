// Regions as bands of pixel spans, polygon and rectangle regions, and the
// clip region of a DC.
#include "platform/gdi/polygon_scan.h"

#include <algorithm>
#include <new>

namespace {

// Adds row y below the region's last row, merging touching spans and joining
// the band above when the row repeats it.
void AppendRegionRow(Region& region, int y, const std::vector<RegionSpan>& row) {
    std::size_t first = region.spans.size();
    for (const RegionSpan& span : row) {
        if (region.spans.size() > first && region.spans.back().right >= span.left)
            region.spans.back().right = std::max(region.spans.back().right, span.right);
        else
            region.spans.push_back(span);
    }
    int end = static_cast<int>(region.spans.size());
    if (end == static_cast<int>(first)) return;
    if (!region.bands.empty()) {
        RegionBand& last = region.bands.back();
        if (last.bottom == y && last.endSpan - last.firstSpan == end - static_cast<int>(first) &&
            std::equal(region.spans.begin() + last.firstSpan, region.spans.begin() + last.endSpan,
                       region.spans.begin() + first, [](const RegionSpan& a, const RegionSpan& b) {
                           return a.left == b.left && a.right == b.right;
                       })) {
            region.spans.resize(first);
            last.bottom = y + 1;
            return;
        }
    }
    region.bands.push_back({y, y + 1, static_cast<int>(first), end});
}

int RegionType(const Region& region) {
    if (region.bands.empty()) return NULLREGION;
    return region.bands.size() == 1 && region.spans.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

HRGN CreateRegionRecord(Region region) {
    auto* record = new (std::nothrow) HRGN__{};
    if (!record) return nullptr;
    RegisterGdiObject(record->header, GdiKind::region);
    record->region = std::move(region);
    return record;
}

} // namespace

const RegionBand* FindRegionBand(const Region& region, std::int64_t y, int& hint) {
    int count = static_cast<int>(region.bands.size());
    for (int k = hint; k < count && k <= hint + 1; ++k) {
        if (y < region.bands[k].top) break;
        if (y < region.bands[k].bottom) {
            hint = k;
            return &region.bands[k];
        }
    }
    auto band =
        std::upper_bound(region.bands.begin(), region.bands.end(), y,
                         [](std::int64_t row, const RegionBand& b) { return row < b.bottom; });
    if (band == region.bands.end() || band->top > y) return nullptr;
    hint = static_cast<int>(band - region.bands.begin());
    return &*band;
}

RowRange ClipRows(const HDC__& dc) {
    RowRange rows{0, dc.bitmap->height};
    if (dc.clipped) {
        if (dc.clip.bands.empty()) return {0, 0};
        rows.first = std::max<std::int64_t>(rows.first, dc.clip.bands.front().top);
        rows.end = std::min<std::int64_t>(rows.end, dc.clip.bands.back().bottom);
    }
    return rows;
}

// Exactly the pixels of the Polygon fill of the same points.
HRGN WINAPI CreatePolygonRgn(const POINT* points, int count, int mode) {
    if (!points || count < 2 || (mode != ALTERNATE && mode != WINDING)) return nullptr;
    Region region;
    std::vector<RegionSpan> row;
    std::int64_t rowY = 0;
    auto flush = [&] {
        AppendRegionRow(region, static_cast<int>(rowY), row);
        row.clear();
    };
    ScanPolygon(points, count, mode, INT32_MIN, INT32_MAX,
                [&](std::int64_t y, std::int64_t x0, std::int64_t x1) {
                    if (y != rowY) flush();
                    rowY = y;
                    row.push_back({static_cast<int>(x0), static_cast<int>(x1)});
                });
    flush();
    return CreateRegionRecord(std::move(region));
}

// x in [left, right), y in [top, bottom), the corners taken in either order.
HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom) {
    Region region;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    if (left < right && top < bottom) {
        region.spans.push_back({left, right});
        region.bands.push_back({top, bottom, 0, 1});
    }
    return CreateRegionRecord(std::move(region));
}

// The DC keeps a copy, so the caller may delete the region at once; none ends clipping.
int WINAPI SelectClipRgn(HDC handle, HRGN region) {
    HDC__* dc = FindDC(handle);
    if (!dc) return ERROR_REGION;
    if (!region) {
        dc->clipped = false;
        dc->clip = {};
        dc->clipBand = 0;
        return SIMPLEREGION;
    }
    HRGN__* record = FindRegion(region);
    if (!record) return ERROR_REGION;
    dc->clip = record->region;
    dc->clipped = true;
    dc->clipBand = 0;
    return RegionType(dc->clip);
}

// 1 with a copy of the clip region in the given region, 0 when the DC has none, -1 on error.
int WINAPI GetClipRgn(HDC handle, HRGN region) {
    HDC__* dc = FindDC(handle);
    HRGN__* record = FindRegion(region);
    if (!dc || !record) return -1;
    if (!dc->clipped) return 0;
    record->region = dc->clip;
    return 1;
}
