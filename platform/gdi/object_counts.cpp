// The tallies of live and created GDI objects.
#include "platform/gdi/object_counts.h"

#include <atomic>
#include <deque>
#include <mutex>

namespace {

// Each thread tallies what it creates and deletes in a record of its own, so
// that drawing threads share no counter; a reader sums the records. An
// object deleted by another thread than its creator leaves one record a
// live object short and the other one over: the sums stay right. A record
// has a cache line of its own, which no other thread's tallies write to.
struct alignas(64) ThreadCounts {
    GdiObjectCounts live{};
    GdiObjectCounts created{};
};

struct CountTable {
    std::mutex mutex; // guards the growth of records, which summing must not meet
    std::deque<ThreadCounts> records;
};

CountTable& GetCountTable() {
    static CountTable table;
    return table;
}

ThreadCounts& GetOwnCounts() {
    thread_local ThreadCounts* own = [] {
        CountTable& table = GetCountTable();
        const std::lock_guard lock(table.mutex);
        return &table.records.emplace_back();
    }();
    return *own;
}

// Only the owner writes a record; atomic access lets others read it meanwhile.
void Add(int& tally, int change) {
    std::atomic_ref<int>(tally).fetch_add(change, std::memory_order_relaxed);
}

GdiObjectCounts Sum(GdiObjectCounts ThreadCounts::*which) {
    constexpr int GdiObjectCounts::*kKinds[] = {&GdiObjectCounts::dcs, &GdiObjectCounts::bitmaps,
                                                &GdiObjectCounts::pens, &GdiObjectCounts::brushes,
                                                &GdiObjectCounts::regions};
    GdiObjectCounts sum{};
    CountTable& table = GetCountTable();
    const std::lock_guard lock(table.mutex);
    for (ThreadCounts& record : table.records)
        for (int GdiObjectCounts::*kind : kKinds)
            sum.*kind += std::atomic_ref<int>((record.*which).*kind).load(std::memory_order_relaxed);
    return sum;
}

} // namespace

GdiObjectCounts CountLiveGdiObjects() {
    return Sum(&ThreadCounts::live);
}

GdiObjectCounts CountCreatedGdiObjects() {
    return Sum(&ThreadCounts::created);
}

void CountGdiObjectCreation(int GdiObjectCounts::*kind) {
    ThreadCounts& own = GetOwnCounts();
    Add(own.live.*kind, 1);
    Add(own.created.*kind, 1);
}

void CountGdiObjectDeletion(int GdiObjectCounts::*kind) {
    Add(GetOwnCounts().live.*kind, -1);
}
