// The table of live GDI handles, the stock objects, and the deletion of objects.
#include "platform/gdi/gdi_objects.h"

#include "platform/gdi/handle_set.h"
#include "platform/gdi/object_counts.h"
#include "platform/kernel/refused_call.h"

namespace {

// A handle is live for one thread, the one that made it or took it over:
// each thread looks its handles up in a table of its own, without a lock.
HandleSet& GetLiveObjects() {
    thread_local HandleSet live{};
    return live;
}

int GdiObjectCounts::*CountOf(GdiKind kind) {
    switch (kind) {
    case GdiKind::dc:
        return &GdiObjectCounts::dcs;
    case GdiKind::bitmap:
        return &GdiObjectCounts::bitmaps;
    case GdiKind::pen:
        return &GdiObjectCounts::pens;
    case GdiKind::brush:
        return &GdiObjectCounts::brushes;
    case GdiKind::region:
        break;
    }
    return &GdiObjectCounts::regions;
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
    if (!ContainsHandle(GetLiveObjects(), handle) && !IsStock(handle)) return nullptr;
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
    header = {kind, false, 0};
    InsertHandle(GetLiveObjects(), &header);
    CountGdiObjectCreation(CountOf(kind));
}

void DetachGdiObject(GdiObject& object) {
    EraseHandle(GetLiveObjects(), &object);
    CountGdiObjectDeletion(CountOf(object.kind));
}

void AttachGdiObject(GdiObject& object) {
    InsertHandle(GetLiveObjects(), &object);
    CountGdiObjectArrival(CountOf(object.kind));
}

void DestroyGdiObject(GdiObject* object) {
    DetachGdiObject(*object);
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

HGDIOBJ WINAPI GetStockObject(int index) {
    if (index < WHITE_BRUSH || index > NULL_BRUSH) {
        ReportRefusedCall("GetStockObject", "index", index);
        return nullptr;
    }
    return &stockBrushes[index];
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
