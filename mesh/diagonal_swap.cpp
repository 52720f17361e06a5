// ShouldSwapDiagonal and SwapDiagonal. For whole-pixel coordinates every
// intermediate value of the test is an exact double.
#include "mesh/diagonal_swap.h"

bool ShouldSwapDiagonal(std::int32_t in1, std::int32_t in2, std::int32_t io1, std::int32_t io2,
                        ArrayView<const float> nodeX, ArrayView<const float> nodeY,
                        float swapTolerance) {
    const double x1 = nodeX[io1], y1 = nodeY[io1], x2 = nodeX[io2], y2 = nodeY[io2];
    const double xa = nodeX[in1], ya = nodeY[in1], xb = nodeX[in2], yb = nodeY[in2];
    // Cosines and sines of the angles at in1 and in2 facing the diagonal, both
    // scaled by the lengths of the angle's sides.
    const double c1 = (x1 - xa) * (x2 - xa) + (y1 - ya) * (y2 - ya);
    const double c2 = (x1 - xb) * (x2 - xb) + (y1 - yb) * (y2 - yb);
    if (c1 >= 0 && c2 >= 0) return false;
    if (c1 < 0 && c2 < 0) return true;
    const double s1 = (x1 - xa) * (y2 - ya) - (x2 - xa) * (y1 - ya);
    const double s2 = (x2 - xb) * (y1 - yb) - (x1 - xb) * (y2 - yb);
    return s1 * c2 + c1 * s2 < -static_cast<double>(swapTolerance);
}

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
