// FitGridFrame, SnapToGrid, the exact predicates and TriangulateExactly:
// Bowyer-Watson insertion around a ghost vertex, in a biased randomized
// order along a Hilbert curve, decided by exact signs alone.
#include "mesh/exact_triangulation.h"

#include "common/cancel.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <memory>
#include <utility>

namespace {

// (b - a) x (c - a): differences up to 2^30, products up to 2^60, their
// difference up to 2^61, exact in 64 bits.
inline int Orientation(GridPoint a, GridPoint b, GridPoint c) {
    const std::int64_t det =
        std::int64_t{b.x - a.x} * (c.y - a.y) - std::int64_t{b.y - a.y} * (c.x - a.x);
    return (det > 0) - (det < 0);
}

// The in-circle determinant over the differences to d in 128 bits: lifts up
// to 2^61, cross products up to 2^61, each term up to 2^122, the sum below
// 2^124.
[[gnu::noinline]] int ExactInCircle(GridPoint a, GridPoint b, GridPoint c, GridPoint d) {
    const std::int64_t adx = a.x - d.x, ady = a.y - d.y;
    const std::int64_t bdx = b.x - d.x, bdy = b.y - d.y;
    const std::int64_t cdx = c.x - d.x, cdy = c.y - d.y;
    const __int128 det = static_cast<__int128>(adx * adx + ady * ady) * (bdx * cdy - cdx * bdy) +
                         static_cast<__int128>(bdx * bdx + bdy * bdy) * (cdx * ady - adx * cdy) +
                         static_cast<__int128>(cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady);
    return (det > 0) - (det < 0);
}

// Shewchuk's first error bound of the in-circle determinant in double:
// |computed - exact| <= kInCircleBound * permanent, where the permanent is
// the same sum over absolute values. His bound lets the six differences be
// rounded; ours are exact (integers up to 2^30), so it holds with room.
constexpr double kEpsilon = 0x1p-53;
constexpr double kInCircleBound = (10 + 96 * kEpsilon) * kEpsilon;

inline int InCircle(GridPoint a, GridPoint b, GridPoint c, GridPoint d) {
    const double adx = a.x - d.x, ady = a.y - d.y;
    const double bdx = b.x - d.x, bdy = b.y - d.y;
    const double cdx = c.x - d.x, cdy = c.y - d.y;
    const double bdxcdy = bdx * cdy, cdxbdy = cdx * bdy, alift = adx * adx + ady * ady;
    const double cdxady = cdx * ady, adxcdy = adx * cdy, blift = bdx * bdx + bdy * bdy;
    const double adxbdy = adx * bdy, bdxady = bdx * ady, clift = cdx * cdx + cdy * cdy;
    const double det =
        alift * (bdxcdy - cdxbdy) + blift * (cdxady - adxcdy) + clift * (adxbdy - bdxady);
    const double permanent = (std::abs(bdxcdy) + std::abs(cdxbdy)) * alift +
                             (std::abs(cdxady) + std::abs(adxcdy)) * blift +
                             (std::abs(adxbdy) + std::abs(bdxady)) * clift;
    const double bound = kInCircleBound * permanent;
    if (det > bound) return 1;
    if (-det > bound) return -1;
    return ExactInCircle(a, b, c, d);
}

// q on the line through s and u: whether it lies strictly between them.
inline bool StrictlyBetween(GridPoint s, GridPoint u, GridPoint q) {
    const std::int64_t ux = u.x - s.x, uy = u.y - s.y, qx = q.x - s.x, qy = q.y - s.y;
    const std::int64_t along = ux * qx + uy * qy;
    return along > 0 && along < ux * ux + uy * uy;
}

inline bool SamePlace(GridPoint a, GridPoint b) {
    return a.x == b.x && a.y == b.y;
}

// ---- The insertion order ----

// The first round holds at least this many nodes on average.
constexpr std::int64_t kFirstRound = 64;
constexpr std::uint32_t kMaxRounds = 16;
// The curve's cells: the grid's top 14 bits on each axis, 28 bits of place.
constexpr int kCellShift = std::countr_zero(static_cast<std::uint32_t>(kGridSpan)) - 14;
constexpr std::uint32_t kLastCell = (1u << 14) - 1;

// One level of the Hilbert curve in a cell seen through its orientation s
// (bit 0: x and y swapped, bit 1: both mirrored; these commute, so they
// compose by xor): the quadrant's place 0..3 along the curve
// (0, 0) -> (0, 1) -> (1, 1) -> (1, 0), and s updated to the quadrant's own
// orientation (the first quadrant swapped, the last swapped and mirrored).
constexpr std::uint32_t HilbertLevel(std::uint32_t& s, std::uint32_t bx, std::uint32_t by) {
    if (s & 1) std::swap(bx, by);
    if (s & 2) bx ^= 1, by ^= 1;
    const std::uint32_t place = bx ? 3 - by : by;
    s ^= place == 0 ? 1 : place == 3 ? 3 : 0;
    return place;
}

// Four levels at once: entry (s << 8 | x nibble << 4 | y nibble) holds the
// eight bits of place and, above them, the orientation after them.
constexpr std::array<std::uint16_t, 1024> kHilbertNibbles = [] {
    std::array<std::uint16_t, 1024> table{};
    for (std::uint32_t entry = 0; entry < 1024; ++entry) {
        std::uint32_t s = entry >> 8, place = 0;
        for (int bit = 3; bit >= 0; --bit)
            place = place << 2 | HilbertLevel(s, entry >> (4 + bit) & 1, entry >> bit & 1);
        table[entry] = static_cast<std::uint16_t>(s << 8 | place);
    }
    return table;
}();

// The place of cell (x, y) (below 2^14 each) on the curve through 2^16 by
// 2^16 cells, whose lower-left quarter of a quarter is the curve through
// 2^14 by 2^14 (two levels in the first quadrant undo their swaps).
constexpr std::uint32_t HilbertPlace(std::uint32_t x, std::uint32_t y) {
    std::uint32_t s = 0, place = 0;
    for (int shift = 12; shift >= 0; shift -= 4) {
        const std::uint32_t step =
            kHilbertNibbles[s << 8 | (x >> shift & 15) << 4 | (y >> shift & 15)];
        place = place << 8 | (step & 255);
        s = step >> 8;
    }
    return place;
}

// Consecutive places are neighbouring cells, checked over a 16 by 16 corner.
static_assert([] {
    std::array<std::uint32_t, 256> cellAt{};
    for (std::uint32_t x = 0; x < 16; ++x)
        for (std::uint32_t y = 0; y < 16; ++y) cellAt[HilbertPlace(x, y)] = x << 4 | y;
    for (std::uint32_t k = 1; k < 256; ++k) {
        const std::uint32_t a = cellAt[k - 1], b = cellAt[k];
        const std::uint32_t dx = (a >> 4) > (b >> 4) ? (a >> 4) - (b >> 4) : (b >> 4) - (a >> 4);
        const std::uint32_t dy = (a & 15) > (b & 15) ? (a & 15) - (b & 15) : (b & 15) - (a & 15);
        if (dx + dy != 1) return false;
    }
    return true;
}());

// A node's round from a hash of its index: the last round takes three
// quarters of the nodes, the one before three quarters of the rest, and so
// on; the first round takes what is left.
inline std::uint32_t RoundOfNode(std::uint32_t k, std::uint32_t rounds) {
    std::uint32_t h = k * 0x9e3779b1u;
    h ^= h >> 15, h *= 0x85ebca77u, h ^= h >> 13, h *= 0xc2b2ae3du, h ^= h >> 16;
    // Pairs of trailing zero bits: each pair 1 in 4 nodes.
    const std::uint32_t zeroPairs = static_cast<std::uint32_t>(std::countr_zero(h)) / 2;
    return rounds - 1 - std::min(zeroPairs, rounds - 1);
}

// The nodes' indices in insertion order: each key holds the round (bits
// 60-63), the place on the curve (32-59, counted backwards in odd rounds, so
// that a round starts where the one before ended) and the index (0-31), and
// a stable radix sort over the upper half, three digits of 11 bits, keeps
// nodes of one round and cell in index order.
std::unique_ptr<std::uint32_t[]> SortForInsertion(std::span<const GridPoint> nodes) {
    const std::size_t n = nodes.size();
    std::uint32_t rounds = 1;
    for (std::int64_t first = static_cast<std::int64_t>(n / 4);
         first >= kFirstRound && rounds < kMaxRounds; first /= 4)
        ++rounds;
    auto keys = std::make_unique_for_overwrite<std::uint64_t[]>(n);
    auto spare = std::make_unique_for_overwrite<std::uint64_t[]>(n);
    for (std::size_t k = 0; k < n; ++k) {
        const std::uint32_t round = RoundOfNode(static_cast<std::uint32_t>(k), rounds);
        const std::uint32_t cx =
            std::min(static_cast<std::uint32_t>(nodes[k].x) >> kCellShift, kLastCell);
        const std::uint32_t cy =
            std::min(static_cast<std::uint32_t>(nodes[k].y) >> kCellShift, kLastCell);
        std::uint32_t place = HilbertPlace(cx, cy);
        if (round % 2 != 0) place = (1u << 28) - 1 - place;
        keys[k] = (std::uint64_t{round} << 28 | place) << 32 | k;
    }
    constexpr int kDigitBits = 11, kDigits = 3;
    constexpr std::size_t kBuckets = std::size_t{1} << kDigitBits;
    auto start = std::make_unique<std::size_t[]>(kDigits * kBuckets);
    for (std::size_t k = 0; k < n; ++k)
        for (int d = 0; d < kDigits; ++d)
            ++start[d * kBuckets + (keys[k] >> (32 + kDigitBits * d) & (kBuckets - 1))];
    std::uint64_t* from = keys.get();
    std::uint64_t* to = spare.get();
    for (int d = 0; d < kDigits; ++d) {
        std::size_t* bucket = &start[d * kBuckets];
        for (std::size_t b = 0, sum = 0; b < kBuckets; ++b) sum += std::exchange(bucket[b], sum);
        const int shift = 32 + kDigitBits * d;
        for (std::size_t k = 0; k < n; ++k)
            to[bucket[from[k] >> shift & (kBuckets - 1)]++] = from[k];
        std::swap(from, to);
    }
    auto order = std::make_unique_for_overwrite<std::uint32_t[]>(n);
    for (std::size_t k = 0; k < n; ++k) order[k] = static_cast<std::uint32_t>(from[k]);
    return order;
}

// ---- The triangulation ----

// Triangle t has the half-edges 3t, 3t + 1 and 3t + 2, each from its corner
// to the next corner, counter-clockwise; opposite[e] is the same edge run
// backwards in the neighbouring triangle. Vertices are places in the
// insertion order. Past each hull side lies a ghost triangle whose third
// corner is the ghost vertex, so every half-edge has an opposite: finite
// and ghost triangles are 2V - 2 for V vertices. Edge is the integer type of
// half-edges and triangles (32 bits up to 357,913,941 nodes).
//
// [bytes a node] at most 60 beside the caller's nodes and triangles, with
// 32-bit half-edges: corners 24 and opposites 24 (six half-edges a node),
// the points in order 8 and their indices 4 while the mesh is built; 20
// while the order is sorted, before it (keys 8, the sort's spare 8, the
// indices 4); 28 while the triangles are written (corners and indices).
constexpr std::int32_t kGhost = -1;
// [insertions] between looks at the cancel flag: some 5 ms of work.
constexpr std::int32_t kCancelPoll = 1 << 14;

template <typename Edge>
constexpr Edge NextEdge(Edge e) {
    return e % 3 == 2 ? e - 2 : e + 1;
}
template <typename Edge>
constexpr Edge PreviousEdge(Edge e) {
    return e % 3 == 0 ? e + 2 : e - 1;
}

template <typename Edge>
struct BoundaryEdge {
    std::int32_t from; // its first vertex, counter-clockwise around the cavity
    Edge outside;      // the half-edge across it, which stays
};

template <typename Edge>
struct Mesh {
    const GridPoint* point = nullptr;
    std::unique_ptr<std::int32_t[]> corner;
    std::unique_ptr<Edge[]> opposite;
    Edge triangleCount = 0;
    Edge last = 0; // a finite triangle of the last vertex, where the next walk starts
    std::uint32_t random = 1;
    std::vector<Edge> cavity, stack;
    std::vector<BoundaryEdge<Edge>> boundary;
};

template <typename Edge>
void StartMesh(Mesh<Edge>& m, std::int32_t a, std::int32_t b, std::int32_t c) {
    if (Orientation(m.point[a], m.point[b], m.point[c]) < 0) std::swap(b, c);
    // (a, b, c) and the ghosts past its sides: (b, a, G), (c, b, G), (a, c, G).
    const std::int32_t corners[12] = {a, b, c, b, a, kGhost, c, b, kGhost, a, c, kGhost};
    const Edge opposites[12] = {3, 6, 9, 0, 11, 7, 1, 5, 10, 2, 8, 4};
    std::copy(corners, corners + 12, m.corner.get());
    std::copy(opposites, opposites + 12, m.opposite.get());
    m.triangleCount = 4;
    m.last = 0;
}

// Whether q lies strictly inside triangle t's circle. A ghost triangle's
// "circle" is the open half-plane past its hull side together with the open
// side itself: the limit of the circles through the side's ends and a point
// that runs off to infinity beyond it.
template <typename Edge>
inline bool InConflict(const Mesh<Edge>& m, Edge t, GridPoint q) {
    const std::int32_t a = m.corner[3 * t], b = m.corner[3 * t + 1], c = m.corner[3 * t + 2];
    if ((a | b | c) >= 0) return InCircle(m.point[a], m.point[b], m.point[c], q) > 0;
    // The hull side s -> u has the ghost on its left, the hull on its right.
    const std::int32_t s = a < 0 ? b : b < 0 ? c : a;
    const std::int32_t u = a < 0 ? c : b < 0 ? a : b;
    const int side = Orientation(m.point[s], m.point[u], q);
    return side > 0 || (side == 0 && StrictlyBetween(m.point[s], m.point[u], q));
}

// A visibility walk from the last vertex's triangle: it crosses a side that
// q lies strictly beyond, tried from a random one of the sides not entered
// by (so that it cannot cycle), until q lies inside or on the sides of a
// finite triangle, or past a hull side, when it ends in that side's ghost.
template <typename Edge>
Edge LocateTriangle(Mesh<Edge>& m, GridPoint q) {
    Edge t = m.last, entered = -1;
    for (;;) {
        m.random = m.random * 1664525u + 1013904223u;
        Edge e = 3 * t + static_cast<Edge>((std::uint64_t{m.random} * 3) >> 32);
        Edge crossed = -1;
        for (int k = 0; k < 3; ++k, e = NextEdge(e)) {
            if (e == entered) continue;
            if (Orientation(m.point[m.corner[e]], m.point[m.corner[NextEdge(e)]], q) < 0) {
                crossed = m.opposite[e];
                break;
            }
        }
        if (crossed < 0) return t;
        t = crossed / 3;
        entered = crossed;
        if (m.corner[PreviousEdge(crossed)] == kGhost) return t;
    }
}

// Inserts vertex p, which lies inside or on the sides of finite triangle t,
// or strictly past the hull side of ghost triangle t, at no vertex. The
// cavity is every triangle whose circle holds p strictly: a connected set
// whose neighbours form a tree (no vertex lies inside it), so a depth-first
// walk over it, each triangle's sides counter-clockwise from the one it was
// entered by, meets its boundary in counter-clockwise order. Each boundary
// side a -> b sees p strictly on its left, so the fan of triangles (a, b, p)
// has no flat triangle; points on a circle stay out of the cavity, which
// keeps the result Delaunay with cocircular vertices. The fan has two
// triangles more than the cavity: it takes the cavity's slots and two new.
//
//   b_i = a_(i+1) _______ a_i
//          |\            /
//          | \   T_i    /     T_i = (a_i, b_i, p): half-edge 3 T_i runs
//          |  \        /      along the boundary side a_i -> b_i,
//  T_(i+1) |   \      /       3 T_i + 1 (b_i -> p) faces 3 T_(i+1) + 2,
//          |    \    /        3 T_i + 2 (p -> a_i) faces 3 T_(i-1) + 1.
//          |     \  /
//     b_(i+1) --- p
template <typename Edge>
void InsertVertex(Mesh<Edge>& m, std::int32_t p, Edge t) {
    const GridPoint q = m.point[p];
    m.cavity.clear();
    m.boundary.clear();
    m.cavity.push_back(t);
    m.stack.assign({3 * t + 2, 3 * t + 1, 3 * t});
    while (!m.stack.empty()) {
        const Edge e = m.stack.back();
        m.stack.pop_back();
        const Edge o = m.opposite[e], u = o / 3;
        if (InConflict(m, u, q)) {
            m.cavity.push_back(u);
            m.stack.push_back(PreviousEdge(o));
            m.stack.push_back(NextEdge(o));
        } else {
            m.boundary.push_back({m.corner[e], o});
        }
    }
    m.cavity.push_back(m.triangleCount);
    m.cavity.push_back(m.triangleCount + 1);
    m.triangleCount += 2;
    const std::size_t sides = m.boundary.size();
    for (std::size_t i = 0; i < sides; ++i) {
        const std::size_t after = i + 1 == sides ? 0 : i + 1, before = i == 0 ? sides - 1 : i - 1;
        const Edge slot = m.cavity[i];
        const std::int32_t a = m.boundary[i].from, b = m.boundary[after].from;
        m.corner[3 * slot] = a;
        m.corner[3 * slot + 1] = b;
        m.corner[3 * slot + 2] = p;
        m.opposite[3 * slot] = m.boundary[i].outside;
        m.opposite[m.boundary[i].outside] = 3 * slot;
        m.opposite[3 * slot + 1] = 3 * m.cavity[after] + 2;
        m.opposite[3 * slot + 2] = 3 * m.cavity[before] + 1;
        if ((a | b) >= 0) m.last = slot;
    }
}

template <typename Edge>
ExactMeshResult Triangulate(std::span<const GridPoint> nodes,
                            std::vector<std::array<std::int32_t, 3>>& triangles) {
    const std::int32_t n = static_cast<std::int32_t>(nodes.size());
    const std::unique_ptr<std::uint32_t[]> order = SortForInsertion(nodes);
    auto point = std::make_unique_for_overwrite<GridPoint[]>(nodes.size());
    for (std::int32_t v = 0; v < n; ++v) point[v] = nodes[order[v]];
    const auto samePosition = [&order](std::int32_t v, std::int32_t w) {
        const auto [first, second] = std::minmax(order[v], order[w]);
        return ExactMeshResult{ExactMeshStatus::kSamePosition, static_cast<std::int32_t>(first),
                               static_cast<std::int32_t>(second)};
    };

    // The first triangle: vertex 0, the first vertex elsewhere and the first
    // off their line. The vertices passed over are inserted right after it.
    std::int32_t b = 1;
    while (b < n && SamePlace(point[b], point[0])) ++b;
    std::int32_t c = b + 1;
    while (c < n && Orientation(point[0], point[b], point[c]) == 0) ++c;
    if (c >= n) return {ExactMeshStatus::kAllOnOneLine, -1, -1};

    Mesh<Edge> m;
    m.point = point.get();
    const std::size_t halfEdges = 3 * (2 * nodes.size() - 2);
    m.corner = std::make_unique_for_overwrite<std::int32_t[]>(halfEdges);
    m.opposite = std::make_unique_for_overwrite<Edge[]>(halfEdges);
    StartMesh(m, 0, b, c);
    for (std::int32_t p = 1; p < n; ++p) {
        if (p % kCancelPoll == 0 && CancelRequested()) return {ExactMeshStatus::kCancelled, -1, -1};
        if (p == b || p == c) continue;
        const Edge t = LocateTriangle(m, point[p]);
        for (int k = 0; k < 3; ++k) {
            const std::int32_t v = m.corner[3 * t + k];
            if (v != kGhost && SamePlace(point[v], point[p])) return samePosition(v, p);
        }
        InsertVertex(m, p, t);
    }

    m.opposite.reset();
    point.reset();
    std::size_t finite = 0;
    for (Edge t = 0; t < m.triangleCount; ++t)
        finite += (m.corner[3 * t] | m.corner[3 * t + 1] | m.corner[3 * t + 2]) >= 0;
    triangles.resize(finite);
    auto out = triangles.begin();
    for (Edge t = 0; t < m.triangleCount; ++t) {
        const std::int32_t* v = &m.corner[3 * t];
        if ((v[0] | v[1] | v[2]) < 0) continue;
        *out++ = {static_cast<std::int32_t>(order[v[0]]), static_cast<std::int32_t>(order[v[1]]),
                  static_cast<std::int32_t>(order[v[2]])};
    }
    return {ExactMeshStatus::kBuilt, -1, -1};
}

} // namespace

bool FitGridFrame(double minX, double minY, double maxX, double maxY, GridFrame& frame) {
    const double side = std::max(maxX - minX, maxY - minY);
    if (!(side > 0) || !std::isfinite(side)) return false;
    // side = f * 2^e with f in [0.5, 1): side * 2^(30 - e) = f * 2^30 lies in
    // [kGridSpan / 2, kGridSpan), and at f = 1/2 one more step still fits.
    int e = 0;
    const double f = std::frexp(side, &e);
    frame = {minX, minY, std::countr_zero(static_cast<std::uint32_t>(kGridSpan)) - e + (f == 0.5)};
    return true;
}

GridPoint SnapToGrid(const GridFrame& frame, double x, double y) {
    // The difference rounds like its scaled copy, and a power of two scales
    // exactly: scaling the data by 2^k leaves every grid point as it is.
    const auto snap = [&frame](double v, double origin) {
        const double g = std::nearbyint(std::ldexp(v - origin, frame.exponent));
        return g >= 0 ? static_cast<std::int32_t>(std::min(g, double{kGridSpan})) : 0;
    };
    return {snap(x, frame.originX), snap(y, frame.originY)};
}

int OrientationSign(GridPoint a, GridPoint b, GridPoint c) {
    return Orientation(a, b, c);
}

int InCircleSign(GridPoint a, GridPoint b, GridPoint c, GridPoint d) {
    return InCircle(a, b, c, d);
}

ExactMeshResult TriangulateExactly(std::span<const GridPoint> nodes,
                                   std::vector<std::array<std::int32_t, 3>>& triangles) {
    triangles.clear();
    if (nodes.size() < 3) return {ExactMeshStatus::kFewerThanThree, -1, -1};
    // 2V - 2 triangles of three half-edges each.
    const ExactMeshResult result = 6 * nodes.size() <= std::size_t{INT32_MAX}
                                       ? Triangulate<std::int32_t>(nodes, triangles)
                                       : Triangulate<std::int64_t>(nodes, triangles);
    if (result.status != ExactMeshStatus::kBuilt) triangles.clear();
    return result;
}
