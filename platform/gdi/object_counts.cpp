// The tallies of live and created GDI objects.
#include "platform/gdi/object_counts.h"

namespace {
GdiObjectCounts liveCounts{};
GdiObjectCounts createdCounts{};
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

void CountGdiObjectDeletion(int GdiObjectCounts::*kind) {
    --(liveCounts.*kind);
}
