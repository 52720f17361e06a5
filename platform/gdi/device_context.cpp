// Device contexts: memory and surface DCs, the objects selected into them and
// the polygon fill mode.
#include "platform/gdi/device_context.h"

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/span_painting.h"
#include "platform/kernel/refused_call.h"

#include <new>

namespace {

HDC__* CreateDCRecord(HBITMAP__* bitmap) {
    auto* dc = new (std::nothrow) HDC__{};
    if (!dc) return nullptr;
    RegisterGdiObject(dc->header, GdiKind::dc);
    dc->bitmap = bitmap;
    dc->pen = GetDefaultPen();
    dc->brush = GetDefaultBrush();
    dc->polyFillMode = ALTERNATE;
    CountSelection(bitmap->header, 1);
    return dc;
}

// Swaps a selected object, keeping the selection counts that guard deletion.
template <typename Record>
Record* Reselect(Record*& slot, Record* next) {
    Record* previous = slot;
    CountSelection(previous->header, -1);
    CountSelection(next->header, 1);
    slot = next;
    return previous;
}

} // namespace

HDC WINAPI CreateCompatibleDC(HDC dc) {
    if (dc && !FindDC(dc)) return nullptr;
    return CreateDCRecord(GetDefaultBitmap());
}

// Any number of surface DCs may share a window's bitmap, but not with a memory DC.
HDC CreateSurfaceDC(HBITMAP surface) {
    HBITMAP__* bitmap = FindBitmap(surface);
    if (!bitmap || bitmap->header.stock || bitmap->header.selections > bitmap->surfaceDCs)
        return nullptr;
    HDC__* dc = CreateDCRecord(bitmap);
    if (!dc) return nullptr;
    dc->boundToSurface = true;
    ++bitmap->surfaceDCs;
    return dc;
}

// Whatever the DC holds is only deselected, never deleted, so a surface's bitmap stays with its
// owner.
BOOL WINAPI DeleteDC(HDC handle) {
    HDC__* dc = FindDC(handle);
    if (!dc) return FALSE;
    CountSelection(dc->bitmap->header, -1);
    if (dc->boundToSurface) --dc->bitmap->surfaceDCs;
    CountSelection(dc->pen->header, -1);
    CountSelection(dc->brush->header, -1);
    DestroyGdiObject(&dc->header);
    return TRUE;
}

// A bitmap belongs to one DC at a time; a surface DC keeps its bitmap; selecting a
// region selects a copy of it as the clip region and returns its type.
HGDIOBJ WINAPI SelectObject(HDC handle, HGDIOBJ object) {
    HDC__* dc = FindDC(handle);
    GdiObject* header = FindGdiObject(object);
    if (!dc || !header) return nullptr;
    switch (header->kind) {
    case GdiKind::pen:
        return Reselect(dc->pen, static_cast<HPEN__*>(object));
    case GdiKind::brush:
        return Reselect(dc->brush, static_cast<HBRUSH__*>(object));
    case GdiKind::bitmap: {
        auto* bitmap = static_cast<HBITMAP__*>(object);
        if (bitmap == dc->bitmap) return bitmap;
        if (dc->boundToSurface || (!header->stock && header->selections > 0)) return nullptr;
        HBITMAP__* previous = Reselect(dc->bitmap, bitmap);
        TabulateClipRows(*dc);
        return previous;
    }
    case GdiKind::region:
        return reinterpret_cast<HGDIOBJ>(
            static_cast<INT_PTR>(SelectClipRgn(handle, static_cast<HRGN>(object))));
    case GdiKind::dc:
        break;
    }
    return nullptr;
}

HGDIOBJ WINAPI GetCurrentObject(HDC handle, UINT type) {
    HDC__* dc = FindDC(handle);
    if (!dc) return nullptr;
    switch (type) {
    case OBJ_PEN:
        return dc->pen;
    case OBJ_BRUSH:
        return dc->brush;
    case OBJ_BITMAP:
        return dc->bitmap;
    }
    ReportRefusedCall("GetCurrentObject", "type", type);
    return nullptr;
}

int WINAPI SetPolyFillMode(HDC handle, int mode) {
    HDC__* dc = FindDC(handle);
    if (!dc || (mode != ALTERNATE && mode != WINDING)) return 0;
    int previous = dc->polyFillMode;
    dc->polyFillMode = mode;
    return previous;
}

int WINAPI GetPolyFillMode(HDC handle) {
    HDC__* dc = FindDC(handle);
    return dc ? dc->polyFillMode : 0;
}
