// The table of live GDI handles, the stock objects, and the deletion of objects.
#include "platform/gdi/gdi_objects.h"

#include "platform/gdi/object_counts.h"
#include "platform/kernel/refused_call.h"

#include <deque>
#include <mutex>
#include <unordered_set>

namespace {

// The live handles, one shard per thread that has created objects. A thread
// finds its own objects under its own shard's lock, which other threads take
// only to look for an object they did not create, so threads that draw with
// objects of their own never wait for each other. A shard has cache lines of
// its own, which no other thread's lock writes to.
struct alignas(64) ObjectShard {
    std::mutex mutex;
    std::unordered_set<const void*> live;
};

// Shards live as long as the process: an object outlives the thread that made it.
struct ShardTable {
    std::mutex mutex; // guards the growth of shards, which iterating must not meet
    std::deque<ObjectShard> shards;
};

ShardTable& GetShardTable() {
    static ShardTable table;
    return table;
}

ObjectShard& GetOwnShard() {
    thread_local ObjectShard* own = [] {
        ShardTable& table = GetShardTable();
        const std::lock_guard lock(table.mutex);
        return &table.shards.emplace_back();
    }();
    return *own;
}

// Applies visit to the shard that holds handle (own shard first) under that
// shard's lock; false when no shard holds it.
template <typename Visit>
bool VisitHoldingShard(const void* handle, Visit&& visit) {
    ObjectShard& own = GetOwnShard();
    {
        const std::lock_guard lock(own.mutex);
        if (own.live.contains(handle)) {
            visit(own);
            return true;
        }
    }
    ShardTable& table = GetShardTable();
    const std::lock_guard tableLock(table.mutex);
    for (ObjectShard& shard : table.shards) {
        if (&shard == &own) continue;
        const std::lock_guard lock(shard.mutex);
        if (shard.live.contains(handle)) {
            visit(shard);
            return true;
        }
    }
    return false;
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
    if (!IsStock(handle) && !VisitHoldingShard(handle, [](ObjectShard&) {})) return nullptr;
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
    ObjectShard& own = GetOwnShard();
    {
        const std::lock_guard lock(own.mutex);
        own.live.insert(&header);
    }
    CountGdiObjectCreation(CountOf(kind));
}

void DestroyGdiObject(GdiObject* object) {
    VisitHoldingShard(object, [object](ObjectShard& shard) { shard.live.erase(object); });
    CountGdiObjectDeletion(CountOf(object->kind));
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
