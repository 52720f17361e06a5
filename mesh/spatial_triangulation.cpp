// SortNodesAlongHilbertCurve and TriangulateNodesInSpatialOrder.
#include "mesh/spatial_triangulation.h"

#include "mesh/delaunay.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

constexpr std::uint32_t kGridSide = 1u << 16;

// Marks an order entry whose adjLast entry has reached its node's index.
constexpr std::uint64_t kMoved = std::uint64_t{1} << 63;

// The place of grid cell (x, y) on the Hilbert curve through the whole grid:
// each level picks the quadrant and turns the rest of the cell into that
// quadrant's orientation.
std::uint32_t HilbertPlace(std::uint32_t x, std::uint32_t y) {
    std::uint32_t place = 0;
    for (std::uint32_t s = kGridSide / 2; s > 0; s /= 2) {
        const std::uint32_t rx = (x & s) != 0, ry = (y & s) != 0;
        place += s * s * ((3 * rx) ^ ry);
        if (ry == 0) {
            if (rx == 1) x = kGridSide - 1 - x, y = kGridSide - 1 - y;
            std::swap(x, y);
        }
    }
    return place;
}

// Renames the nodes of the structure built under places in the order back to
// their own indices: every entry, then adjLast, permuted in place along its
// cycles. The places on the curve are no longer needed: the order's top bit
// then marks the places done.
void RenameToNodeIndices(std::int32_t nodeCount, ArrayView<std::uint64_t> order,
                         Triangulation& mesh) {
    for (std::int32_t s = 1; s < mesh.adjFree; ++s) {
        const std::int32_t e = mesh.adjNode[s], node = NodeOfOrderEntry(order[std::abs(e)]);
        mesh.adjNode[s] = e < 0 ? -node : node;
    }
    for (std::int32_t place = 1; place <= nodeCount; ++place)
        order[place] = static_cast<std::uint32_t>(NodeOfOrderEntry(order[place]));
    for (std::int32_t start = 1; start <= nodeCount; ++start) {
        if (order[start] & kMoved) continue;
        // adjLast[place] moves to adjLast[node of place]; the entry there moves on.
        std::int32_t place = start, carried = mesh.adjLast[start];
        do {
            order[place] |= kMoved;
            const std::int32_t node = NodeOfOrderEntry(order[place]);
            std::swap(carried, mesh.adjLast[node]);
            place = node;
        } while (place != start);
    }
}

} // namespace

void SortNodesAlongHilbertCurve(std::int32_t nodeCount, ArrayView<const float> nodeX,
                                ArrayView<const float> nodeY, ArrayView<std::uint64_t> order) {
    if (nodeCount < 1) return;
    float minX = nodeX[1], maxX = minX, minY = nodeY[1], maxY = minY;
    for (std::int32_t k = 2; k <= nodeCount; ++k) {
        minX = std::min(minX, nodeX[k]), maxX = std::max(maxX, nodeX[k]);
        minY = std::min(minY, nodeY[k]), maxY = std::max(maxY, nodeY[k]);
    }
    // One scale for both axes keeps the curve's cells square.
    const double extent =
        std::max(static_cast<double>(maxX) - minX, static_cast<double>(maxY) - minY);
    const double scale = extent > 0 ? (kGridSide - 1) / extent : 0;
    const auto cell = [scale](float v, float low) {
        return static_cast<std::uint32_t>((static_cast<double>(v) - low) * scale);
    };
    for (std::int32_t k = 1; k <= nodeCount; ++k) {
        const std::uint64_t place = HilbertPlace(cell(nodeX[k], minX), cell(nodeY[k], minY));
        order[k] = place << 32 | static_cast<std::uint32_t>(k);
    }
    std::sort(order.Data(), order.Data() + nodeCount);
}

void TriangulateNodesInSpatialOrder(std::int32_t nodeCount, ArrayView<const float> nodeX,
                                    ArrayView<const float> nodeY, SpatialScratch scratch,
                                    Triangulation& mesh, float& swapTolerance,
                                    std::int32_t& status) {
    if (nodeCount < 3) {
        status = -1;
        return;
    }
    SortNodesAlongHilbertCurve(nodeCount, nodeX, nodeY, scratch.order);
    for (std::int32_t place = 1; place <= nodeCount; ++place) {
        const std::int32_t node = NodeOfOrderEntry(scratch.order[place]);
        scratch.orderedX[place] = nodeX[node];
        scratch.orderedY[place] = nodeY[node];
    }
    // Under places, index order is the curve's order. TriangulateNodes sets
    // adjFree when it builds the first triangle.
    const std::int32_t callerAdjFree = mesh.adjFree;
    mesh.adjFree = 0;
    TriangulateNodes(nodeCount, scratch.orderedX, scratch.orderedY, mesh, swapTolerance, status);
    if (status > 0) status = NodeOfOrderEntry(scratch.order[status]);
    if (mesh.adjFree == 0)
        mesh.adjFree = callerAdjFree;
    else
        RenameToNodeIndices(nodeCount, scratch.order, mesh);
}
