// TraceIsolines and TraceBands: the field's level lines and band regions as
// geometry. Every branch (which side of a level a node lies on, which pieces
// two triangles share, how rings turn at a node) is decided by exact
// comparisons of values with levels and of node indices, so the lines' and
// rings' structure does not depend on rounding; only the points where a level
// crosses an edge are rounded, each the same from both sides and in both
// routines.
#include "field/contours.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace {

using Triangle = std::array<std::int32_t, 3>;

constexpr std::int32_t kNone = -1;    // no triangle: across the outline
constexpr std::int32_t kLeftOut = -2; // every half-edge of a triangle left out

int NextCorner(int c) {
    return c == 2 ? 0 : c + 1;
}
int PrevCorner(int c) {
    return c == 0 ? 2 : c - 1;
}

bool Same(ContourPoint a, ContourPoint b) {
    return a.x == b.x && a.y == b.y;
}

// 2 * (the number of levels at or below v) + (1 when v equals one): a node
// lies above level i (at it or higher) when code >> 1 > i, exactly at it when
// code == 2 i + 3.
std::int32_t LevelCode(double v, std::span<const double> levels) {
    const auto at = std::upper_bound(levels.begin(), levels.end(), v) - levels.begin();
    return static_cast<std::int32_t>(2 * at + (at > 0 && levels[at - 1] == v));
}

void CheckSizes(std::size_t triangles, std::size_t levels) {
    // Half-edge ids 3 t + c fit 32 bits, and so do the codes.
    if (triangles > 0xFFFFFFFFu / 3)
        throw std::length_error("TraceIsolines/TraceBands: more than 1431655765 triangles");
    if (levels >= std::size_t{1} << 30)
        throw std::length_error("TraceIsolines/TraceBands: 2^30 levels or more");
}

// A node as the crossing points take it: position, value, and its index in
// the caller's mesh, which orders an edge's two ends.
struct EdgeEnd {
    GridPoint p;
    double v;
    std::int32_t index;
};

// The point where a level crosses the edge between a and b, whose values lie
// on its two sides (or one at it). It is interpolated from the end of lower
// index, so that the edge's two triangles, and both routines, get the same
// point; at a node whose value equals the level it is that node exactly
// (t = 0, or t = d / d = 1 and a.x + (b.x - a.x) = b.x, all exact).
ContourPoint CrossingPoint(EdgeEnd a, EdgeEnd b, double level) {
    if (a.index > b.index) std::swap(a, b);
    double t = (level - a.v) / (b.v - a.v);
    t = t > 0 ? (t < 1 ? t : 1) : 0; // NaN, from a difference beyond a double, to 0
    return {a.p.x + t * (double(b.p.x) - a.p.x), a.p.y + t * (double(b.p.y) - a.p.y)};
}

// Where level i cuts triangle tri, its corners classed as above (code >> 1 >
// i) or below: nothing when all three lie on one side; else the cut runs from
// a point on half-edge `in` to one on half-edge `out` with the corners above
// on its left. The lone corner k is the one alone on its side:
//
//        lone k below                   lone k above
//              k                              k
//      out x <----- x in              in x -----> x out
//     k+1 /___________\ k+2          k+1 /___________\ k+2
//
// in = half-edge k + 2 (from k + 2 to k) and out = half-edge k (from k to
// k + 1) when k is below, the reverse when it is above.
struct Cut {
    int in;
    int out;
    int lone;
    bool loneAbove;
};

bool CutTriangle(const Triangle& tri, std::span<const std::int32_t> code, int i, Cut& cut) {
    const int mask =
        ((code[tri[0]] >> 1) > i) | ((code[tri[1]] >> 1) > i) << 1 | ((code[tri[2]] >> 1) > i) << 2;
    if (mask == 0 || mask == 7) return false;
    cut.loneAbove = mask == 1 || mask == 2 || mask == 4;
    const int alone = cut.loneAbove ? mask : 7 - mask;
    cut.lone = alone == 1 ? 0 : alone == 2 ? 1 : 2;
    cut.in = cut.loneAbove ? cut.lone : PrevCorner(cut.lone);
    cut.out = cut.loneAbove ? PrevCorner(cut.lone) : cut.lone;
    return true;
}

// Triangles by level, each level's in increasing order: for level i those t
// whose range(t) = [lo, hi) holds i (lo >= hi for none).
struct Buckets {
    std::vector<std::size_t> start;
    std::vector<std::int32_t> items;

    std::span<const std::int32_t> Of(int i) const {
        return {items.data() + start[i], start[i + 1] - start[i]};
    }
};

template <typename RangeOf>
Buckets BucketTriangles(std::int32_t count, int levelCount, RangeOf range) {
    Buckets b;
    b.start.assign(levelCount + 1, 0);
    std::vector<std::int32_t> crossing;
    for (std::int32_t t = 0; t < count; ++t) {
        const auto [lo, hi] = range(t);
        if (lo >= hi) continue;
        crossing.push_back(t);
        for (int i = lo; i < hi; ++i) ++b.start[i + 1];
    }
    std::partial_sum(b.start.begin(), b.start.end(), b.start.begin());
    b.items.resize(b.start.back());
    std::vector<std::size_t> fill(b.start.begin(), b.start.end() - 1);
    for (const std::int32_t t : crossing) {
        const auto [lo, hi] = range(t);
        for (int i = lo; i < hi; ++i) b.items[fill[i]++] = t;
    }
    return b;
}

// Edges by their two node indices: an open-addressing table (linear probing,
// at most half full) of what enters by or runs along each of the edges one
// level crosses. Its size follows the level's triangles, not the mesh's.
struct EdgeTable {
    static constexpr std::uint64_t kEmpty = ~std::uint64_t{0};
    struct Slot {
        std::uint64_t key;
        std::int32_t t;     // the first to come, or kNone
        std::int32_t other; // a second one (a third, not in a mesh, is dropped), or kNone
    };
    std::vector<Slot> slots;
    int shift = 64; // 64 - log2(slots)

    static std::uint64_t Key(std::int32_t u, std::int32_t w) {
        const auto a = static_cast<std::uint32_t>(std::min(u, w));
        const auto b = static_cast<std::uint32_t>(std::max(u, w));
        return std::uint64_t{a} << 32 | b;
    }
    void Reset(std::size_t count) {
        const std::size_t size = std::bit_ceil(2 * count + 2);
        slots.assign(size, {kEmpty, kNone, kNone});
        shift = 64 - std::countr_zero(size);
    }
    // Fibonacci hashing: the top bits of the key times 2^64 / golden ratio.
    std::size_t Home(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> shift);
    }
    Slot* Find(std::uint64_t key) {
        for (std::size_t k = Home(key);; k = (k + 1) & (slots.size() - 1)) {
            if (slots[k].key == key) return &slots[k];
            if (slots[k].key == kEmpty) return nullptr;
        }
    }
    void Add(std::uint64_t key, std::int32_t t) {
        for (std::size_t k = Home(key);; k = (k + 1) & (slots.size() - 1)) {
            if (slots[k].key == kEmpty) {
                slots[k] = {key, t, kNone};
                return;
            }
            if (slots[k].key == key) {
                if (slots[k].other == kNone) slots[k].other = t;
                return;
            }
        }
    }
};

// One level's lines. The line through a triangle enters by its cut's `in`
// and leaves by its `out` into the triangle across, whose cut enters by the
// same edge; each edge holds one point of the level, so lines neither branch
// nor meet except where they pass a node at the level. Only the triangles the
// level crosses are looked at (by their place k in the level's list): the one
// across an edge is the one whose cut enters by it, and where none does the
// edge lies on the outline.
struct LineWalk {
    const FieldMesh& mesh;
    std::span<const std::int32_t> code; // by node
    int level = 0;
    double value = 0;
    std::span<const std::int32_t> crossed = {};
    std::vector<Cut> cuts = {};
    std::vector<std::pair<std::int32_t, int>> exits = {}; // [k]: triangle and half-edge
    std::vector<std::int32_t> next = {};                  // [k]: the place the line goes on to
    std::vector<std::uint8_t> entered = {}, walked = {};  // [k]
    EdgeTable table = {};
    std::vector<ContourPoint> points = {};

    const Triangle& Corners(std::int32_t t) const { return mesh.triangles[t]; }
    std::uint64_t Key(std::int32_t t, int c) const {
        return EdgeTable::Key(Corners(t)[c], Corners(t)[NextCorner(c)]);
    }
    bool AtLevel(std::int32_t n) const { return code[n] == 2 * level + 3; }
    // The edge (opposite its lone corner, below) along which the cut runs
    // when the two other corners are at the level; -1 when it does not.
    int AlongEdge(std::int32_t t, const Cut& cut) const {
        if (cut.loneAbove) return -1;
        const Triangle& tri = Corners(t);
        const int f = NextCorner(cut.lone);
        return AtLevel(tri[f]) && AtLevel(tri[NextCorner(f)]) ? f : -1;
    }

    // Where each line goes on. When a cut runs along an edge b c whose two
    // ends are at the level, and the cut of the triangle across runs along
    // it too (its third corner below as well), the two would draw b c twice,
    // one each way, though nothing above borders it. Then the line that came
    // into one triangle by its edge from c turns at c into the other
    // triangle's out (its edge to c), and the one that came into the other
    // triangle by its edge from b turns at b into the first one's out: each
    // passes one end of the edge, and the edge is not drawn.
    void Link(std::span<const std::int32_t> list) {
        const std::size_t count = list.size();
        crossed = list;
        cuts.resize(count);
        exits.resize(count);
        next.assign(count, kNone);
        entered.assign(count, 0);
        walked.assign(count, 0);
        std::size_t alongs = 0;
        for (std::size_t k = 0; k < count; ++k) {
            CutTriangle(Corners(list[k]), code, level, cuts[k]);
            exits[k] = {list[k], cuts[k].out};
            alongs += AlongEdge(list[k], cuts[k]) >= 0;
        }
        if (alongs > 0) {
            table.Reset(alongs);
            for (std::size_t k = 0; k < count; ++k)
                if (const int f = AlongEdge(list[k], cuts[k]); f >= 0)
                    table.Add(Key(list[k], f), static_cast<std::int32_t>(k));
            for (std::size_t k = 0; k < count; ++k)
                if (const int f = AlongEdge(list[k], cuts[k]); f >= 0) {
                    const EdgeTable::Slot* s = table.Find(Key(list[k], f));
                    const std::int32_t other = s->t == std::int32_t(k) ? s->other : s->t;
                    if (other != kNone) exits[k] = {list[other], cuts[other].out};
                }
        }
        table.Reset(count);
        for (std::size_t k = 0; k < count; ++k)
            table.Add(Key(list[k], cuts[k].in), static_cast<std::int32_t>(k));
        for (std::size_t k = 0; k < count; ++k) {
            const auto [t, c] = exits[k];
            const EdgeTable::Slot* s = table.Find(Key(t, c));
            if (!s) continue;
            // Not a mesh where the next cut enters by the edge the same way
            // round: the line ends there.
            const std::int32_t to = s->t;
            if (Corners(list[to])[cuts[to].in] != Corners(t)[NextCorner(c)]) continue;
            next[k] = to;
            entered[to] = 1;
        }
    }

    ContourPoint On(std::int32_t t, int c) const {
        const Triangle& tri = Corners(t);
        const std::int32_t u = tri[c], w = tri[NextCorner(c)];
        return CrossingPoint({mesh.nodes[u], mesh.values[u], u}, {mesh.nodes[w], mesh.values[w], w},
                             value);
    }
    void Push(ContourPoint p) {
        if (points.empty() || !Same(points.back(), p)) points.push_back(p);
    }

    // Follows the line from place start's in-edge; true when it comes back
    // there (a line that comes back elsewhere, not in a mesh, ends).
    bool Walk(std::int32_t start) {
        points.clear();
        Push(On(crossed[start], cuts[start].in));
        walked[start] = 1;
        for (std::int32_t k = start;;) {
            Push(On(exits[k].first, exits[k].second));
            k = next[k];
            if (k < 0) return false;
            if (walked[k]) return k == start;
            walked[k] = 1;
        }
    }
};

// The painted triangles as half-edges, with their nodes renumbered in the
// order the triangles first name them. Half-edge (t, c) runs from corner c of
// triangle t to corner c + 1, with t on its left; the triangle across it holds
// the reverse half-edge. A triangle that PaintField would not paint
// (clockwise, flat, or naming a node beyond nodes or values) is left out: its
// neighbours see the outline there.
//
// The renumbering is for speed alone: a mesh's triangles mostly come in runs
// of neighbours (half of TriangulateExactly's lie within 30 places of each
// other), and so then do the node numbers and everything kept by them, where
// the input's node indices may be in any order (a file's). The later passes
// read memory close to what they read last instead of a node anywhere.
struct Mesh {
    std::vector<Triangle> corners;    // [t]: node numbers; {0, 0, 0} when left out
    std::vector<std::int32_t> across; // [3 t + c]: the triangle across, kNone or kLeftOut
    std::vector<GridPoint> points;    // by number
    std::vector<double> values;       // by number
    std::vector<std::int32_t> index;  // by number: the node's index in the caller's mesh
    // code = 2 * (the number of levels at or below the value) + (1 when it
    // equals one): a node lies above level i (at it or higher) when
    // code >> 1 > i, exactly at it when code == 2 i + 3.
    std::vector<std::int32_t> code;

    std::int32_t Across(std::int32_t t, int c) const { return across[3 * std::size_t(t) + c]; }
    bool Painted(std::int32_t t) const { return across[3 * std::size_t(t)] != kLeftOut; }
    std::int32_t Node(std::int32_t t, int c) const { return corners[t][c]; }
    int CornerOf(std::int32_t t, std::int32_t node) const {
        const Triangle& tri = corners[t];
        return tri[0] == node ? 0 : tri[1] == node ? 1 : 2;
    }
    std::int32_t Count() const { return static_cast<std::int32_t>(corners.size()); }
};

Mesh BuildMesh(const FieldMesh& mesh, std::span<const double> levels) {
    CheckSizes(mesh.triangles.size(), levels.size());
    const auto count = static_cast<std::int32_t>(mesh.triangles.size());
    const std::size_t nodeCount = std::min(mesh.nodes.size(), mesh.values.size());
    Mesh m;
    m.corners.assign(count, Triangle{0, 0, 0});
    m.across.assign(3 * std::size_t(count), kNone);
    std::vector<std::int32_t> number(nodeCount, -1);
    const auto inRange = [&](std::int32_t n) { return n >= 0 && std::size_t(n) < nodeCount; };
    // The input's nodes are read in no order: ask for those kAhead
    // triangles on early, so that the reads overlap.
    constexpr std::int32_t kAhead = 16;
    for (std::int32_t t = 0; t < count; ++t) {
        if (t + kAhead < count)
            for (const std::int32_t n : mesh.triangles[t + kAhead])
                if (inRange(n)) {
                    __builtin_prefetch(&mesh.nodes[n]);
                    __builtin_prefetch(&mesh.values[n]);
                    __builtin_prefetch(&number[n]);
                }
        const Triangle& tri = mesh.triangles[t];
        if (!std::all_of(tri.begin(), tri.end(), inRange) ||
            OrientationSign(mesh.nodes[tri[0]], mesh.nodes[tri[1]], mesh.nodes[tri[2]]) <= 0) {
            std::fill_n(m.across.begin() + 3 * std::size_t(t), 3, kLeftOut);
            continue;
        }
        for (int c = 0; c < 3; ++c) {
            std::int32_t& k = number[tri[c]];
            if (k < 0) {
                k = static_cast<std::int32_t>(m.points.size());
                m.points.push_back(mesh.nodes[tri[c]]);
                m.values.push_back(mesh.values[tri[c]]);
                m.index.push_back(tri[c]);
            }
            m.corners[t][c] = k;
        }
    }
    m.code.resize(m.values.size());
    for (std::size_t k = 0; k < m.values.size(); ++k) m.code[k] = LevelCode(m.values[k], levels);
    // Each half-edge looks for its reverse among those waiting at the lower-
    // numbered node of its edge; unmatched, it waits there itself. A slot is
    // free again once its half-edge is paired, so at most one a waiting edge
    // is held (a million for 1M random nodes as TriangulateExactly orders
    // their triangles: a quarter of its neighbours lie far apart in its list).
    std::vector<std::int32_t> waiting(m.points.size(), -1); // by node: a chain of slots
    struct Slot {
        std::uint32_t key;  // 2 * the higher node + (1 when the half-edge runs down to it)
        std::uint32_t half; // 3 t + c
        std::int32_t next;
    };
    std::vector<Slot> slots;
    std::int32_t unused = -1;
    for (std::int32_t t = 0; t < count; ++t) {
        if (!m.Painted(t)) continue;
        const Triangle& tri = m.corners[t];
        for (int c = 0; c < 3; ++c) {
            const std::int32_t a = tri[c], b = tri[NextCorner(c)];
            const std::uint32_t key = 2 * std::uint32_t(std::max(a, b)) + (a > b);
            const std::uint32_t half = 3 * std::uint32_t(t) + std::uint32_t(c);
            std::int32_t* link = &waiting[std::min(a, b)];
            while (*link >= 0 && slots[*link].key != (key ^ 1)) link = &slots[*link].next;
            if (const std::int32_t s = *link; s >= 0) {
                m.across[half] = static_cast<std::int32_t>(slots[s].half / 3);
                m.across[slots[s].half] = t;
                *link = slots[s].next;
                slots[s].next = unused;
                unused = s;
                continue;
            }
            // A second half-edge the same way along an edge (not a mesh)
            // waits too; a reverse one pairs with the latest.
            std::int32_t s = unused;
            if (s >= 0) {
                unused = slots[s].next;
            } else {
                s = static_cast<std::int32_t>(slots.size());
                slots.emplace_back();
            }
            slots[s] = {key, half, waiting[std::min(a, b)]};
            waiting[std::min(a, b)] = s;
        }
    }
    return m;
}

// Band j (0..n for n levels) holds the values in [levels[j - 1], levels[j]),
// the last inner one (j = n - 1) closed, with -infinity and +infinity beyond
// the ends. Its boundary is made of three kinds of pieces, each with band j
// on its left:
// - kLower, kUpper: the cut of level j - 1 (band j above it) or of level j
//   (band j below it) through a triangle whose values lie on both sides of
//   that level, strictly;
// - kEdge + c: half-edge c of a triangle, where it is on the outline (the
//   stretch of it whose values lie in band j, or all of it when its ends
//   share one value and the triangle is in band j next to it), or where its
//   ends share one value and the triangles on its two sides lie in different
//   bands next to it. Every other stretch of an edge is shared by two pieces
//   of one band and cancels.
// Each piece ends where a cut meets an edge strictly inside it (where exactly
// one piece of the band goes on, found from the triangles there) or at a node
// (where the walk turns round the node).
constexpr int kLower = 0;
constexpr int kUpper = 1;
constexpr int kEdge = 2;

struct Piece {
    std::int32_t t;
    int kind;
    bool operator==(const Piece&) const = default;
};

// An end of a piece: node n, or (node kNone) the point where `level` crosses
// half-edge (t, corner) strictly inside it.
struct End {
    std::int32_t node;
    int corner;
    int level;
};

struct Loop {
    std::vector<ContourPoint> points;
    std::int32_t t; // the triangle of one of its pieces
    double area;    // signed, counter-clockwise positive
};

double SignedArea(std::span<const ContourPoint> ring) {
    // From the first point, so that the products stay small where the ring
    // lies far from the grid's origin.
    double twice = 0;
    const ContourPoint o = ring.front();
    for (std::size_t k = 1; k + 1 < ring.size(); ++k)
        twice +=
            (ring[k].x - o.x) * (ring[k + 1].y - o.y) - (ring[k + 1].x - o.x) * (ring[k].y - o.y);
    return twice / 2;
}

struct BandWalk {
    std::span<const double> levels;
    const Mesh& adj;
    const std::vector<std::int32_t>& code;
    const std::vector<double>& values;
    int n; // levels
    std::vector<std::int32_t> bandSeen;
    std::vector<std::uint8_t> kindsSeen; // [t]: bit kind for each piece of band bandSeen[t] walked
    std::vector<std::uint32_t> nodeRing, nodeAt;
    std::uint32_t ring = 0;
    std::vector<ContourPoint> points;
    std::vector<std::int32_t> keys, owners; // by point: its node (or kNone) and piece's triangle

    BandWalk(std::span<const double> l, const Mesh& a)
        : levels(l), adj(a), code(a.code), values(a.values), n(static_cast<int>(l.size())),
          bandSeen(a.Count(), -1), kindsSeen(a.Count(), 0), nodeRing(code.size(), 0),
          nodeAt(code.size(), 0) {}

    int AtOrBelow(std::int32_t v) const { return code[v] >> 1; }
    int Below(std::int32_t v) const { return (code[v] >> 1) - (code[v] & 1); }
    bool AtLevel(std::int32_t v, int i) const { return code[v] == 2 * i + 3; }
    // The band of a value (code), or of a triangle's values all equal to it:
    // AtOrBelow, but for the last level, which closes band n - 1.
    int BandAt(std::int32_t v) const { return AtOrBelow(v) - (code[v] == 2 * n + 1); }

    // The bands [lo, hi] in which triangle t has area: from that of the open
    // interval just above its smallest value to that just below its largest;
    // a triangle whose values are one level (lo > hi) lies in that level's
    // band.
    std::pair<int, int> Bands(std::int32_t t) const {
        const Triangle& tri = adj.corners[t];
        int lo = std::min({AtOrBelow(tri[0]), AtOrBelow(tri[1]), AtOrBelow(tri[2])});
        int hi = std::max({Below(tri[0]), Below(tri[1]), Below(tri[2])});
        if (lo > hi) lo = hi = BandAt(tri[0]);
        return {lo, hi};
    }
    // The band of t next to its edge c, whose ends share one value w: that
    // just above w, just below it, or w's own, as t's third value is larger,
    // smaller or w too.
    int BandBeside(std::int32_t t, int c) const {
        const std::int32_t u = adj.Node(t, c);
        const double w = values[u], third = values[adj.Node(t, PrevCorner(c))];
        return third > w ? AtOrBelow(u) : third < w ? Below(u) : BandAt(u);
    }
    bool EdgeHas(std::int32_t t, int c, int j) const {
        const std::int32_t u = adj.Node(t, c), w = adj.Node(t, NextCorner(c));
        const std::int32_t other = adj.Across(t, c);
        if (values[u] == values[w]) {
            if (BandBeside(t, c) != j) return false;
            return other < 0 || BandBeside(other, adj.CornerOf(other, w)) != j;
        }
        if (other >= 0) return false;
        return std::min(AtOrBelow(u), AtOrBelow(w)) <= j && j <= std::max(Below(u), Below(w));
    }
    bool Has(Piece p, int j) const {
        if (p.kind >= kEdge) return EdgeHas(p.t, p.kind - kEdge, j);
        const auto [lo, hi] = Bands(p.t);
        return p.kind == kLower ? lo < j && j <= hi : lo <= j && j < hi;
    }

    End OnEdge(std::int32_t t, int c, int i) const {
        const std::int32_t u = adj.Node(t, c), w = adj.Node(t, NextCorner(c));
        return {AtLevel(u, i) ? u : AtLevel(w, i) ? w : kNone, c, i};
    }
    void Ends(Piece p, int j, End& from, End& to) const {
        if (p.kind < kEdge) {
            const int i = p.kind == kLower ? j - 1 : j;
            Cut cut{};
            CutTriangle(adj.corners[p.t], code, i, cut);
            from = OnEdge(p.t, cut.in, i);
            to = OnEdge(p.t, cut.out, i);
            if (p.kind == kUpper) std::swap(from, to); // band j below the level
            return;
        }
        const int c = p.kind - kEdge;
        const std::int32_t u = adj.Node(p.t, c), w = adj.Node(p.t, NextCorner(c));
        from = {u, c, 0};
        to = {w, c, 0};
        const double vu = values[u], vw = values[w];
        if (vu == vw) return;
        // Levels lo..hi - 1 cross the edge strictly inside; band j's stretch
        // starts and ends at those of j - 1 and j, or at the edge's ends.
        const int lo = std::min(AtOrBelow(u), AtOrBelow(w)), hi = std::max(Below(u), Below(w));
        const End lower{kNone, c, j - 1}, upper{kNone, c, j};
        if (vu < vw) {
            if (j > lo) from = lower;
            if (j < hi) to = upper;
        } else {
            if (j < hi) from = upper;
            if (j > lo) to = lower;
        }
    }
    ContourPoint Point(End e, std::int32_t t) const {
        if (e.node >= 0) return {double(adj.points[e.node].x), double(adj.points[e.node].y)};
        const std::int32_t u = adj.Node(t, e.corner), w = adj.Node(t, NextCorner(e.corner));
        return CrossingPoint({adj.points[u], values[u], adj.index[u]},
                             {adj.points[w], values[w], adj.index[w]}, levels[e.level]);
    }

    // The piece of band j that goes on where p ends (at `to`); t = kNone
    // where none does (not a mesh).
    Piece Next(Piece p, End to, int j) const {
        if (to.node < 0) {
            // Inside an edge: a cut goes on into the cut across, or along the
            // outline; an outline stretch goes on along the cut that ends it.
            const int kind = to.level == j - 1 ? kLower : kUpper;
            if (p.kind >= kEdge) return {p.t, kind};
            const std::int32_t other = adj.Across(p.t, to.corner);
            return other >= 0 ? Piece{other, kind} : Piece{p.t, kEdge + to.corner};
        }
        return TurnAt(p, to.node, j);
    }

    // At node v, band j lies on the left of the piece p that ends there, so
    // clockwise from it; the walk turns clockwise round v, one triangle at a
    // time (across each one's edge out of v), to the first piece of band j
    // that starts at v: within a triangle its cut through v comes before its
    // edge out of v. So where band j touches itself at v, each of its sectors
    // there is walked on its own.
    Piece TurnAt(Piece p, std::int32_t v, int j) const {
        const int levelAtV = (code[v] & 1) ? AtOrBelow(v) - 1 : -1;
        const int cutKind = levelAtV == j - 1 ? kLower : levelAtV == j ? kUpper : -1;
        std::int32_t t = p.t;
        bool cutAhead = p.kind >= kEdge; // an edge into v: t's cut is still ahead
        for (std::int32_t turns = 0; turns <= adj.Count(); ++turns) {
            const int cv = adj.CornerOf(t, v);
            End from, to;
            if (cutAhead && cutKind >= 0 && Has({t, cutKind}, j)) {
                Ends({t, cutKind}, j, from, to);
                if (from.node == v) return {t, cutKind};
            }
            if (Has({t, kEdge + cv}, j)) {
                Ends({t, kEdge + cv}, j, from, to);
                if (from.node == v) return {t, kEdge + cv};
            }
            t = adj.Across(t, cv);
            if (t < 0) break;
            cutAhead = true;
        }
        return {kNone, 0};
    }

    bool Seen(Piece p, int j) const {
        return bandSeen[p.t] == j && ((kindsSeen[p.t] >> p.kind) & 1);
    }
    void Mark(Piece p, int j) {
        if (bandSeen[p.t] != j) {
            bandSeen[p.t] = j;
            kindsSeen[p.t] = 0;
        }
        kindsSeen[p.t] |= std::uint8_t(1u << p.kind);
    }

    static void Emit(std::span<const ContourPoint> ring, std::int32_t t, std::vector<Loop>& loops) {
        if (ring.size() < 3) return;
        const double area = SignedArea(ring);
        if (area != 0) loops.push_back({{ring.begin(), ring.end()}, t, area});
    }
    // Adds a piece's first point. A walk back at a node it passed in this
    // ring (band j touching itself there, where a hole meets its outer ring
    // or two holes meet) has gone round a ring of its own since: that is cut
    // off, so that no ring passes a point twice.
    void Append(ContourPoint p, std::int32_t node, std::int32_t owner, std::vector<Loop>& loops) {
        if (!points.empty() && Same(points.back(), p)) return;
        if (node >= 0) {
            const std::uint32_t at = nodeAt[node];
            if (nodeRing[node] == ring && at < points.size() && keys[at] == node) {
                Emit(std::span(points).subspan(at), owners[at], loops);
                points.resize(at + 1);
                keys.resize(at + 1);
                owners.resize(at + 1);
                owners[at] = owner;
                return;
            }
            nodeRing[node] = ring;
            nodeAt[node] = static_cast<std::uint32_t>(points.size());
        }
        points.push_back(p);
        keys.push_back(node);
        owners.push_back(owner);
    }

    void Walk(Piece start, int j, std::vector<Loop>& loops) {
        ++ring;
        points.clear();
        keys.clear();
        owners.clear();
        for (Piece p = start;;) {
            Mark(p, j);
            End from, to;
            Ends(p, j, from, to);
            Append(Point(from, p.t), from.node, p.t, loops);
            const Piece next = Next(p, to, j);
            if (next.t < 0 || next == start || Seen(next, j) || !Has(next, j)) break;
            p = next;
        }
        if (points.size() > 1 && Same(points.back(), points.front())) points.pop_back();
        if (!points.empty()) Emit(points, owners.front(), loops);
    }
};

struct Box {
    double left, bottom, right, top;
};

Box BoxOf(std::span<const ContourPoint> ring) {
    Box b{ring[0].x, ring[0].y, ring[0].x, ring[0].y};
    for (const ContourPoint p : ring) {
        b.left = std::min(b.left, p.x);
        b.bottom = std::min(b.bottom, p.y);
        b.right = std::max(b.right, p.x);
        b.top = std::max(b.top, p.y);
    }
    return b;
}

bool Holds(const Box& a, const Box& b) {
    return a.left <= b.left && a.bottom <= b.bottom && b.right <= a.right && b.top <= a.top;
}

// Which polygon a hole belongs to: the pieces of band j joined across every
// edge stretch they share, so that a hole and its outer ring, which bound one
// connected region of the band, find one root. Piece (t, j) of triangle t
// with bands [lo, hi] is base[t] + j; unsigned arithmetic wraps the base.
struct PieceSets {
    std::vector<std::uint32_t> base;
    std::vector<std::uint32_t> parent;

    std::uint32_t Find(std::uint32_t x) {
        while (parent[x] != x) x = parent[x] = parent[parent[x]];
        return x;
    }
    void Join(std::uint32_t a, std::uint32_t b) {
        a = Find(a);
        b = Find(b);
        if (a != b) parent[std::max(a, b)] = std::min(a, b);
    }
};

PieceSets JoinPieces(const BandWalk& walk, const std::vector<bool>& wanted) {
    const Mesh& adj = walk.adj;
    PieceSets sets;
    sets.base.assign(adj.Count(), 0);
    std::uint64_t total = 0;
    for (std::int32_t t = 0; t < adj.Count(); ++t) {
        if (!adj.Painted(t)) continue;
        const auto [lo, hi] = walk.Bands(t);
        sets.base[t] = static_cast<std::uint32_t>(total) - static_cast<std::uint32_t>(lo);
        total += hi - lo + 1;
    }
    if (total > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("TraceBands: more than 2^32 - 1 triangle pieces");
    sets.parent.resize(total);
    std::iota(sets.parent.begin(), sets.parent.end(), 0u);
    for (std::int32_t t = 0; t < adj.Count(); ++t) {
        if (!adj.Painted(t)) continue;
        for (int c = 0; c < 3; ++c) {
            const std::int32_t other = adj.Across(t, c);
            if (other < t) continue; // each shared edge once
            const std::int32_t u = adj.Node(t, c), w = adj.Node(t, NextCorner(c));
            if (walk.values[u] == walk.values[w]) {
                const int j = walk.BandBeside(t, c);
                if (wanted[j] && walk.BandBeside(other, adj.CornerOf(other, w)) == j)
                    sets.Join(sets.base[t] + j, sets.base[other] + j);
                continue;
            }
            const int lo = std::min(walk.AtOrBelow(u), walk.AtOrBelow(w));
            const int hi = std::max(walk.Below(u), walk.Below(w));
            for (int j = lo; j <= hi; ++j)
                if (wanted[j]) sets.Join(sets.base[t] + j, sets.base[other] + j);
        }
    }
    return sets;
}

} // namespace

std::vector<LevelIsolines> TraceIsolines(const FieldMesh& mesh, std::span<const double> levels) {
    std::vector<LevelIsolines> result;
    if (levels.empty()) return result;
    CheckSizes(mesh.triangles.size(), levels.size());
    const std::size_t nodeCount = std::min(mesh.nodes.size(), mesh.values.size());
    std::vector<std::int32_t> code(nodeCount);
    for (std::size_t n = 0; n < nodeCount; ++n) code[n] = LevelCode(mesh.values[n], levels);
    const auto inRange = [&](std::int32_t n) { return n >= 0 && std::size_t(n) < nodeCount; };
    // A triangle's line of level i exists when some corner lies below it and
    // some at it or above: for i in [smallest, largest) AtOrBelow. One that
    // PaintField would not paint (clockwise, flat, a node out of range) has
    // none, and its neighbours see the outline there. Only triangles that
    // some level crosses are tested for that.
    const auto count = static_cast<std::int32_t>(mesh.triangles.size());
    constexpr std::int32_t kAhead = 16; // [triangles] whose codes are asked for early
    const Buckets crossed = BucketTriangles(count, int(levels.size()), [&](std::int32_t t) {
        if (t + kAhead < count)
            for (const std::int32_t n : mesh.triangles[t + kAhead])
                if (inRange(n)) __builtin_prefetch(&code[n]);
        const Triangle& tri = mesh.triangles[t];
        if (!std::all_of(tri.begin(), tri.end(), inRange)) return std::pair{0, 0};
        const int a = code[tri[0]] >> 1, b = code[tri[1]] >> 1, c = code[tri[2]] >> 1;
        const int lo = std::min({a, b, c}), hi = std::max({a, b, c});
        if (lo < hi &&
            OrientationSign(mesh.nodes[tri[0]], mesh.nodes[tri[1]], mesh.nodes[tri[2]]) <= 0)
            return std::pair{0, 0};
        return std::pair{lo, hi};
    });
    LineWalk walk{mesh, code};
    for (int i = 0; i < int(levels.size()); ++i) {
        walk.level = i;
        walk.value = levels[i];
        walk.Link(crossed.Of(i));
        LevelIsolines& out = result.emplace_back(LevelIsolines{levels[i], {}});
        // A line that shrinks to a point (a peak or a ridge at the level) is
        // left out.
        const auto walkFrom = [&](std::int32_t k) {
            const bool closed = walk.Walk(k);
            if (closed && Same(walk.points.back(), walk.points.front())) walk.points.pop_back();
            if (walk.points.size() >= (closed ? 3u : 2u))
                out.lines.push_back({walk.points, closed});
        };
        // Open lines first, each from the triangle whose cut enters by the
        // outline; what is left are rings.
        const auto count = static_cast<std::int32_t>(walk.crossed.size());
        for (std::int32_t k = 0; k < count; ++k)
            if (!walk.entered[k] && !walk.walked[k]) walkFrom(k);
        for (std::int32_t k = 0; k < count; ++k)
            if (!walk.walked[k]) walkFrom(k);
    }
    return result;
}

std::vector<FieldBand> TraceBands(const FieldMesh& mesh, std::span<const double> levels) {
    std::vector<FieldBand> result;
    if (levels.size() < 2) return result;
    const Mesh adj = BuildMesh(mesh, levels);
    BandWalk walk(levels, adj);
    const int n = walk.n;
    const Buckets cuts = BucketTriangles(adj.Count(), n, [&](std::int32_t t) {
        return adj.Painted(t) ? walk.Bands(t) : std::pair{0, 0};
    });
    // The triangles with an edge piece of some band: on the outline, or
    // along an edge of one value between different bands.
    std::vector<std::int32_t> edged;
    for (std::int32_t t = 0; t < adj.Count(); ++t) {
        if (!adj.Painted(t)) continue;
        const auto [lo, hi] = walk.Bands(t);
        bool any = false;
        for (int c = 0; c < 3 && !any; ++c) {
            if (adj.Across(t, c) >= 0 &&
                adj.values[adj.Node(t, c)] != adj.values[adj.Node(t, NextCorner(c))])
                continue;
            for (int j = lo; j <= hi && !any; ++j) any = walk.EdgeHas(t, c, j);
        }
        if (any) edged.push_back(t);
    }
    std::vector<std::vector<Loop>> loops(n + 1);
    for (int j = 0; j <= n; ++j) {
        if (j > 0)
            for (const std::int32_t t : cuts.Of(j - 1))
                if (!walk.Seen({t, kLower}, j)) walk.Walk({t, kLower}, j, loops[j]);
        if (j < n)
            for (const std::int32_t t : cuts.Of(j))
                if (!walk.Seen({t, kUpper}, j)) walk.Walk({t, kUpper}, j, loops[j]);
        for (const std::int32_t t : edged)
            for (int c = 0; c < 3; ++c) {
                const Piece p{t, kEdge + c};
                if (walk.Has(p, j) && !walk.Seen(p, j)) walk.Walk(p, j, loops[j]);
            }
    }
    // Counter-clockwise rings are outer rings, clockwise ones holes. A hole's
    // outer ring holds it, and so does that ring's box its box: where one
    // outer ring of the band alone has such a box, that is the hole's. Where
    // boxes leave it open (rings nested, or too many to compare), the pieces
    // tell which region, and so which outer ring, the hole bounds.
    constexpr std::size_t kMostBoxTests = std::size_t{1} << 22;
    constexpr std::size_t kUnknown = std::numeric_limits<std::size_t>::max();
    std::vector<std::vector<std::size_t>> owner(n + 1); // [j][hole]: a loop of j, or kUnknown
    std::vector<bool> wanted(n + 1, false);
    bool any = false;
    for (int j = 0; j <= n; ++j) {
        std::vector<std::size_t> outers;
        std::vector<Box> boxes;
        std::size_t holes = 0;
        for (std::size_t k = 0; k < loops[j].size(); ++k) {
            if (loops[j][k].area < 0) {
                ++holes;
                continue;
            }
            outers.push_back(k);
            boxes.push_back(BoxOf(loops[j][k].points));
        }
        const bool compare = outers.size() * holes <= kMostBoxTests;
        for (const Loop& l : loops[j]) {
            if (l.area > 0) continue;
            std::size_t found = kUnknown;
            if (outers.size() == 1) {
                found = outers[0];
            } else if (compare) {
                const Box box = BoxOf(l.points);
                int holding = 0;
                for (std::size_t o = 0; o < outers.size(); ++o)
                    if (Holds(boxes[o], box)) {
                        found = outers[o];
                        ++holding;
                    }
                if (holding != 1) found = kUnknown;
            }
            owner[j].push_back(found);
            wanted[j] = wanted[j] || found == kUnknown;
        }
        any = any || wanted[j];
    }
    PieceSets sets;
    if (any) sets = JoinPieces(walk, wanted);
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    for (int j = 0; j <= n; ++j) {
        FieldBand band{j > 0 ? levels[j - 1] : -kInfinity, j < n ? levels[j] : kInfinity, {}};
        std::vector<std::size_t> polygonOf(loops[j].size(), kUnknown);
        std::vector<std::pair<std::uint32_t, std::size_t>> roots; // an outer ring's region, polygon
        for (std::size_t k = 0; k < loops[j].size(); ++k) {
            if (loops[j][k].area < 0) continue;
            polygonOf[k] = band.polygons.size();
            if (wanted[j]) roots.push_back({sets.Find(sets.base[loops[j][k].t] + j), polygonOf[k]});
            band.polygons.push_back({std::move(loops[j][k].points), {}});
        }
        std::sort(roots.begin(), roots.end());
        std::size_t hole = 0;
        for (Loop& l : loops[j]) {
            if (l.area > 0) continue;
            std::size_t polygon = kUnknown;
            if (const std::size_t o = owner[j][hole++]; o != kUnknown) {
                polygon = polygonOf[o];
            } else if (wanted[j]) {
                const std::uint32_t root = sets.Find(sets.base[l.t] + j);
                const auto it =
                    std::lower_bound(roots.begin(), roots.end(), std::pair{root, std::size_t{0}});
                if (it != roots.end() && it->first == root) polygon = it->second;
            }
            // A hole with no outer ring round it can only come of points
            // rounded together: it encloses no area worth a ring.
            if (polygon != kUnknown) band.polygons[polygon].holes.push_back(std::move(l.points));
        }
        if (!band.polygons.empty()) result.push_back(std::move(band));
    }
    return result;
}
