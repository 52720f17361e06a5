// BitBlt, SetPixel and GetPixel.
#include "platform/gdi/span_painting.h"
#include "platform/kernel/refused_call.h"

#include <cstring>
#include <vector>

namespace {

// Copies the pixels x in [left, right), y in [top, bottom) of to from the
// pixels offsetX, offsetY away in from, all inside both bitmaps: rows that
// run the full width of both bitmaps alike are one block.
void CopyBoxRows(HBITMAP__& to, const HBITMAP__& from, std::int64_t offsetX, std::int64_t offsetY,
                 std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
    if (left >= right || top >= bottom) return;
    const auto rowBytes = static_cast<std::size_t>(right - left) * sizeof(std::uint32_t);
    const std::uint32_t* source =
        from.pixels.data() + (top + offsetY) * from.width + (left + offsetX);
    std::uint32_t* target = to.pixels.data() + top * to.width + left;
    if (right - left == to.width && to.width == from.width) {
        std::memcpy(target, source, static_cast<std::size_t>(bottom - top) * rowBytes);
        return;
    }
    for (std::int64_t y = top; y < bottom; ++y, source += from.width, target += to.width)
        std::memcpy(target, source, rowBytes);
}

} // namespace

// SRCCOPY only: each destination pixel inside the destination's bitmap and clip
// region whose source lies inside the source bitmap takes the source pixel; the
// others are left alone.
BOOL WINAPI BitBlt(HDC destHandle, int x, int y, int width, int height, HDC sourceHandle,
                   int sourceX, int sourceY, DWORD rop) {
    HDC__* dest = FindDC(destHandle);
    HDC__* source = FindDC(sourceHandle);
    if (!dest || !source) return FALSE;
    if (rop != SRCCOPY) {
        ReportRefusedCall("BitBlt", "rop", rop);
        return FALSE;
    }
    std::int64_t offsetX = std::int64_t{sourceX} - x;
    std::int64_t offsetY = std::int64_t{sourceY} - y;
    HBITMAP__& from = *source->bitmap;
    RowRange rows = ClipRows(*dest);
    std::int64_t top = std::max({std::int64_t{y}, rows.first, -offsetY});
    std::int64_t bottom = std::min({std::int64_t{y} + height, rows.end, from.height - offsetY});
    std::int64_t left = std::max<std::int64_t>(x, -offsetX);
    std::int64_t right = std::min<std::int64_t>(std::int64_t{x} + width, from.width - offsetX);
    if (left >= right) return TRUE;
    HBITMAP__& to = *dest->bitmap;
    if (PixelBox box; &from != &to && FindDrawableBox(*dest, box)) {
        CopyBoxRows(to, from, offsetX, offsetY, std::max(left, box.left), std::max(top, box.top),
                    std::min(right, box.right), std::min(bottom, box.bottom));
        return TRUE;
    }
    // Within one bitmap each source row is copied out before any of it is overwritten.
    bool sameBitmap = &from == &to;
    std::vector<std::uint32_t> copy;
    for (std::int64_t k = top; k < bottom; ++k) {
        std::int64_t row = sameBitmap && offsetY < 0 ? top + bottom - 1 - k : k;
        const std::uint32_t* sourceRow =
            BitmapRow(from, static_cast<int>(row + offsetY)) + (left + offsetX);
        if (sameBitmap) {
            copy.assign(sourceRow, sourceRow + (right - left));
            sourceRow = copy.data();
        }
        ClipSpan(*dest, row, left, right, [&](int r, int l, int rr) {
            std::memcpy(BitmapRow(to, r) + l, sourceRow + (l - left),
                        static_cast<std::size_t>(rr - l) * sizeof(std::uint32_t));
        });
    }
    return TRUE;
}

// The colour set, or CLR_INVALID outside the bitmap or the clip region.
COLORREF WINAPI SetPixel(HDC handle, int x, int y, COLORREF colour) {
    HDC__* dc = FindDC(handle);
    if (!dc) return CLR_INVALID;
    COLORREF result = CLR_INVALID;
    ClipSpan(*dc, y, x, std::int64_t{x} + 1, [&](int row, int left, int) {
        BitmapRow(*dc->bitmap, row)[left] = PixelFromColour(colour);
        result = colour & 0xFFFFFFu;
    });
    return result;
}

// CLR_INVALID outside the bitmap or the clip region.
COLORREF WINAPI GetPixel(HDC handle, int x, int y) {
    HDC__* dc = FindDC(handle);
    if (!dc) return CLR_INVALID;
    COLORREF result = CLR_INVALID;
    ClipSpan(*dc, y, x, std::int64_t{x} + 1, [&](int row, int left, int) {
        result = ColourFromPixel(BitmapRow(*dc->bitmap, row)[left]);
    });
    return result;
}
