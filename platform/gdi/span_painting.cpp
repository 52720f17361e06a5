// The rows a DC's drawing can reach.
#include "platform/gdi/span_painting.h"

RowRange ClipRows(const HDC__& dc) {
    RowRange rows{0, dc.bitmap->height};
    if (dc.clipped) {
        if (dc.clip.bands.empty()) return {0, 0};
        rows.first = std::max<std::int64_t>(rows.first, dc.clip.bands.front().top);
        rows.end = std::min<std::int64_t>(rows.end, dc.clip.bands.back().bottom);
    }
    return rows;
}
