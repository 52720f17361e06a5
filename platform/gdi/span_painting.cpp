// The rows and the box a DC's drawing can reach, and the table of an outline
// clip's rows.
#include "platform/gdi/span_painting.h"

#include "platform/gdi/polygon_scan.h"

RowRange ClipRows(const HDC__& dc) {
    RowRange rows{0, dc.bitmap->height};
    // The table of an outline's rows is already cut to the bitmap and the meta region, so its own
    // extent is the answer.
    if (dc.clipped && !dc.clip.outline.empty()) {
        if (dc.clip.outlineType == NULLREGION || dc.clipRows.empty()) return {0, 0};
        return {dc.clipRowsFirst, dc.clipRowsFirst + static_cast<std::int64_t>(dc.clipRows.size())};
    }
    // Bands run top to bottom, so the first top and the last bottom bound them all; empty rows
    // between bands stay in the range. A clip region outside the bitmap gives first >= end: band
    // [120, 130) on a bitmap 100 high gives {120, 100}.
    if (dc.clipped) {
        if (dc.clip.bands.empty()) return {0, 0};
        rows.first = std::max<std::int64_t>(rows.first, dc.clip.bands.front().top);
        rows.end = std::min<std::int64_t>(rows.end, dc.clip.bands.back().bottom);
    }
    return rows;
}

bool FindDrawableBox(const HDC__& dc, PixelBox& box) {
    box = {0, 0, dc.bitmap->width, dc.bitmap->height};
    if (!dc.clipped) return true;
    const Region& clip = dc.clip;
    // A region without bands also ends here with false, so false does not mean that there is
    // something to draw.
    if (!clip.outline.empty() || clip.bands.size() != 1 || clip.spans.size() != 1) return false;
    // Where the rectangle misses the bitmap the box comes out inverted, with left >= right or top
    // >= bottom, and the result is still true.
    box.left = std::max<std::int64_t>(box.left, clip.spans[0].left);
    box.right = std::min<std::int64_t>(box.right, clip.spans[0].right);
    box.top = std::max<std::int64_t>(box.top, clip.bands[0].top);
    box.bottom = std::min<std::int64_t>(box.bottom, clip.bands[0].bottom);
    return true;
}

void TabulateClipRows(HDC__& dc) {
    dc.clipRows.clear();
    if (!dc.clipped || dc.clip.outline.empty()) return;
    const Region& clip = dc.clip;
    std::int64_t first = std::max<std::int64_t>(clip.outlineRows.first, 0);
    std::int64_t end = std::min<std::int64_t>(clip.outlineRows.end, dc.bitmap->height);
    if (dc.metaClipped) {
        first = std::max<std::int64_t>(first, dc.meta.top);
        end = std::min<std::int64_t>(end, dc.meta.bottom);
    }
    // ClipSpan subtracts this from a row to index the table. An empty table refuses every row,
    // whatever the value here.
    dc.clipRowsFirst = first;
    if (first >= end) return;
    const POINT* points = clip.outline.data();
    const int count = static_cast<int>(clip.outline.size());
    // The table was cleared above, so each row starts as the empty span {0, 0} until the walk
    // fills it.
    dc.clipRows.resize(static_cast<std::size_t>(end - first));
    RegionSpan* rows = dc.clipRows.data();
    WalkMonotoneRows(points, count, clip.outlineTop, first, end,
                     [&](std::int64_t y, std::int64_t left, std::int64_t right) {
                         rows[y - first] = {static_cast<int>(left), static_cast<int>(right)};
                     });
    if (dc.metaClipped)
        for (RegionSpan& row : dc.clipRows) {
            // A row beside the meta region ends up inverted: [2, 5) within [10, 20) becomes left
            // 10, right 5. Readers must take left >= right as empty.
            row.left = std::max(row.left, dc.meta.left);
            row.right = std::min(row.right, dc.meta.right);
        }
}
