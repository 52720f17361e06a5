// SortNodesForInsertion and TriangulateNodesInSpatialOrder.
#include "mesh/spatial_triangulation.h"

#include "mesh/delaunay.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <utility>

namespace {

constexpr std::uint32_t kGridSide = 1u << 14;

// The first round holds at least this many nodes on average.
constexpr std::int32_t kFirstRound = 64;
constexpr std::uint32_t kMaxRounds = 16;

// One level of the Hilbert curve: by the orientation of the cell so far
// (bit 0: mirrored, bit 1: transposed) and the quadrant (x bit, y bit), the
// quadrant's place (bits 0-1) and the orientation inside it (bits 2-3). The
// lower quadrants turn: the right one is mirrored, both are transposed.
constexpr std::array<std::uint8_t, 16> kHilbertSteps = [] {
    std::array<std::uint8_t, 16> steps{};
    for (std::uint32_t orientation = 0; orientation < 4; ++orientation) {
        for (std::uint32_t quadrant = 0; quadrant < 4; ++quadrant) {
            const std::uint32_t bx = quadrant >> 1, by = quadrant & 1;
            const std::uint32_t mirrored = orientation & 1, transposed = orientation >> 1;
            const std::uint32_t rx = (transposed ? by : bx) ^ mirrored;
            const std::uint32_t ry = (transposed ? bx : by) ^ mirrored;
            const std::uint32_t inside = ry == 0 ? orientation ^ (rx | 2) : orientation;
            steps[orientation * 4 + quadrant] =
                static_cast<std::uint8_t>(((3 * rx) ^ ry) | inside << 2);
        }
    }
    return steps;
}();

// The place of grid cell (x, y) on the Hilbert curve through the whole grid,
// a level at a time from the top.
std::uint32_t HilbertPlace(std::uint32_t x, std::uint32_t y) {
    std::uint32_t place = 0, orientation = 0;
    for (int level = std::countr_zero(kGridSide) - 1; level >= 0; --level) {
        const std::uint32_t quadrant = (x >> level & 1) << 1 | (y >> level & 1);
        const std::uint32_t step = kHilbertSteps[orientation * 4 + quadrant];
        place = place << 2 | (step & 3);
        orientation = step >> 2;
    }
    return place;
}

// Renames the nodes of the structure built under places in the order back to
// their own indices: every entry, then adjLast, through spare (nodeCount
// entries), where the moves go out independently of each other.
void RenameToNodeIndices(std::int32_t nodeCount, ArrayView<const std::uint64_t> order,
                         ArrayView<std::int32_t> spare, Triangulation& mesh) {
    for (std::int32_t s = 1; s < mesh.adjFree; ++s) {
        const std::int32_t e = mesh.adjNode[s], node = NodeOfOrderEntry(order[std::abs(e)]);
        mesh.adjNode[s] = e < 0 ? -node : node;
    }
    for (std::int32_t place = 1; place <= nodeCount; ++place)
        spare[NodeOfOrderEntry(order[place])] = mesh.adjLast[place];
    for (std::int32_t k = 1; k <= nodeCount; ++k) mesh.adjLast[k] = spare[k];
}

// Sorts entries 1..count by their upper 32 bits, keeping the order of equal
// ones: four passes over a byte each, from the lowest, between order and
// buffer, so the result ends in order.
void SortByUpperHalf(std::int32_t count, ArrayView<std::uint64_t> order,
                     ArrayView<std::uint64_t> buffer) {
    std::uint64_t* from = order.Data();
    std::uint64_t* to = buffer.Data();
    for (int shift = 32; shift < 64; shift += 8) {
        std::int32_t start[257] = {};
        for (std::int32_t i = 0; i < count; ++i) ++start[(from[i] >> shift & 0xff) + 1];
        for (int b = 1; b <= 256; ++b) start[b] += start[b - 1];
        for (std::int32_t i = 0; i < count; ++i) to[start[from[i] >> shift & 0xff]++] = from[i];
        std::swap(from, to);
    }
}

// A node's round: from a hash of its index, the last round takes three
// quarters of the nodes, the one before three quarters of the rest, and so
// on; the first round takes what is left.
std::uint32_t RoundOfNode(std::int32_t k, std::uint32_t rounds) {
    std::uint32_t h = static_cast<std::uint32_t>(k) * 0x9e3779b1u;
    h ^= h >> 15, h *= 0x85ebca77u, h ^= h >> 13, h *= 0xc2b2ae3du, h ^= h >> 16;
    // Pairs of trailing zero bits: each pair 1 in 4 nodes.
    const std::uint32_t zeroPairs = static_cast<std::uint32_t>(std::countr_zero(h)) / 2;
    return rounds - 1 - std::min(zeroPairs, rounds - 1);
}

// Writes the rows that ListTriangles writes for the structure under the
// nodes' own indices, node after node in the order, where the lists read lie
// close together in memory. First each node's row count, then by index each
// node's first row (both in rowOfNode); then each row with its corners, and
// in place of its neighbours the slots whose triangles they are, while
// rowOfSlot takes the row at each of the three slots of its triangle (0 at
// the slot of a hull node's last neighbour, which spans the outside); last
// the slots become rows.
void ListTrianglesUnderPlaces(std::int32_t nodeCount, ArrayView<const std::uint64_t> order,
                              const Triangulation& mesh, ArrayView<std::int32_t> rowOfNode,
                              ArrayView<std::int32_t> rowOfSlot, std::int32_t& triangleCount,
                              ArrayView<TriangleRow> table) {
    const auto node = [order](std::int32_t place) { return NodeOfOrderEntry(order[place]); };
    // Calls visit(slot, b, c) for each slot of a's list from the first, with
    // its entry b and the next entry c (as places, b negative at the slot
    // that spans the outside), and whether a is the smallest of the three
    // nodes.
    const auto forEachSlot = [&](std::int32_t a, auto visit) {
        const std::int32_t self = node(a), last = mesh.adjLast[a];
        std::int32_t s = last;
        do {
            s = mesh.adjNext[s];
            const std::int32_t b = mesh.adjNode[s], c = std::abs(mesh.adjNode[mesh.adjNext[s]]);
            visit(s, b, c, b > 0 && node(b) > self && node(c) > self);
        } while (s != last);
    };
    for (std::int32_t a = 1; a <= nodeCount; ++a) {
        std::int32_t rows = 0;
        forEachSlot(
            a, [&](std::int32_t, std::int32_t, std::int32_t, bool smallest) { rows += smallest; });
        rowOfNode[node(a)] = rows;
    }
    std::int32_t next = 1;
    for (std::int32_t k = 1; k <= nodeCount; ++k) next += std::exchange(rowOfNode[k], next);
    triangleCount = next - 1;
    const auto slotOf = [&mesh](std::int32_t p, std::int32_t q) {
        return FindNeighbourSlot(mesh.adjLast[p], q, mesh.adjNode, mesh.adjNext);
    };
    for (std::int32_t a = 1; a <= nodeCount; ++a) {
        const std::int32_t self = node(a);
        std::int32_t t = rowOfNode[self], before = mesh.adjLast[a];
        forEachSlot(a, [&](std::int32_t s, std::int32_t b, std::int32_t c, bool smallest) {
            if (b < 0) rowOfSlot[s] = 0;
            if (smallest) {
                // The triangle (a, b, c) is (b, c, a) in b's list and (c, a, b) in c's.
                const std::int32_t atC = slotOf(c, a);
                rowOfSlot[s] = rowOfSlot[slotOf(b, c)] = rowOfSlot[atC] = t;
                TriangleRow& row = table[t++];
                row[1] = self, row[2] = node(b), row[3] = node(c);
                row[4] = mesh.adjNext[atC];
                row[5] = mesh.adjNext[s];
                row[6] = before;
            }
            before = s;
        });
    }
    for (std::int32_t t = 1; t <= triangleCount; ++t)
        for (std::int32_t column = 4; column <= 6; ++column)
            table[t][column] = rowOfSlot[table[t][column]];
}

} // namespace

void SortNodesForInsertion(std::int32_t nodeCount, ArrayView<const float> nodeX,
                           ArrayView<const float> nodeY, ArrayView<std::uint64_t> order,
                           ArrayView<std::uint64_t> buffer) {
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
    std::uint32_t rounds = 1;
    for (std::int64_t first = nodeCount / 4; first >= kFirstRound && rounds < kMaxRounds;
         first /= 4)
        ++rounds;
    for (std::int32_t k = 1; k <= nodeCount; ++k) {
        const std::uint32_t round = RoundOfNode(k, rounds);
        std::uint64_t place = HilbertPlace(cell(nodeX[k], minX), cell(nodeY[k], minY));
        // Odd rounds run the curve backwards, from where the round before ended.
        if (round % 2 != 0) place = kGridSide * kGridSide - 1 - place;
        order[k] = (std::uint64_t{round} << 28 | place) << 32 | static_cast<std::uint32_t>(k);
    }
    SortByUpperHalf(nodeCount, order, buffer);
}

void TriangulateNodesInSpatialOrder(std::int32_t nodeCount, ArrayView<const float> nodeX,
                                    ArrayView<const float> nodeY, SpatialScratch scratch,
                                    Triangulation& mesh, float& swapTolerance,
                                    std::int32_t& triangleCount, ArrayView<TriangleRow> table,
                                    std::int32_t& status) {
    triangleCount = 0;
    if (nodeCount < 3) {
        status = -1;
        return;
    }
    SortNodesForInsertion(nodeCount, nodeX, nodeY, scratch.order, scratch.sortBuffer);
    for (std::int32_t place = 1; place <= nodeCount; ++place) {
        const std::int32_t node = NodeOfOrderEntry(scratch.order[place]);
        scratch.orderedX[place] = nodeX[node];
        scratch.orderedY[place] = nodeY[node];
    }
    // Under places, index order is the insertion order. TriangulateNodes sets
    // adjFree when it builds the first triangle.
    const std::int32_t callerAdjFree = mesh.adjFree;
    mesh.adjFree = 0;
    TriangulateNodes(nodeCount, scratch.orderedX, scratch.orderedY, mesh, swapTolerance, status);
    if (status > 0) status = NodeOfOrderEntry(scratch.order[status]);
    if (mesh.adjFree == 0) {
        mesh.adjFree = callerAdjFree;
        return;
    }
    if (status == 0)
        ListTrianglesUnderPlaces(nodeCount, scratch.order, mesh, scratch.rowOfNode,
                                 scratch.rowOfSlot, triangleCount, table);
    RenameToNodeIndices(nodeCount, scratch.order, scratch.rowOfNode, mesh);
}
