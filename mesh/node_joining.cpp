// InsertInsideTriangle and InsertOutsideHull.
#include "mesh/node_joining.h"

namespace {

void InsertAfterNeighbour(std::int32_t k, std::int32_t node, std::int32_t nb, Triangulation& m) {
    InsertNeighbourAfter(k, FindNeighbourSlot(m.adjLast[node], nb, m.adjNode, m.adjNext), m.adjNode,
                         m.adjNext, m.adjFree);
}

// Appends a slot holding entry to the list being built from first; the list
// is closed into a cycle by its last entry.
std::int32_t AppendSlot(std::int32_t entry, std::int32_t first, Triangulation& m) {
    const std::int32_t s = m.adjFree++;
    m.adjNode[s] = entry;
    m.adjNext[s] = first;
    if (s != first) m.adjNext[s - 1] = s;
    return s;
}

} // namespace

void InsertInsideTriangle(std::int32_t k, std::int32_t i1, std::int32_t i2, std::int32_t i3,
                          Triangulation& mesh) {
    InsertAfterNeighbour(k, i1, i2, mesh);
    InsertAfterNeighbour(k, i2, i3, mesh);
    InsertAfterNeighbour(k, i3, i1, mesh);
    const std::int32_t first = mesh.adjFree;
    AppendSlot(i1, first, mesh);
    AppendSlot(i2, first, mesh);
    mesh.adjLast[k] = AppendSlot(i3, first, mesh);
}

void InsertOutsideHull(std::int32_t k, std::int32_t i1, std::int32_t i2, Triangulation& mesh) {
    // k becomes i1's last neighbour, its new hull predecessor.
    const std::int32_t formerLast = mesh.adjLast[i1];
    InsertNeighbourAfter(-k, formerLast, mesh.adjNode, mesh.adjNext, mesh.adjFree);
    mesh.adjLast[i1] = mesh.adjNext[formerLast];
    mesh.adjNode[formerLast] = -mesh.adjNode[formerLast];
    // Clockwise along the visible chain: k becomes each node's first neighbour
    // (its hull successor), and every node but i2 leaves the hull.
    for (std::int32_t next = mesh.adjNode[formerLast];;) {
        InsertNeighbourAfter(k, mesh.adjLast[next], mesh.adjNode, mesh.adjNext, mesh.adjFree);
        if (next == i2) break;
        const std::int32_t lp = mesh.adjLast[next];
        mesh.adjNode[lp] = -mesh.adjNode[lp];
        next = mesh.adjNode[lp];
    }
    // k's list, counterclockwise around k: i1, the chain clockwise, -i2 last.
    // Nodes between i1 and i2 now hold their former predecessor as a positive
    // last entry.
    const std::int32_t first = mesh.adjFree;
    AppendSlot(i1, first, mesh);
    std::int32_t next = mesh.adjNode[formerLast];
    for (; next != i2; next = mesh.adjNode[mesh.adjLast[next]]) AppendSlot(next, first, mesh);
    mesh.adjLast[k] = AppendSlot(-i2, first, mesh);
}
