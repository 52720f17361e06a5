// SwapDiagonal.
#include "mesh/diagonal_swap.h"

namespace {

// Takes the slot that follows the one of before out of a's list; returns it.
std::int32_t UnlinkNeighbourAfter(std::int32_t a, std::int32_t before, Triangulation& mesh) {
    const std::int32_t beforeSlot =
        FindNeighbourSlot(mesh.adjLast[a], before, mesh.adjNode, mesh.adjNext);
    const std::int32_t taken = mesh.adjNext[beforeSlot];
    mesh.adjNext[beforeSlot] = mesh.adjNext[taken];
    if (taken == mesh.adjLast[a]) mesh.adjLast[a] = beforeSlot;
    return taken;
}

// Links slot, now holding b, into a's list right after the slot of before.
void RelinkNeighbourAfter(std::int32_t a, std::int32_t before, std::int32_t b, std::int32_t slot,
                          Triangulation& mesh) {
    const std::int32_t beforeSlot =
        FindNeighbourSlot(mesh.adjLast[a], before, mesh.adjNode, mesh.adjNext);
    mesh.adjNode[slot] = b;
    mesh.adjNext[slot] = mesh.adjNext[beforeSlot];
    mesh.adjNext[beforeSlot] = slot;
}

} // namespace

std::int32_t SwapDiagonal(std::int32_t in1, std::int32_t in2, std::int32_t io1, std::int32_t io2,
                          Triangulation& mesh) {
    const std::int32_t in2AtIn1 = UnlinkNeighbourAfter(io1, in2, mesh);
    RelinkNeighbourAfter(in1, io1, in2, in2AtIn1, mesh);
    const std::int32_t in1AtIn2 = UnlinkNeighbourAfter(io2, in1, mesh);
    RelinkNeighbourAfter(in2, io2, in1, in1AtIn2, mesh);
    return in1AtIn2;
}
