// Polygon and rectangle regions, and the clip region of a DC.
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/polygon_scan.h"
#include "platform/gdi/region_shape.h"
#include "platform/gdi/span_painting.h"
#include "platform/kernel/refused_call.h"

#include <algorithm>
#include <new>

namespace {

// Ends row y, whose spans start at index first: a row that repeats the one
// above joins its band.
void EndRegionRow(Region& region, std::int64_t y, std::size_t first) {
    std::size_t end = region.spans.size();
    if (end == first) return;
    if (!region.bands.empty()) {
        RegionBand& last = region.bands.back();
        if (last.bottom == y &&
            static_cast<std::size_t>(last.endSpan - last.firstSpan) == end - first &&
            std::equal(region.spans.begin() + last.firstSpan, region.spans.begin() + last.endSpan,
                       region.spans.begin() + static_cast<std::ptrdiff_t>(first),
                       [](const RegionSpan& a, const RegionSpan& b) {
                           return a.left == b.left && a.right == b.right;
                       })) {
            region.spans.resize(first);
            ++last.bottom;
            return;
        }
    }
    region.bands.push_back({static_cast<int>(y), static_cast<int>(y) + 1, static_cast<int>(first),
                            static_cast<int>(end)});
}

// A monotone polygon's pixels are a rectangle when one span repeats over
// consecutive rows; the walk stops at the first row that rules that out.
int FindOutlineType(const POINT* points, int count, int top, MonotoneRows rows) {
    if (rows.first >= rows.end) return NULLREGION;
    MonotoneSides sides = StartMonotoneSides(points, count, top, rows.first);
    bool seen = false, ended = false;
    std::int64_t spanLeft = 0, spanRight = 0;
    for (std::int64_t y = rows.first; y < rows.end; ++y) {
        std::int64_t left, right;
        CrossMonotoneRow(sides, points, count, y, left, right);
        if (left >= right) {
            ended = seen;
            continue;
        }
        if (ended || (seen && (left != spanLeft || right != spanRight))) return COMPLEXREGION;
        seen = true;
        spanLeft = left;
        spanRight = right;
    }
    return seen ? SIMPLEREGION : NULLREGION;
}

int RegionType(const Region& region) {
    if (!region.outline.empty()) return region.outlineType;
    if (region.bands.empty()) return NULLREGION;
    return region.bands.size() == 1 && region.spans.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// x in [left, right), y in [top, bottom); empty unless left < right and top < bottom.
Region RectangleRegion(const RECT& rect) {
    Region region;
    if (rect.left < rect.right && rect.top < rect.bottom) {
        region.spans.push_back({rect.left, rect.right});
        region.bands.push_back({rect.top, rect.bottom, 0, 1});
    }
    return region;
}

// Narrows a region of bands to its pixels inside rect; bands that end up
// with the same spans as the touching band above join it.
void IntersectBands(Region& region, const RECT& rect) {
    Region inside;
    for (const RegionBand& band : region.bands) {
        const int top = std::max(band.top, rect.top), bottom = std::min(band.bottom, rect.bottom);
        if (top >= bottom) continue;
        const auto first = static_cast<int>(inside.spans.size());
        for (int k = band.firstSpan; k < band.endSpan; ++k) {
            const int left = std::max(region.spans[k].left, rect.left);
            const int right = std::min(region.spans[k].right, rect.right);
            if (left < right) inside.spans.push_back({left, right});
        }
        const auto end = static_cast<int>(inside.spans.size());
        if (end == first) continue;
        if (!inside.bands.empty()) {
            RegionBand& above = inside.bands.back();
            if (above.bottom == top && above.endSpan - above.firstSpan == end - first &&
                std::equal(inside.spans.begin() + above.firstSpan,
                           inside.spans.begin() + above.endSpan, inside.spans.begin() + first,
                           [](const RegionSpan& a, const RegionSpan& b) {
                               return a.left == b.left && a.right == b.right;
                           })) {
                inside.spans.resize(first);
                above.bottom = bottom;
                continue;
            }
        }
        inside.bands.push_back({top, bottom, first, end});
    }
    region.bands = std::move(inside.bands);
    region.spans = std::move(inside.spans);
}

HRGN CreateRegionRecord(Region region) {
    auto* record = new (std::nothrow) HRGN__{};
    if (!record) return nullptr;
    RegisterGdiObject(record->header, GdiKind::region);
    record->region = std::move(region);
    return record;
}

} // namespace

// Exactly the pixels of the Polygon fill of the same points. A monotone
// polygon (every triangle and band outline) is kept as its outline: its rows
// cost a step of each side where they are used, instead of being built,
// copied and searched.
HRGN WINAPI CreatePolygonRgn(const POINT* points, int count, int mode) {
    if (!points || count < 2 || (mode != ALTERNATE && mode != WINDING)) return nullptr;
    if (int top = FindMonotoneTop(points, count); top >= 0) {
        Region region;
        region.outline.assign(points, points + count);
        region.outlineTop = top;
        region.outlineRows = FindMonotoneRows(points, count, top);
        region.outlineType = FindOutlineType(points, count, top, region.outlineRows);
        return CreateRegionRecord(std::move(region));
    }
    // Built where the previous call left its storage, then copied at its size.
    thread_local Region scratch;
    scratch.bands.clear();
    scratch.spans.clear();
    std::int64_t rowY = 0;
    std::size_t rowStart = 0;
    ScanPolygon(points, count, mode, INT32_MIN, INT32_MAX,
                [&](std::int64_t y, std::int64_t x0, std::int64_t x1) {
                    if (y != rowY) {
                        EndRegionRow(scratch, rowY, rowStart);
                        rowY = y;
                        rowStart = scratch.spans.size();
                    }
                    // Spans of a row come left to right; touching ones merge.
                    if (scratch.spans.size() > rowStart && scratch.spans.back().right >= x0)
                        scratch.spans.back().right =
                            std::max(scratch.spans.back().right, static_cast<int>(x1));
                    else
                        scratch.spans.push_back({static_cast<int>(x0), static_cast<int>(x1)});
                });
    EndRegionRow(scratch, rowY, rowStart);
    return CreateRegionRecord(scratch);
}

// x in [left, right), y in [top, bottom), the corners taken in either order.
HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    return CreateRegionRecord(RectangleRegion({left, top, right, bottom}));
}

// The DC keeps a copy, so the caller may delete the region at once; none ends
// clipping, but for the meta region.
int WINAPI SelectClipRgn(HDC handle, HRGN region) {
    HDC__* dc = FindDC(handle);
    if (!dc) return ERROR_REGION;
    if (!region) {
        dc->regionSelected = false;
        dc->clipBand = 0;
        if (dc->metaClipped) {
            dc->clip = RectangleRegion(dc->meta);
            dc->clipped = true;
            dc->clipRows.clear();
            return RegionType(dc->clip);
        }
        dc->clipped = false;
        // Kept allocated for the next region the DC selects.
        dc->clip.bands.clear();
        dc->clip.spans.clear();
        dc->clip.outline.clear();
        dc->clipRows.clear();
        return SIMPLEREGION;
    }
    HRGN__* record = FindRegion(region);
    if (!record) return ERROR_REGION;
    dc->clip = record->region;
    dc->regionSelected = true;
    dc->clipped = true;
    dc->clipBand = 0;
    if (dc->metaClipped && dc->clip.outline.empty()) IntersectBands(dc->clip, dc->meta);
    TabulateClipRows(*dc);
    if (dc->metaClipped && !dc->clip.outline.empty() &&
        std::none_of(dc->clipRows.begin(), dc->clipRows.end(),
                     [](const RegionSpan& row) { return row.left < row.right; }))
        return NULLREGION;
    return RegionType(dc->clip);
}

// The meta region becomes its intersection with the clip region, and no clip
// region is selected any more; later clip regions clip within the meta region.
// Only clip regions of bands that are one rectangle or none are implemented
// (CreateRectRgn's): a polygon region's outline or a COMPLEXREGION is refused
// with ERROR_REGION, and the DC stays as it was.
int WINAPI SetMetaRgn(HDC handle) {
    HDC__* dc = FindDC(handle);
    if (!dc) return ERROR_REGION;
    if (dc->regionSelected) {
        const Region& clip = dc->clip;
        if (!clip.outline.empty() || RegionType(clip) == COMPLEXREGION) {
            ReportRefusedCall("SetMetaRgn", "clip region of type", RegionType(clip));
            return ERROR_REGION;
        }
        dc->meta = clip.bands.empty() ? RECT{0, 0, 0, 0}
                                      : RECT{clip.spans[0].left, clip.bands[0].top,
                                             clip.spans[0].right, clip.bands[0].bottom};
        dc->metaClipped = true;
        SelectClipRgn(handle, nullptr);
    }
    if (!dc->metaClipped) return SIMPLEREGION;
    const RECT& meta = dc->meta;
    return meta.left < meta.right && meta.top < meta.bottom ? SIMPLEREGION : NULLREGION;
}

// 1 with a copy of the clip region in the given region, 0 when the DC has none, -1 on error.
int WINAPI GetClipRgn(HDC handle, HRGN region) {
    HDC__* dc = FindDC(handle);
    HRGN__* record = FindRegion(region);
    if (!dc || !record) return -1;
    if (!dc->regionSelected) return 0;
    record->region = dc->clip;
    return 1;
}
