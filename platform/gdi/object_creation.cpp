// The creation of pens, brushes and bitmaps.
#include "platform/gdi/gdi_objects.h"
#include "platform/kernel/refused_call.h"

#include <new>

// Only the solid one-pixel pen is drawn by this layer; width 0 means one pixel, as on Windows.
HPEN WINAPI CreatePen(int style, int width, COLORREF colour) {
    if (style != PS_SOLID) {
        ReportRefusedCall("CreatePen", "style", style);
        return nullptr;
    }
    if (width < 0 || width > 1) {
        ReportRefusedCall("CreatePen", "width", width);
        return nullptr;
    }
    auto* pen = new (std::nothrow) HPEN__{};
    if (!pen) return nullptr;
    RegisterGdiObject(pen->header, GdiKind::pen);
    pen->pixel = PixelFromColour(colour);
    return pen;
}

HBRUSH WINAPI CreateSolidBrush(COLORREF colour) {
    auto* brush = new (std::nothrow) HBRUSH__{};
    if (!brush) return nullptr;
    RegisterGdiObject(brush->header, GdiKind::brush);
    brush->pixel = PixelFromColour(colour);
    return brush;
}

// Always 32 bits per pixel, initially black; a zero size gives the stock 1x1
// bitmap, as on Windows.
HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height) {
    if ((dc && !FindDC(dc)) || width < 0 || height < 0) return nullptr;
    if (width == 0 || height == 0) return GetDefaultBitmap();
    auto* bitmap = new (std::nothrow) HBITMAP__{};
    if (!bitmap) return nullptr;
    try {
        bitmap->pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                              PixelFromColour(0x000000));
    } catch (const std::bad_alloc&) {
        delete bitmap;
        return nullptr;
    }
    RegisterGdiObject(bitmap->header, GdiKind::bitmap);
    bitmap->width = width;
    bitmap->height = height;
    return bitmap;
}
