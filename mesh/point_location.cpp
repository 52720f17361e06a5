// LocatePoint: a straight walk through the triangles from a start node, and
// along the hull in both directions once the walk leaves it.
#include "mesh/point_location.h"

#include <cstdlib>

namespace {

struct Query {
    ArrayView<const float> nodeX;
    ArrayView<const float> nodeY;
    const Triangulation& mesh;
    float px;
    float py;
};

// P left of m -> n, points on the line counting as left.
bool IsLeft(const Query& q, std::int32_t m, std::int32_t n) {
    return IsLeftOf(q.nodeX[m], q.nodeY[m], q.nodeX[n], q.nodeY[n], q.px, q.py);
}

std::int32_t Successor(const Query& q, std::int32_t m) {
    return q.mesh.adjNode[q.mesh.adjNext[q.mesh.adjLast[m]]];
}

std::int32_t Predecessor(const Query& q, std::int32_t m) {
    return -q.mesh.adjNode[q.mesh.adjLast[m]];
}

// Where the next hull edge n -> ahead is not seen, n ends the visible chain
// when P projects onto the chain's side of n on the line to behind, or the
// hull angle at n is at most 90 degrees. With whole-pixel coordinates one of
// the two always holds there; the test guards against rounding.
bool EndsChain(const Query& q, std::int32_t n, std::int32_t behind, std::int32_t ahead) {
    const double xn = q.nodeX[n], yn = q.nodeY[n];
    const double bx = q.nodeX[behind] - xn, by = q.nodeY[behind] - yn;
    const double ax = q.nodeX[ahead] - xn, ay = q.nodeY[ahead] - yn;
    return bx * (q.px - xn) + by * (q.py - yn) >= 0 || ax * bx + ay * by >= 0;
}

// Walks the hull from n, away from behind, counterclockwise or clockwise, to
// the node where the visible chain ends.
std::int32_t FindChainEnd(const Query& q, std::int32_t n, std::int32_t behind,
                          bool counterclockwise) {
    for (;;) {
        const std::int32_t ahead = counterclockwise ? Successor(q, n) : Predecessor(q, n);
        const bool seen = counterclockwise ? !IsLeft(q, n, ahead) : !IsLeft(q, ahead, n);
        if (!seen && EndsChain(q, n, behind, ahead)) return n;
        behind = n;
        n = ahead;
    }
}

// P is strictly right of the hull edge w -> u.
PointLocation LocateVisibleChain(const Query& q, std::int32_t w, std::int32_t u) {
    return {FindChainEnd(q, u, w, true), FindChainEnd(q, w, u, false), 0};
}

// P lies on the line of every edge at o: the first neighbour m, from o's last
// one on, with P strictly beyond m as seen from o; 0 when there is none.
std::int32_t FindNodeBeyond(const Query& q, std::int32_t o) {
    const std::int32_t last = q.mesh.adjLast[o];
    std::int32_t s = last;
    do {
        const std::int32_t m = std::abs(q.mesh.adjNode[s]);
        if (!IsLeft(q, m, o)) return m;
        s = q.mesh.adjNext[s];
    } while (s != last);
    return 0;
}

// The triangle (a, b, o) is counterclockwise and the segment from o to P
// crosses its edge a-b.
// lp is the slot of a in the list of b. When the walk keeps b, the new a is
// the neighbour that follows the old one there, so only a step that
// replaces b has to search a list.
PointLocation WalkTowards(const Query& q, std::int32_t o, std::int32_t a, std::int32_t b) {
    const Triangulation& mesh = q.mesh;
    std::int32_t c = o;
    std::int32_t lp = FindNeighbourSlot(mesh.adjLast[b], a, mesh.adjNode, mesh.adjNext);
    for (;;) {
        if (IsLeft(q, a, b) && IsLeft(q, b, c) && IsLeft(q, c, a)) return {a, b, c};
        if (mesh.adjNode[lp] < 0) return LocateVisibleChain(q, a, b);
        const std::int32_t next = mesh.adjNext[lp];
        const std::int32_t d = std::abs(mesh.adjNode[next]);
        if (IsLeft(q, o, d)) {
            c = a, a = d;
            lp = next;
        } else {
            c = b, b = d;
            lp = FindNeighbourSlot(mesh.adjLast[b], a, mesh.adjNode, mesh.adjNext);
        }
    }
}

} // namespace

PointLocation LocatePoint(std::int32_t startNode, float px, float py, ArrayView<const float> nodeX,
                          ArrayView<const float> nodeY, const Triangulation& mesh) {
    const Query q{nodeX, nodeY, mesh, px, py};
    std::int32_t o = startNode < 1 ? 1 : startNode;
    for (;;) {
        const std::int32_t last = mesh.adjLast[o];
        const std::int32_t firstSlot = mesh.adjNext[last];
        const std::int32_t fo = mesh.adjNode[firstSlot];
        const std::int32_t lo = std::abs(mesh.adjNode[last]);
        std::int32_t slot = firstSlot;
        if (mesh.adjNode[last] < 0) {
            if (!IsLeft(q, o, fo)) return LocateVisibleChain(q, o, fo);
            if (!IsLeft(q, lo, o)) return LocateVisibleChain(q, lo, o);
        } else {
            while (slot != last && !IsLeft(q, o, mesh.adjNode[slot])) slot = mesh.adjNext[slot];
            if (slot == last) return WalkTowards(q, o, lo, fo);
        }
        // The wedge: the first neighbour b after a with P strictly right of o -> b.
        for (; slot != last; slot = mesh.adjNext[slot]) {
            const std::int32_t b = std::abs(mesh.adjNode[mesh.adjNext[slot]]);
            if (!IsLeft(q, o, b)) return WalkTowards(q, o, mesh.adjNode[slot], b);
        }
        if (!IsLeft(q, o, fo)) return WalkTowards(q, o, lo, fo);
        if (px == nodeX[o] && py == nodeY[o]) {
            o = lo;
            continue;
        }
        o = FindNodeBeyond(q, o);
        if (o == 0) return {0, 0, 0};
    }
}
