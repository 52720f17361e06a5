// The orientation test and the two list primitives of the triangulation.
#include "mesh/triangulation.h"

// Decides which side of a directed line a point lies on, points on the line counting as left, and
// searches and grows circular neighbour lists entered through their last slot.
bool IsLeftOf(float x1, float y1, float x2, float y2, float x0, float y0) {
    const double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
    return dx * (static_cast<double>(y0) - y1) >= (static_cast<double>(x0) - x1) * dy;
}

std::int32_t FindNeighbourSlot(std::int32_t lastSlot, std::int32_t nb,
                               ArrayView<const std::int32_t> adjNode,
                               ArrayView<const std::int32_t> adjNext) {
    for (std::int32_t s = adjNext[lastSlot]; s != lastSlot; s = adjNext[s])
        if (adjNode[s] == nb) return s;
    // Ambiguous by itself: the caller must compare adjNode[lastSlot], as LinkSide does, to tell a
    // match from a miss.
    return lastSlot;
}

void InsertNeighbourAfter(std::int32_t k, std::int32_t slot, ArrayView<std::int32_t> adjNode,
                          ArrayView<std::int32_t> adjNext, std::int32_t& adjFree) {
    const std::int32_t s = adjFree++;
    adjNode[s] = k;
    // Copy the successor before relinking slot; in reverse order s would point to itself and cut
    // off the rest of the ring.
    adjNext[s] = adjNext[slot];
    adjNext[slot] = s;
}
