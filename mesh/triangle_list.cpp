// ListTriangles. Each interior edge is seen from both of its triangles; the
// neighbour entries on both sides are written when the later row is created.
#include "mesh/triangle_list.h"

#include <cstdlib>

namespace {

// The first of rows 1..t-1 whose smallest corner is a: from firstRow when
// the caller gave one, else by bisection, the rows being in increasing order
// of their smallest corner.
std::int32_t FindFirstRow(std::int32_t t, std::int32_t a, ArrayView<const TriangleRow> table,
                          ArrayView<const std::int32_t> firstRow) {
    if (firstRow.Capacity() > 0) return firstRow[a];
    std::int32_t m = 1;
    for (std::int32_t end = t; m < end;) {
        const std::int32_t mid = m + (end - m) / 2;
        if (table[mid][1] < a)
            m = mid + 1;
        else
            end = mid;
    }
    return m;
}

// Settles column 3 + side of row t for its side (p, q). False when q is not
// in the list of p.
bool LinkSide(std::int32_t t, std::int32_t side, std::int32_t p, std::int32_t q,
              const Triangulation& mesh, ArrayView<TriangleRow> table,
              ArrayView<const std::int32_t> firstRow) {
    const std::int32_t last = mesh.adjLast[p];
    const std::int32_t slot = FindNeighbourSlot(last, q, mesh.adjNode, mesh.adjNext);
    if (slot == last && mesh.adjNode[last] != q) {
        if (mesh.adjNode[last] != -q) return false;
        table[t][3 + side] = 0; // hull edge
        return true;
    }
    const std::int32_t r = std::abs(mesh.adjNode[mesh.adjNext[slot]]);
    // The triangle (p, q, r) beyond the side, rotated to its smallest corner;
    // j is the position r takes.
    std::int32_t corners[3] = {p, q, r}, j = 3;
    if (q < p && q < r)
        corners[0] = q, corners[1] = r, corners[2] = p, j = 2;
    else if (r < p && r < q)
        corners[0] = r, corners[1] = p, corners[2] = q, j = 1;
    if (corners[0] > table[t][1]) return true; // its row comes later
    // The rows of corners[0] are one per neighbour.
    std::int32_t m = FindFirstRow(t, corners[0], table, firstRow);
    for (; m < t && table[m][1] == corners[0]; ++m) {
        if (table[m][2] == corners[1] && table[m][3] == corners[2]) {
            table[m][3 + j] = t;
            table[t][3 + side] = m;
            return true;
        }
    }
    return true; // same smallest corner, later in its list
}

} // namespace

namespace {

void ListTrianglesWithIndex(std::int32_t nodeCount, const Triangulation& mesh,
                            std::int32_t& triangleCount, ArrayView<TriangleRow> table,
                            ArrayView<std::int32_t> firstRow, std::int32_t& status) {
    triangleCount = 0;
    if (nodeCount < 3) {
        status = 1;
        return;
    }
    std::int32_t t = 0;
    for (std::int32_t a = 1; a <= nodeCount - 2; ++a) {
        if (firstRow.Capacity() > 0) firstRow[a] = t + 1;
        const std::int32_t last = mesh.adjLast[a];
        std::int32_t s = last;
        do {
            s = mesh.adjNext[s];
            // A negative b marks the pair of last and first neighbour of a
            // hull node, which spans the outside.
            const std::int32_t b = mesh.adjNode[s];
            const std::int32_t c = std::abs(mesh.adjNode[mesh.adjNext[s]]);
            if (b < a || c < a) continue;
            ++t;
            table[t][1] = a;
            table[t][2] = b;
            table[t][3] = c;
            if (!LinkSide(t, 1, c, b, mesh, table, firstRow) ||
                !LinkSide(t, 2, a, c, mesh, table, firstRow) ||
                !LinkSide(t, 3, b, a, mesh, table, firstRow)) {
                status = 2;
                return;
            }
        } while (s != last);
    }
    status = 0;
    triangleCount = t;
}

} // namespace

void ListTriangles(std::int32_t nodeCount, const Triangulation& mesh, std::int32_t& triangleCount,
                   ArrayView<TriangleRow> table, std::int32_t& status) {
    ListTrianglesWithIndex(nodeCount, mesh, triangleCount, table, {}, status);
}

void ListTriangles(std::int32_t nodeCount, const Triangulation& mesh, std::int32_t& triangleCount,
                   ArrayView<TriangleRow> table, ArrayView<std::int32_t> firstRow,
                   std::int32_t& status) {
    ListTrianglesWithIndex(nodeCount, mesh, triangleCount, table, firstRow, status);
}
