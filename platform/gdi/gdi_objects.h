// The records behind the GDI handles and the table of live handles. Every
// handle record starts with a GdiObject header and is standard-layout, so an
// HGDIOBJ converts back to its header and, once the kind is known, to its record.
#pragma once

#include "platform/gdi/region_shape.h"
#include "platform/win32.h"

#include <cstdint>
#include <vector>

enum class GdiKind : std::uint8_t { dc, bitmap, pen, brush, region };

struct GdiObject {
    GdiKind kind;
    bool stock;
    // DCs that hold the object selected; a selected object cannot be deleted.
    // Stock objects are never deleted and keep 0, so that any number of
    // threads select them without a lock.
    int selections;
};

// One more (change 1) or one less (-1) DC holds object selected.
inline void CountSelection(GdiObject& object, int change) {
    if (!object.stock) object.selections += change;
}

struct HBITMAP__ {
    GdiObject header;
    // Of the DCs that hold the bitmap, those bound to it as a window's surface;
    // a memory DC holds a bitmap alone.
    int surfaceDCs;
    int width;
    int height;
    std::vector<std::uint32_t> pixels;
};

struct HPEN__ {
    GdiObject header;
    std::uint32_t pixel;
};

struct HBRUSH__ {
    GdiObject header;
    std::uint32_t pixel;
    bool hollow;
};

struct HRGN__ {
    GdiObject header;
    Region region;
};

struct HDC__ {
    GdiObject header;
    HBITMAP__* bitmap;
    HPEN__* pen;
    HBRUSH__* brush;
    // A surface DC keeps the window's bitmap for good.
    bool boundToSurface;
    // The meta region, a rectangle here, when metaClipped.
    bool metaClipped;
    RECT meta;
    // Whether a clip region is selected (regionSelected), and what drawing is
    // clipped to (clipped): the DC's own copy of the selected region within
    // the meta region, or the meta region alone.
    bool regionSelected;
    bool clipped;
    Region clip;
    // The clip band of the last span: an operation's rows come in order, so
    // the next span's band is mostly this one or the next.
    int clipBand;
    // For an outline clip, the span of each row of the bitmap from clipRowsFirst
    // on that the outline can reach, in storage kept for the next clip.
    std::vector<RegionSpan> clipRows;
    std::int64_t clipRowsFirst;
    POINT position;
    int polyFillMode;
};

// 0x00BBGGRR to the 0xFFRRGGBB of the bitmaps.
constexpr std::uint32_t PixelFromColour(COLORREF colour) {
    return 0xFF000000u | ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}

constexpr COLORREF ColourFromPixel(std::uint32_t pixel) {
    return ((pixel >> 16) & 0xFFu) | (pixel & 0xFF00u) | ((pixel & 0xFFu) << 16);
}

// The header of a live object (stock or created), or null for any other value.
GdiObject* FindGdiObject(const void* handle);
HDC__* FindDC(HDC dc);
HBITMAP__* FindBitmap(HBITMAP bitmap);
HBRUSH__* FindBrush(HBRUSH brush);
HRGN__* FindRegion(HRGN region);

// Makes a freshly allocated record a live, counted handle of the given kind.
void RegisterGdiObject(GdiObject& header, GdiKind kind);
// Ends a created object's life: unregisters, uncounts and frees it.
void DestroyGdiObject(GdiObject* object);
// A created object of the calling thread's leaves its table and tallies but
// lives on, no thread's (detached); a detached object joins them, counted as
// arrived, not created (attached).
void DetachGdiObject(GdiObject& object);
void AttachGdiObject(GdiObject& object);

HPEN__* GetDefaultPen();
HBRUSH__* GetDefaultBrush();
HBITMAP__* GetDefaultBitmap();
