// The tallies of live and created GDI objects, each thread's its own.
#include "platform/gdi/object_counts.h"

namespace {
thread_local GdiObjectCounts liveCounts{};
thread_local GdiObjectCounts createdCounts{};
} // namespace

GdiObjectCounts CountLiveGdiObjects() {
    return liveCounts;
}

GdiObjectCounts CountCreatedGdiObjects() {
    return createdCounts;
}

void CountGdiObjectCreation(int GdiObjectCounts::*kind) {
    ++(liveCounts.*kind);
    ++(createdCounts.*kind);
}

void CountGdiObjectArrival(int GdiObjectCounts::*kind) {
    ++(liveCounts.*kind);
}

void CountGdiObjectDeletion(int GdiObjectCounts::*kind) {
    --(liveCounts.*kind);
}
