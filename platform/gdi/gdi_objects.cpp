// The table of live GDI handles, the stock objects, object accounting, and the
// creation and deletion of pens, brushes and bitmaps.
#include "platform/gdi/gdi_objects.h"

#include <new>
#include <unordered_set>

namespace {

struct GdiTable {
    std::unordered_set<const void*> live;
    GdiObjectCounts liveCounts;
    GdiObjectCounts createdCounts;
};

GdiTable& GetGdiTable() {
    static GdiTable table;
    return table;
}

int& CountOf(GdiObjectCounts& counts, GdiKind kind) {
    switch (kind) {
    case GdiKind::dc:
        return counts.dcs;
    case GdiKind::bitmap:
        return counts.bitmaps;
    case GdiKind::pen:
        return counts.pens;
    case GdiKind::brush:
        return counts.brushes;
    case GdiKind::region:
        break;
    }
    return counts.regions;
}

constexpr GdiObject kStockHeader{GdiKind::brush, true, 0};

// Indexed by WHITE_BRUSH .. NULL_BRUSH.
HBRUSH__ stockBrushes[] = {
    {kStockHeader, PixelFromColour(0xFFFFFF), false},
    {kStockHeader, PixelFromColour(0xC0C0C0), false},
    {kStockHeader, PixelFromColour(0x808080), false},
    {kStockHeader, PixelFromColour(0x404040), false},
    {kStockHeader, PixelFromColour(0x000000), false},
    {kStockHeader, 0, true},
};

HPEN__ stockBlackPen{{GdiKind::pen, true, 0}, PixelFromColour(0x000000)};

// The 1x1 bitmap that a new memory DC holds until a created bitmap is selected.
HBITMAP__ stockBitmap{{GdiKind::bitmap, true, 0}, 0, 1, 1, {PixelFromColour(0x000000)}};

bool IsStock(const void* handle) {
    for (const HBRUSH__& brush : stockBrushes)
        if (handle == &brush) return true;
    return handle == &stockBlackPen || handle == &stockBitmap;
}

template <typename Record>
Record* FindOfKind(const void* handle, GdiKind kind) {
    GdiObject* object = FindGdiObject(handle);
    return object && object->kind == kind ? static_cast<Record*>(const_cast<void*>(handle))
                                          : nullptr;
}

} // namespace

GdiObject* FindGdiObject(const void* handle) {
    if (!handle) return nullptr;
    if (!IsStock(handle) && !GetGdiTable().live.contains(handle)) return nullptr;
    return static_cast<GdiObject*>(const_cast<void*>(handle));
}

HDC__* FindDC(HDC dc) {
    return FindOfKind<HDC__>(dc, GdiKind::dc);
}

HBITMAP__* FindBitmap(HBITMAP bitmap) {
    return FindOfKind<HBITMAP__>(bitmap, GdiKind::bitmap);
}

HBRUSH__* FindBrush(HBRUSH brush) {
    return FindOfKind<HBRUSH__>(brush, GdiKind::brush);
}

HRGN__* FindRegion(HRGN region) {
    return FindOfKind<HRGN__>(region, GdiKind::region);
}

void RegisterGdiObject(GdiObject& header, GdiKind kind) {
    GdiTable& table = GetGdiTable();
    header = {kind, false, 0};
    table.live.insert(&header);
    ++CountOf(table.liveCounts, kind);
    ++CountOf(table.createdCounts, kind);
}

void DestroyGdiObject(GdiObject* object) {
    GdiTable& table = GetGdiTable();
    table.live.erase(object);
    --CountOf(table.liveCounts, object->kind);
    switch (object->kind) {
    case GdiKind::dc:
        delete reinterpret_cast<HDC__*>(object);
        break;
    case GdiKind::bitmap:
        delete reinterpret_cast<HBITMAP__*>(object);
        break;
    case GdiKind::pen:
        delete reinterpret_cast<HPEN__*>(object);
        break;
    case GdiKind::brush:
        delete reinterpret_cast<HBRUSH__*>(object);
        break;
    case GdiKind::region:
        delete reinterpret_cast<HRGN__*>(object);
        break;
    }
}

HPEN__* GetDefaultPen() {
    return &stockBlackPen;
}

HBRUSH__* GetDefaultBrush() {
    return &stockBrushes[WHITE_BRUSH];
}

HBITMAP__* GetDefaultBitmap() {
    return &stockBitmap;
}

GdiObjectCounts CountLiveGdiObjects() {
    return GetGdiTable().liveCounts;
}

GdiObjectCounts CountCreatedGdiObjects() {
    return GetGdiTable().createdCounts;
}

HGDIOBJ WINAPI GetStockObject(int index) {
    if (index < WHITE_BRUSH || index > NULL_BRUSH) return nullptr;
    return &stockBrushes[index];
}

// Only the solid one-pixel pen is drawn by this layer; width 0 means one pixel, as on Windows.
HPEN WINAPI CreatePen(int style, int width, COLORREF colour) {
    if (style != PS_SOLID || width < 0 || width > 1) return nullptr;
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
    if (width == 0 || height == 0) return reinterpret_cast<HBITMAP>(&stockBitmap);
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

// Stock objects survive deletion; an object still selected into a DC fails to delete.
BOOL WINAPI DeleteObject(HGDIOBJ handle) {
    GdiObject* object = FindGdiObject(handle);
    if (!object || object->kind == GdiKind::dc) return FALSE;
    if (object->stock) return TRUE;
    if (object->selections > 0) return FALSE;
    DestroyGdiObject(object);
    return TRUE;
}

BitmapPixels GetBitmapPixels(HBITMAP handle) {
    HBITMAP__* bitmap = FindBitmap(handle);
    if (!bitmap) return {nullptr, 0, 0};
    return {bitmap->pixels.data(), bitmap->width, bitmap->height};
}
