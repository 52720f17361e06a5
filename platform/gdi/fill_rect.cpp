// FillRect.
#include "platform/gdi/span_painting.h"

// x in [left, right), y in [top, bottom): the right and bottom edges are left out.
int WINAPI FillRect(HDC handle, const RECT* rect, HBRUSH brushHandle) {
    HDC__* dc = FindDC(handle);
    HBRUSH__* brush = FindBrush(brushHandle);
    if (!dc || !rect || !brush) return 0;
    if (brush->hollow) return 1;
    RowRange rows = ClipRows(*dc);
    std::int64_t top = std::max<std::int64_t>(rect->top, rows.first);
    std::int64_t bottom = std::min<std::int64_t>(rect->bottom, rows.end);
    for (std::int64_t y = top; y < bottom; ++y)
        FillClippedSpan(*dc, y, rect->left, rect->right, brush->pixel);
    return 1;
}
