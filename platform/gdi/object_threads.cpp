// Handing GDI objects over between threads.
#include "platform/gdi/object_threads.h"

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/handle_set.h"

#include <mutex>

namespace {

// Objects that a thread has handed over and no thread has taken yet.
struct HandedOver {
    std::mutex mutex;
    HandleSet handles{};
};

HandedOver& GetHandedOver() {
    static HandedOver handedOver;
    return handedOver;
}

} // namespace

BOOL HandOverGdiObject(HGDIOBJ handle) {
    GdiObject* object = FindGdiObject(handle);
    if (!object || object->stock) return FALSE;
    DetachGdiObject(*object);
    HandedOver& handedOver = GetHandedOver();
    const std::lock_guard lock(handedOver.mutex);
    InsertHandle(handedOver.handles, object);
    return TRUE;
}

BOOL TakeOverGdiObject(HGDIOBJ handle) {
    HandedOver& handedOver = GetHandedOver();
    {
        const std::lock_guard lock(handedOver.mutex);
        if (!handle || !ContainsHandle(handedOver.handles, handle)) return FALSE;
        EraseHandle(handedOver.handles, handle);
    }
    AttachGdiObject(*static_cast<GdiObject*>(handle));
    return TRUE;
}
