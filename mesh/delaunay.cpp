// TriangulateNodes, its first triangle, and the insertion of one node with
// its swap loop.
#include "mesh/delaunay.h"

#include "mesh/diagonal_swap.h"
#include "mesh/node_joining.h"
#include "mesh/point_location.h"

#include <cstdlib>
#include <initializer_list>

namespace {

// Twenty times the unit roundoff of single precision, 2^-24. Each step is
// stored as a float before it is compared (volatile), so a wider register
// cannot carry the loop past the float epsilon.
float ComputeSwapTolerance() {
    volatile float eps = 1, t;
    do {
        eps = static_cast<float>(eps * 0.5);
        t = static_cast<float>(1.0 + eps);
    } while (t > 1);
    return static_cast<float>(20.0 * eps);
}

// Restores the Delaunay property around the new node k by testing the edge
// opposite k in each of its triangles, first neighbour on; a swapped edge is
// replaced by the two edges it exposes, which are tested next.
void SwapAroundNode(std::int32_t k, ArrayView<const float> nodeX, ArrayView<const float> nodeY,
                    Triangulation& mesh, float swapTolerance) {
    const std::int32_t lpf = mesh.adjNext[mesh.adjLast[k]];
    std::int32_t io2 = mesh.adjNode[lpf];
    std::int32_t lpo1 = mesh.adjNext[lpf];
    std::int32_t io1 = std::abs(mesh.adjNode[lpo1]);
    for (;;) {
        const std::int32_t lp =
            FindNeighbourSlot(mesh.adjLast[io1], io2, mesh.adjNode, mesh.adjNext);
        if (mesh.adjNode[lp] >= 0) { // io2-io1 is not a hull edge
            const std::int32_t in1 = std::abs(mesh.adjNode[mesh.adjNext[lp]]);
            if (ShouldSwapDiagonal(in1, k, io1, io2, nodeX, nodeY, swapTolerance)) {
                lpo1 = SwapDiagonal(in1, k, io1, io2, mesh);
                io1 = in1;
                continue;
            }
        }
        if (lpo1 == lpf || mesh.adjNode[lpo1] < 0) return;
        io2 = io1;
        lpo1 = mesh.adjNext[lpo1];
        io1 = std::abs(mesh.adjNode[lpo1]);
    }
}

} // namespace

void StartTriangulation(std::int32_t a, std::int32_t b, std::int32_t c,
                        ArrayView<const float> nodeX, ArrayView<const float> nodeY,
                        Triangulation& mesh) {
    // c strictly right of a -> b: the counterclockwise order is a, c, b.
    const bool reversed = !IsLeftOf(nodeX[a], nodeY[a], nodeX[b], nodeY[b], nodeX[c], nodeY[c]);
    const std::int32_t corners[3] = {a, b, c};
    for (std::int32_t i = 0; i < 3; ++i) {
        const std::int32_t after = corners[(i + 1) % 3], before = corners[(i + 2) % 3];
        const std::int32_t s = 2 * i + 1;
        mesh.adjNode[s] = reversed ? before : after;
        mesh.adjNode[s + 1] = -(reversed ? after : before);
        mesh.adjNext[s] = s + 1;
        mesh.adjNext[s + 1] = s;
        mesh.adjLast[corners[i]] = s + 1;
    }
    mesh.adjFree = 7;
}

std::int32_t FindThirdStartNode(std::int32_t nodeCount, ArrayView<const float> nodeX,
                                ArrayView<const float> nodeY) {
    const auto isLeftOf = [&](std::int32_t a, std::int32_t b, std::int32_t p) {
        return IsLeftOf(nodeX[a], nodeY[a], nodeX[b], nodeY[b], nodeX[p], nodeY[p]);
    };
    for (std::int32_t m = 3; m <= nodeCount; ++m)
        if (!isLeftOf(1, 2, m) || !isLeftOf(2, 1, m)) return m;
    return 0;
}

void JoinNode(std::int32_t k, float x, float y, std::int32_t startNode, ArrayView<float> nodeX,
              ArrayView<float> nodeY, Triangulation& mesh, float swapTolerance,
              std::int32_t& status) {
    const PointLocation at = LocatePoint(startNode, x, y, nodeX, nodeY, mesh);
    if (at.i1 == 0) {
        status = -2;
        return;
    }
    // Only a triangle's corners can coincide with the point: a point outside
    // the hull cannot.
    if (at.i3 != 0) {
        for (const std::int32_t i : {at.i1, at.i2, at.i3}) {
            if (x == nodeX[i] && y == nodeY[i]) {
                status = i;
                return;
            }
        }
    }
    status = 0;
    nodeX[k] = x;
    nodeY[k] = y;
    if (at.i3 == 0)
        InsertOutsideHull(k, at.i1, at.i2, mesh);
    else
        InsertInsideTriangle(k, at.i1, at.i2, at.i3, mesh);
    SwapAroundNode(k, nodeX, nodeY, mesh, swapTolerance);
}

void InsertNode(float x, float y, std::int32_t startNode, std::int32_t& nodeCount,
                ArrayView<float> nodeX, ArrayView<float> nodeY, Triangulation& mesh,
                float swapTolerance, std::int32_t& status) {
    if (nodeCount < 3 || startNode < 1 || startNode > nodeCount) {
        status = -1;
        return;
    }
    JoinNode(nodeCount + 1, x, y, startNode, nodeX, nodeY, mesh, swapTolerance, status);
    if (status == 0) ++nodeCount;
}

void TriangulateNodes(std::int32_t nodeCount, ArrayView<float> nodeX, ArrayView<float> nodeY,
                      Triangulation& mesh, float& swapTolerance, std::int32_t& status) {
    if (nodeCount < 3) {
        status = -1;
        return;
    }
    swapTolerance = ComputeSwapTolerance();
    // Node 2 on node 1 spans no line: it is the first duplicate, not a
    // collinear set.
    if (nodeX[2] == nodeX[1] && nodeY[2] == nodeY[1]) {
        status = 1;
        return;
    }
    const std::int32_t third = FindThirdStartNode(nodeCount, nodeX, nodeY);
    if (third == 0) {
        status = -2;
        return;
    }
    StartTriangulation(1, 2, third, nodeX, nodeY, mesh);
    // The nodes that were skipped lie on the line 1-2 and follow the third
    // start node; each search starts at the node inserted just before, where
    // the walk is short when consecutive nodes lie close together.
    status = 0;
    std::int32_t previous = third;
    for (std::int32_t k = 3; k <= nodeCount && status == 0; ++k) {
        if (k == third) continue;
        JoinNode(k, nodeX[k], nodeY[k], previous, nodeX, nodeY, mesh, swapTolerance, status);
        previous = k;
    }
}
