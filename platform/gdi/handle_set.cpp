// The handle set's probing, growth and erasure.
#include "platform/gdi/handle_set.h"

#include <cstdint>

namespace {

constexpr std::size_t kFirstCapacity = 64;

// Records are allocated at least 16-byte aligned: the low bits carry nothing.
std::size_t HomeSlot(const void* handle, std::size_t mask) {
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(handle) >> 4);
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15u) >> 32) & mask;
}

// The slot holding handle, or the empty slot where its probe ends.
std::size_t ProbeSlot(const HandleSet& set, const void* handle) {
    const std::size_t mask = set.slots.size() - 1;
    std::size_t slot = HomeSlot(handle, mask);
    while (set.slots[slot] != nullptr && set.slots[slot] != handle) slot = (slot + 1) & mask;
    return slot;
}

void Regrow(HandleSet& set, std::size_t capacity) {
    std::vector<const void*> old(capacity, nullptr);
    old.swap(set.slots);
    for (const void* handle : old)
        if (handle != nullptr) set.slots[ProbeSlot(set, handle)] = handle;
}

} // namespace

bool ContainsHandle(const HandleSet& set, const void* handle) {
    return !set.slots.empty() && set.slots[ProbeSlot(set, handle)] == handle;
}

void InsertHandle(HandleSet& set, const void* handle) {
    if (set.slots.empty())
        Regrow(set, kFirstCapacity);
    else if (2 * (set.count + 1) > set.slots.size())
        Regrow(set, 2 * set.slots.size());
    set.slots[ProbeSlot(set, handle)] = handle;
    ++set.count;
}

void EraseHandle(HandleSet& set, const void* handle) {
    if (!ContainsHandle(set, handle)) return;
    const std::size_t mask = set.slots.size() - 1;
    std::size_t hole = ProbeSlot(set, handle);
    set.slots[hole] = nullptr;
    --set.count;
    // An entry further on moves into the hole unless its home lies cyclically
    // in (hole, slot], where a probe from its home still reaches it.
    for (std::size_t slot = (hole + 1) & mask; set.slots[slot] != nullptr;
         slot = (slot + 1) & mask) {
        const std::size_t home = HomeSlot(set.slots[slot], mask);
        const bool reachable =
            hole <= slot ? hole < home && home <= slot : hole < home || home <= slot;
        if (reachable) continue;
        set.slots[hole] = set.slots[slot];
        set.slots[slot] = nullptr;
        hole = slot;
    }
}
