// Polygon.
#include "platform/gdi/lines.h"
#include "platform/gdi/polygon_scan.h"
#include "platform/gdi/span_painting.h"

// The brush fills by the DC's fill mode with the half-open scan rule, then the
// pen draws every edge by the LineTo rule, reaching the right and bottom pixels
// that the fill leaves out; the hollow brush leaves the outline only.
BOOL WINAPI Polygon(HDC handle, const POINT* points, int count) {
    HDC__* dc = FindDC(handle);
    if (!dc || !points || count < 2) return FALSE;
    if (!dc->brush->hollow) {
        RowRange rows = ClipRows(*dc);
        ScanPolygon(points, count, dc->polyFillMode, rows.first, rows.end,
                    [&](std::int64_t y, std::int64_t x0, std::int64_t x1) {
                        FillClippedSpan(*dc, y, x0, x1, dc->brush->pixel);
                    });
    }
    for (int k = 0; k < count; ++k) DrawPenLine(*dc, points[k], points[(k + 1) % count]);
    return TRUE;
}
