// TraceIsolines and TraceBands against what the test works out from the
// triangles itself: every isoline vertex located on a mesh edge whose
// interpolated value there is the level, every crossing of an edge found
// among the vertices, consecutive vertices in one triangle with the higher
// values on the left, open lines ending on the outline; every band's area
// against clipping each triangle by the band's values, all bands' against the
// triangles', rings oriented, simple and holes inside their outer ring.
#include "field/contours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

using Triangle = std::array<std::int32_t, 3>;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// [grid steps] between a vertex and the test's own crossing point; the test
// meshes' nodes lie thousands of steps apart.
constexpr double kNear = 1e-4;

struct TestMesh {
    std::vector<GridPoint> nodes;
    std::vector<double> values;
    std::vector<Triangle> triangles;

    FieldMesh View() const { return {nodes, values, triangles}; }
    template <typename F>
    TestMesh& Values(F f) {
        values.clear();
        for (GridPoint p : nodes) values.push_back(f(double(p.x), double(p.y)));
        return *this;
    }
};

TestMesh Triangulated(std::vector<GridPoint> nodes) {
    TestMesh m{std::move(nodes), {}, {}};
    EXPECT_EQ(TriangulateExactly(m.nodes, m.triangles).status, ExactMeshStatus::kBuilt);
    m.values.assign(m.nodes.size(), 0);
    return m;
}

TestMesh RandomMesh(int count, std::int32_t span, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<std::int32_t> coordinate(0, span);
    std::set<std::pair<std::int32_t, std::int32_t>> taken;
    std::vector<GridPoint> nodes;
    while (static_cast<int>(nodes.size()) < count) {
        const GridPoint p{coordinate(rng), coordinate(rng)};
        if (taken.insert({p.x, p.y}).second) nodes.push_back(p);
    }
    return Triangulated(std::move(nodes));
}

// A lattice of integer values given as rows, the top row first; node (i, j)
// stands at (i * 2^16 + j * 2^12, j * 2^16): sheared, so that every cell is a
// parallelogram split along its shorter diagonal, from (i + 1, j) to
// (i, j + 1), and no four nodes share a circle.
TestMesh Lattice(const std::vector<std::vector<int>>& rows) {
    const int ny = static_cast<int>(rows.size()), nx = static_cast<int>(rows[0].size());
    std::vector<GridPoint> nodes;
    std::vector<double> values;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            nodes.push_back({1000 + i * (1 << 16) + j * (1 << 12), 1000 + j * (1 << 16)});
            values.push_back(rows[ny - 1 - j][i]);
        }
    TestMesh m = Triangulated(std::move(nodes));
    m.values = std::move(values);
    return m;
}

double Orient(ContourPoint a, ContourPoint b, ContourPoint c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}
ContourPoint At(const TestMesh& m, std::int32_t n) {
    return {double(m.nodes[n].x), double(m.nodes[n].y)};
}
double RingArea(const ContourRing& r) {
    double twice = 0;
    for (std::size_t k = 0; k < r.size(); ++k) {
        const ContourPoint p = r[k], q = r[(k + 1) % r.size()];
        twice += p.x * q.y - q.x * p.y;
    }
    return twice / 2;
}
double TriangleArea(const TestMesh& m, const Triangle& t) {
    const GridPoint a = m.nodes[t[0]], b = m.nodes[t[1]], c = m.nodes[t[2]];
    return double(std::int64_t{b.x - a.x} * (c.y - a.y) - std::int64_t{b.y - a.y} * (c.x - a.x)) /
           2;
}
bool AllDistinct(std::vector<ContourPoint> points) {
    std::sort(points.begin(), points.end(), [](ContourPoint a, ContourPoint b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    return std::adjacent_find(points.begin(), points.end(), [](ContourPoint a, ContourPoint b) {
               return a.x == b.x && a.y == b.y;
           }) == points.end();
}
bool NoConsecutiveRepeats(const std::vector<ContourPoint>& points, bool closed) {
    for (std::size_t k = 0; k + (closed ? 0 : 1) < points.size(); ++k) {
        const ContourPoint p = points[k], q = points[(k + 1) % points.size()];
        if (p.x == q.x && p.y == q.y) return false;
    }
    return true;
}

// The mesh's edges (lower node first) with the triangles along them.
std::map<std::pair<std::int32_t, std::int32_t>, std::vector<std::int32_t>>
EdgesOf(std::span<const Triangle> triangles) {
    std::map<std::pair<std::int32_t, std::int32_t>, std::vector<std::int32_t>> edges;
    for (std::size_t t = 0; t < triangles.size(); ++t)
        for (int c = 0; c < 3; ++c) {
            const std::int32_t a = triangles[t][c], b = triangles[t][(c + 1) % 3];
            edges[{std::min(a, b), std::max(a, b)}].push_back(static_cast<std::int32_t>(t));
        }
    return edges;
}

bool OnSegment(ContourPoint p, ContourPoint a, ContourPoint b) {
    const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
    const double along = ((p.x - a.x) * dx + (p.y - a.y) * dy) / length;
    return std::abs(Orient(a, b, p)) / length <= kNear && along >= -kNear &&
           along <= length + kNear;
}

// A level's crossing of a mesh edge, as the test places it: from the edge's
// higher-indexed node, where one end lies below the level and the other at
// it or above.
struct Crossing {
    ContourPoint p;
    std::int32_t a, b; // a < b
    bool strict;       // neither end at the level
};

std::vector<Crossing> CrossingsOf(const TestMesh& m, std::span<const Triangle> triangles,
                                  double level) {
    std::vector<Crossing> out;
    for (const auto& [edge, on] : EdgesOf(triangles)) {
        const auto [a, b] = edge;
        const double va = m.values[a], vb = m.values[b];
        if ((va < level) == (vb < level)) continue;
        const double s = (vb - level) / (vb - va);
        const ContourPoint pa = At(m, a), pb = At(m, b);
        out.push_back({{pb.x + s * (pa.x - pb.x), pb.y + s * (pa.y - pb.y)},
                       a,
                       b,
                       va != level && vb != level});
    }
    return out;
}

bool Near(ContourPoint p, ContourPoint q) {
    return std::abs(p.x - q.x) <= kNear && std::abs(p.y - q.y) <= kNear;
}

// generic: no node's value equals a level, so every crossing is strict and
// every line's points are distinct.
void CheckIsolines(const TestMesh& m, std::span<const Triangle> triangles,
                   std::span<const double> levels, const std::vector<LevelIsolines>& result,
                   bool generic) {
    ASSERT_EQ(result.size(), levels.size());
    const auto edges = EdgesOf(triangles);
    std::vector<std::pair<ContourPoint, ContourPoint>> outline;
    for (const auto& [edge, on] : edges)
        if (on.size() == 1) outline.push_back({At(m, edge.first), At(m, edge.second)});
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const double level = levels[i];
        SCOPED_TRACE("level " + std::to_string(level));
        EXPECT_EQ(result[i].level, level);
        const std::vector<Crossing> crossings = CrossingsOf(m, triangles, level);
        std::vector<ContourPoint> vertices;
        for (const Isoline& line : result[i].lines) {
            const auto& pts = line.points;
            ASSERT_GE(pts.size(), line.closed ? 3u : 2u);
            EXPECT_TRUE(NoConsecutiveRepeats(pts, line.closed));
            if (generic) {
                EXPECT_TRUE(AllDistinct(pts));
            }
            // Each vertex: on an edge whose ends straddle the level, where
            // that edge's interpolation equals it; the triangles of those
            // edges hold it.
            std::vector<std::set<std::int32_t>> holders;
            for (const ContourPoint q : pts) {
                vertices.push_back(q);
                std::set<std::int32_t>& in = holders.emplace_back();
                bool valued = false;
                for (const Crossing& c : crossings) {
                    if (!Near(c.p, q)) continue;
                    const ContourPoint pa = At(m, c.a), pb = At(m, c.b);
                    const double dx = pb.x - pa.x, dy = pb.y - pa.y;
                    const double s = ((q.x - pa.x) * dx + (q.y - pa.y) * dy) / (dx * dx + dy * dy);
                    const double va = m.values[c.a], vb = m.values[c.b];
                    const double v = va + s * (vb - va);
                    valued = valued ||
                             std::abs(v - level) <=
                                 1e-9 * std::max({std::abs(va), std::abs(vb), std::abs(level)});
                    for (std::int32_t t : edges.at({c.a, c.b})) in.insert(t);
                }
                EXPECT_TRUE(valued) << "vertex (" << q.x << ", " << q.y << ") off every crossing";
            }
            // Joined through shared edges: consecutive vertices lie in one
            // triangle, and in a generic field one whose values rise to the
            // segment's left.
            const std::size_t segments = pts.size() - (line.closed ? 0 : 1);
            for (std::size_t k = 0; k < segments; ++k) {
                const std::size_t l = (k + 1) % pts.size();
                bool shared = false, leftUp = false;
                for (std::int32_t t : holders[k]) {
                    if (!holders[l].count(t)) continue;
                    shared = true;
                    const Triangle& tri = triangles[t];
                    const ContourPoint a = At(m, tri[0]), b = At(m, tri[1]), c = At(m, tri[2]);
                    const double v0 = m.values[tri[0]], v1 = m.values[tri[1]],
                                 v2 = m.values[tri[2]];
                    // The gradient times twice the (positive) area.
                    const double gx = (v1 - v0) * (c.y - a.y) - (v2 - v0) * (b.y - a.y);
                    const double gy = (v2 - v0) * (b.x - a.x) - (v1 - v0) * (c.x - a.x);
                    const double dx = pts[l].x - pts[k].x, dy = pts[l].y - pts[k].y;
                    leftUp = leftUp || gx * -dy + gy * dx > 0;
                }
                EXPECT_TRUE(shared) << "segment " << k << " jumps between triangles";
                if (generic) {
                    EXPECT_TRUE(leftUp) << "segment " << k << " has higher values right";
                }
            }
            if (!line.closed) {
                for (const ContourPoint end : {pts.front(), pts.back()})
                    EXPECT_TRUE(std::any_of(outline.begin(), outline.end(), [&](const auto& e) {
                        return OnSegment(end, e.first, e.second);
                    })) << "open line ends inside the mesh";
            }
        }
        // Every strict crossing has its vertex, and so has a node at the
        // level between a neighbour below and one above.
        const auto found = [&](ContourPoint p) {
            return std::any_of(vertices.begin(), vertices.end(),
                               [&](ContourPoint q) { return Near(p, q); });
        };
        for (const Crossing& c : crossings)
            if (c.strict) {
                EXPECT_TRUE(found(c.p)) << "no vertex for edge " << c.a << "-" << c.b;
            }
        std::map<std::int32_t, std::pair<bool, bool>> around; // node at level: below, above
        for (const auto& [edge, on] : edges)
            for (const auto& [n, other] : {edge, std::pair{edge.second, edge.first}})
                if (m.values[n] == level) {
                    around[n].first |= m.values[other] < level;
                    around[n].second |= m.values[other] > level;
                }
        for (const auto& [n, sides] : around)
            if (sides.first && sides.second) {
                EXPECT_TRUE(found(At(m, n))) << "node " << n;
            }
    }
}

// The band of a value as TraceBands' header states it: 0 below the first
// level, k + 1 in [levels[k], levels[k + 1]) with the last one closed, n above.
int BandOf(double v, std::span<const double> levels) {
    const int n = static_cast<int>(levels.size());
    if (v < levels[0]) return 0;
    if (v >= levels[n - 1]) return v == levels[n - 1] ? n - 1 : n;
    int k = 0;
    while (!(v < levels[k + 1])) ++k;
    return k + 1;
}

struct ValuePoint {
    double x, y, v;
};

// Sutherland-Hodgman against v >= level (above) or v <= level.
std::vector<ValuePoint> Clip(const std::vector<ValuePoint>& poly, double level, bool above) {
    std::vector<ValuePoint> out;
    for (std::size_t k = 0; k < poly.size(); ++k) {
        const ValuePoint p = poly[k], q = poly[(k + 1) % poly.size()];
        const double dp = above ? p.v - level : level - p.v, dq = above ? q.v - level : level - q.v;
        if (dp >= 0) out.push_back(p);
        if ((dp >= 0) != (dq >= 0)) {
            const double s = dp / (dp - dq);
            out.push_back({p.x + s * (q.x - p.x), p.y + s * (q.y - p.y), level});
        }
    }
    return out;
}

double ClippedArea(const std::vector<ValuePoint>& poly) {
    double twice = 0;
    for (std::size_t k = 0; k < poly.size(); ++k) {
        const ValuePoint p = poly[k], q = poly[(k + 1) % poly.size()];
        twice += (p.x - poly[0].x) * (q.y - poly[0].y) - (q.x - poly[0].x) * (p.y - poly[0].y);
    }
    return twice / 2;
}

// The area of band j (bounds lower, upper) over the triangles, each clipped
// by the band's values; a triangle of one value lies in that value's band.
double BandAreaByClipping(const TestMesh& m, std::span<const Triangle> triangles,
                          std::span<const double> levels, int j) {
    const int n = static_cast<int>(levels.size());
    double area = 0;
    for (const Triangle& t : triangles) {
        const double v0 = m.values[t[0]], v1 = m.values[t[1]], v2 = m.values[t[2]];
        if (v0 == v1 && v1 == v2) {
            if (BandOf(v0, levels) == j) area += TriangleArea(m, t);
            continue;
        }
        std::vector<ValuePoint> poly;
        for (std::int32_t c : t) poly.push_back({At(m, c).x, At(m, c).y, m.values[c]});
        if (j > 0) poly = Clip(poly, levels[j - 1], true);
        if (j < n && !poly.empty()) poly = Clip(poly, levels[j], false);
        if (poly.size() >= 3) area += ClippedArea(poly);
    }
    return area;
}

// +1 inside a counter-clockwise ring, 0 outside.
int Winding(const ContourRing& ring, ContourPoint p) {
    int w = 0;
    for (std::size_t k = 0; k < ring.size(); ++k) {
        const ContourPoint a = ring[k], b = ring[(k + 1) % ring.size()];
        if (a.y <= p.y && b.y > p.y && Orient(a, b, p) > 0) ++w;
        if (a.y > p.y && b.y <= p.y && Orient(a, b, p) < 0) --w;
    }
    return w;
}

void CheckRing(const ContourRing& ring) {
    ASSERT_GE(ring.size(), 3u);
    EXPECT_TRUE(AllDistinct(ring)) << "a ring passes a point twice";
}

void CheckBands(const TestMesh& m, std::span<const Triangle> triangles,
                std::span<const double> levels, const std::vector<FieldBand>& bands) {
    const int n = static_cast<int>(levels.size());
    double meshArea = 0, bandsArea = 0;
    for (const Triangle& t : triangles) meshArea += TriangleArea(m, t);
    int previous = -1;
    std::vector<double> areaOf(n + 1, 0);
    for (const FieldBand& band : bands) {
        const int j = band.lower == -kInfinity
                          ? 0
                          : static_cast<int>(std::find(levels.begin(), levels.end(), band.lower) -
                                             levels.begin()) +
                                1;
        SCOPED_TRACE("band " + std::to_string(j));
        ASSERT_GT(j, previous) << "bands out of order";
        ASSERT_LE(j, n);
        previous = j;
        EXPECT_EQ(band.upper, j < n ? levels[j] : kInfinity);
        EXPECT_FALSE(band.polygons.empty());
        std::vector<std::pair<ContourPoint, ContourPoint>> segments;
        for (const BandPolygon& polygon : band.polygons) {
            CheckRing(polygon.outer);
            EXPECT_GT(RingArea(polygon.outer), 0) << "outer ring clockwise";
            areaOf[j] += RingArea(polygon.outer);
            for (const ContourRing& hole : polygon.holes) {
                CheckRing(hole);
                EXPECT_LT(RingArea(hole), 0) << "hole counter-clockwise";
                areaOf[j] += RingArea(hole);
                const ContourPoint mid{(hole[0].x + hole[1].x) / 2, (hole[0].y + hole[1].y) / 2};
                EXPECT_EQ(Winding(polygon.outer, mid), 1) << "hole outside its outer ring";
            }
            std::vector<const ContourRing*> rings{&polygon.outer};
            for (const ContourRing& hole : polygon.holes) rings.push_back(&hole);
            for (const ContourRing* r : rings)
                for (std::size_t k = 0; k < r->size(); ++k)
                    segments.push_back({(*r)[k], (*r)[(k + 1) % r->size()]});
        }
        // No two edges of the band's rings cross.
        for (std::size_t a = 0; a < segments.size(); ++a)
            for (std::size_t b = a + 1; b < segments.size(); ++b) {
                const auto [p, q] = segments[a];
                const auto [r, s] = segments[b];
                if (std::max(p.x, q.x) < std::min(r.x, s.x) ||
                    std::max(r.x, s.x) < std::min(p.x, q.x))
                    continue;
                const bool crosses =
                    Orient(p, q, r) * Orient(p, q, s) < 0 && Orient(r, s, p) * Orient(r, s, q) < 0;
                EXPECT_FALSE(crosses) << "edges " << a << " and " << b << " cross";
            }
        bandsArea += areaOf[j];
    }
    for (int j = 0; j <= n; ++j) {
        const double want = BandAreaByClipping(m, triangles, levels, j);
        EXPECT_NEAR(areaOf[j], want, 1e-9 * want) << "band " << j;
    }
    EXPECT_NEAR(bandsArea, meshArea, 1e-9 * meshArea);
}

// Where no node lies at a level, the line of level i is the boundary between
// bands i and i + 1: each of its vertices is, bit for bit, a vertex of both,
// as each crossing is placed once for its edge.
void CheckLinesOnBandBoundaries(std::span<const double> levels,
                                const std::vector<LevelIsolines>& lines,
                                const std::vector<FieldBand>& bands) {
    const int n = static_cast<int>(levels.size());
    ASSERT_EQ(lines.size(), levels.size());
    std::vector<std::set<std::pair<double, double>>> vertices(n + 1);
    for (const FieldBand& band : bands) {
        const int j = band.lower == -kInfinity
                          ? 0
                          : static_cast<int>(std::find(levels.begin(), levels.end(), band.lower) -
                                             levels.begin()) +
                                1;
        for (const BandPolygon& p : band.polygons) {
            for (ContourPoint q : p.outer) vertices[j].insert({q.x, q.y});
            for (const ContourRing& h : p.holes)
                for (ContourPoint q : h) vertices[j].insert({q.x, q.y});
        }
    }
    for (int i = 0; i < n; ++i)
        for (const Isoline& line : lines[i].lines)
            for (ContourPoint q : line.points) {
                EXPECT_TRUE(vertices[i].count({q.x, q.y})) << "level " << i << " band below";
                EXPECT_TRUE(vertices[i + 1].count({q.x, q.y})) << "level " << i << " band above";
            }
}

void CheckAll(const TestMesh& m, std::span<const double> levels, bool generic) {
    const auto lines = TraceIsolines(m.View(), levels);
    const auto bands = TraceBands(m.View(), levels);
    CheckIsolines(m, m.triangles, levels, lines, generic);
    CheckBands(m, m.triangles, levels, bands);
    if (generic) CheckLinesOnBandBoundaries(levels, lines, bands);
}

// [rings, open lines] of each level; sorted hole counts of each band present.
std::vector<std::pair<int, int>> LineCounts(const std::vector<LevelIsolines>& result) {
    std::vector<std::pair<int, int>> counts;
    for (const LevelIsolines& l : result) {
        auto& c = counts.emplace_back(0, 0);
        for (const Isoline& line : l.lines) (line.closed ? c.first : c.second)++;
    }
    return counts;
}
std::vector<std::vector<int>> HoleCounts(const std::vector<FieldBand>& bands) {
    std::vector<std::vector<int>> counts;
    for (const FieldBand& b : bands) {
        auto& c = counts.emplace_back();
        for (const BandPolygon& p : b.polygons) c.push_back(static_cast<int>(p.holes.size()));
        std::sort(c.begin(), c.end());
    }
    return counts;
}

constexpr std::int32_t kSpan = 1 << 20;

TEST(Contours, PlaneGivesOneStraightLinePerLevelAndOnePolygonPerBand) {
    TestMesh m = RandomMesh(400, kSpan, 11);
    m.Values([](double x, double y) { return 3e-6 * x - 2e-6 * y + 0.25; });
    const std::vector<double> levels{-1.5, -0.8, 0.1, 0.7, 1.3, 2.6, 3.5};
    CheckAll(m, levels, true);
    // A plane over a convex hull: each level inside its range is one chord,
    // each band one polygon without holes.
    const auto lines = TraceIsolines(m.View(), levels);
    const auto [lowest, highest] = std::minmax_element(m.values.begin(), m.values.end());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const bool inside = *lowest < levels[i] && levels[i] <= *highest;
        EXPECT_EQ(LineCounts(lines)[i], (std::pair{0, inside ? 1 : 0})) << levels[i];
    }
    for (const std::vector<int>& holes : HoleCounts(TraceBands(m.View(), levels)))
        EXPECT_EQ(holes, std::vector<int>{0});
}

TEST(Contours, BumpInPlaneGivesRingAndBandWithHole) {
    // Far from the grid's origin and at its full span, a bump of height 2
    // on a gentle plane.
    TestMesh m = RandomMesh(1500, kGridSpan, 5);
    const double cx = 0.55 * kGridSpan, cy = 0.45 * kGridSpan, r = 0.15 * kGridSpan;
    m.Values([&](double x, double y) {
        const double d2 = ((x - cx) * (x - cx) + (y - cy) * (y - cy)) / (r * r);
        return 2 * std::exp(-d2) + 0.2 * x / kGridSpan;
    });
    const std::vector<double> levels{0.5, 1.0, 1.5};
    CheckAll(m, levels, true);
    const auto lines = TraceIsolines(m.View(), levels);
    ASSERT_EQ(lines[2].lines.size(), 1u);
    EXPECT_TRUE(lines[2].lines[0].closed);
    EXPECT_GT(RingArea(lines[2].lines[0].points), 0) << "a ring round a peak runs anticlockwise";
    // Band [1, 1.5) surrounds the top, band [1.5, ...] is the top.
    const auto bands = TraceBands(m.View(), levels);
    ASSERT_EQ(bands.size(), 4u);
    EXPECT_EQ(HoleCounts(bands)[2], std::vector<int>{1});
    EXPECT_EQ(HoleCounts(bands)[3], std::vector<int>{0});
    EXPECT_NEAR(-RingArea(bands[2].polygons[0].holes[0]), RingArea(bands[3].polygons[0].outer),
                1e-9 * RingArea(bands[3].polygons[0].outer));
}

TEST(Contours, SaddleGivesTwoBranchesEachSide) {
    TestMesh m = RandomMesh(900, kSpan, 23);
    const double c = 0.5 * kSpan + 0.3;
    m.Values([&](double x, double y) { return (x - c) * (y - c) / (0.25 * kSpan * kSpan); });
    const std::vector<double> levels{-0.5, -0.2, 0.2, 0.5};
    CheckAll(m, levels, true);
    for (const auto& counts : LineCounts(TraceIsolines(m.View(), levels)))
        EXPECT_EQ(counts, (std::pair{0, 2}));
}

// Integer values and levels, so that nodes, edges and whole triangles lie at
// levels: lines along edges, bands touching themselves at a node.
TEST(Contours, NodesAtLevelsOnLattice) {
    struct Case {
        std::string name;
        std::vector<std::vector<int>> rows; // top row first
        std::vector<double> levels;
        std::vector<std::pair<int, int>> lines; // [rings, open] a level
        std::vector<std::vector<int>> holes;    // sorted hole counts a band
    };
    std::vector<Case> cases = {
        // The saddle node at 1 joins the two lobes above it and parts the
        // two below: each band's two lobes are polygons of their own.
        {"lobes touching",
         {{0, 2, 2}, {0, 1, 2}, {0, 2, 0}},
         {1, 3},
         {{0, 2}, {0, 0}},
         {{0, 0}, {0, 0}}},
        // The node at 1 on the ring of 2s is where the pit inside meets the
        // outside: band [1, 3] is one polygon whose hole touches its outer
        // ring there, band below 1 the outside (round a hole) and the pit.
        {"hole touching its outer ring",
         {{0, 0, 0, 0, 0}, {0, 2, 2, 2, 0}, {0, 2, 0, 2, 0}, {0, 2, 1, 2, 0}, {0, 0, 0, 0, 0}},
         {1, 3},
         {{2, 0}, {0, 0}},
         {{0, 1}, {1}}},
        // A plateau at the last level: band [1, 2] closed holds it.
        {"plateau at the last level",
         {{0, 0, 0, 0}, {0, 2, 2, 0}, {0, 2, 2, 0}, {0, 0, 0, 0}},
         {1, 2},
         {{1, 0}, {1, 0}},
         {{1}, {0}}},
        // Sunk at the last level in higher values: band [1, 2] is the flat
        // square alone, bounded by edges all at 2; no line, as no value lies
        // below 2.
        {"flat at the last level in higher values",
         {{3, 3, 3, 3}, {3, 2, 2, 3}, {3, 2, 2, 3}, {3, 3, 3, 3}},
         {1, 2},
         {{0, 0}, {0, 0}},
         {{0}, {1}}},
    };
    std::mt19937 rng(7);
    for (int k = 0; k < 4; ++k) {
        std::uniform_int_distribution<int> value(0, 3);
        std::vector<std::vector<int>> rows(11, std::vector<int>(12));
        for (auto& row : rows)
            for (int& v : row) v = value(rng);
        cases.push_back({"random lattice " + std::to_string(k), rows, {0, 1, 2, 3}, {}, {}});
        cases.push_back(
            {"random lattice " + std::to_string(k) + " inner levels", rows, {1, 2}, {}, {}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TestMesh m = Lattice(c.rows);
        CheckAll(m, c.levels, false);
        if (!c.lines.empty()) {
            EXPECT_EQ(LineCounts(TraceIsolines(m.View(), c.levels)), c.lines);
        }
        if (!c.holes.empty()) {
            EXPECT_EQ(HoleCounts(TraceBands(m.View(), c.levels)), c.holes);
        }
    }
}

// Nodes b, c at the level 0 on the short diagonal of a rhombus a, b, d, c.
TEST(Contours, LineAlongEdgeAtLevelDrawnOnlyWhereItPartsBelowFromAbove) {
    const GridPoint a{0, 0}, b{14000, 6000}, c{6000, 14000}, d{20000, 20000};
    const ContourPoint pb{14000, 6000}, pc{6000, 14000};
    struct Case {
        std::string name;
        std::vector<GridPoint> nodes;
        std::vector<double> values;
        std::vector<std::vector<ContourPoint>> lines; // all open
    };
    const std::vector<Case> cases = {
        {"below on both sides", {a, b, c, d}, {-1, 0, 0, -1}, {}},
        {"below and above", {a, b, c, d}, {-1, 0, 0, 1}, {{pc, pb}}},
        {"above on both sides", {a, b, c, d}, {1, 0, 0, 1}, {}},
        {"on the outline, below", {a, b, c}, {-1, 0, 0}, {{pc, pb}}},
        {"on the outline, above", {a, b, c}, {1, 0, 0}, {}},
    };
    const std::vector<double> levels{0, 1};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TestMesh m = Triangulated(k.nodes);
        m.values = k.values;
        const auto result = TraceIsolines(m.View(), levels);
        ASSERT_EQ(result[0].lines.size(), k.lines.size());
        for (std::size_t l = 0; l < k.lines.size(); ++l) {
            EXPECT_FALSE(result[0].lines[l].closed);
            ASSERT_EQ(result[0].lines[l].points.size(), k.lines[l].size());
            for (std::size_t p = 0; p < k.lines[l].size(); ++p) {
                EXPECT_EQ(result[0].lines[l].points[p].x, k.lines[l][p].x);
                EXPECT_EQ(result[0].lines[l].points[p].y, k.lines[l][p].y);
            }
        }
        CheckAll(m, levels, false);
    }
}

TEST(Contours, MaskGivesOpenLinesEndingOnItsEdge) {
    TestMesh m = RandomMesh(1200, kSpan, 31);
    m.Values([](double x, double y) { return std::sin(x * 6e-6) + std::cos(y * 5e-6); });
    // Leave out a disk in the middle and a notch from the left side.
    std::vector<Triangle> kept;
    const auto edgesOfAll = EdgesOf(m.triangles);
    for (const Triangle& t : m.triangles) {
        double x = 0, y = 0;
        for (std::int32_t n : t) {
            x += m.nodes[n].x / 3.0;
            y += m.nodes[n].y / 3.0;
        }
        const bool disk = std::hypot(x - 0.5 * kSpan, y - 0.5 * kSpan) < 0.2 * kSpan;
        const bool notch = x < 0.3 * kSpan && std::abs(y - 0.2 * kSpan) < 0.05 * kSpan;
        if (!disk && !notch) kept.push_back(t);
    }
    const std::vector<double> levels{-1.2, -0.6, 0, 0.6, 1.2};
    const FieldMesh view{m.nodes, m.values, kept};
    const auto lines = TraceIsolines(view, levels);
    const auto bands = TraceBands(view, levels);
    CheckIsolines(m, kept, levels, lines, true);
    CheckBands(m, kept, levels, bands);
    CheckLinesOnBandBoundaries(levels, lines, bands);
    // Some line ends on the mask's edge: an edge of one kept triangle that
    // has two triangles in the whole mesh.
    const auto keptEdges = EdgesOf(kept);
    int onMask = 0;
    for (const LevelIsolines& level : lines)
        for (const Isoline& line : level.lines)
            for (const ContourPoint end : {line.points.front(), line.points.back()})
                for (const auto& [edge, on] : keptEdges)
                    if (!line.closed && on.size() == 1 && edgesOfAll.at(edge).size() == 2 &&
                        OnSegment(end, At(m, edge.first), At(m, edge.second)))
                        ++onMask;
    EXPECT_GT(onMask, 4);
}

// Values at random: many small rings and holes, islands in lakes in islands.
TEST(Contours, NoisyFieldGivesNestedRingsAndHoles) {
    TestMesh m = RandomMesh(900, kSpan, 41);
    std::mt19937 rng(43);
    std::uniform_real_distribution<double> value(0, 1);
    for (double& v : m.values) v = value(rng);
    const std::vector<double> levels{0.2, 0.4, 0.6, 0.8};
    CheckAll(m, levels, true);
    int holes = 0, polygons = 0;
    for (const std::vector<int>& counts : HoleCounts(TraceBands(m.View(), levels)))
        for (int h : counts) {
            holes += h;
            ++polygons;
        }
    EXPECT_GT(polygons, 20);
    EXPECT_GT(holes, 5);
}

bool SameLines(const std::vector<LevelIsolines>& a, const std::vector<LevelIsolines>& b) {
    const auto same = [](const std::vector<ContourPoint>& p, const std::vector<ContourPoint>& q) {
        return std::equal(p.begin(), p.end(), q.begin(), q.end(),
                          [](ContourPoint u, ContourPoint v) { return u.x == v.x && u.y == v.y; });
    };
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].level != b[i].level || a[i].lines.size() != b[i].lines.size()) return false;
        for (std::size_t l = 0; l < a[i].lines.size(); ++l)
            if (a[i].lines[l].closed != b[i].lines[l].closed ||
                !same(a[i].lines[l].points, b[i].lines[l].points))
                return false;
    }
    return true;
}
bool SameBands(const std::vector<FieldBand>& a, const std::vector<FieldBand>& b) {
    // Each polygon as lines under its band's lower bound: its outer ring
    // (closed) and its holes (open).
    const auto flat = [](const std::vector<FieldBand>& bands) {
        std::vector<LevelIsolines> out;
        for (const FieldBand& band : bands)
            for (const BandPolygon& p : band.polygons) {
                out.push_back({band.lower, {{p.outer, true}}});
                for (const ContourRing& h : p.holes) out.back().lines.push_back({h, false});
            }
        return out;
    };
    return a.size() == b.size() && SameLines(flat(a), flat(b));
}

TEST(Contours, SameResultEveryRun) {
    TestMesh m = RandomMesh(1500, kSpan, 3);
    m.Values([](double x, double y) { return std::sin(x * 1e-5) * std::cos(y * 8e-6); });
    const std::vector<double> levels{-0.6, -0.2, 0.2, 0.6};
    const auto lines = TraceIsolines(m.View(), levels);
    const auto bands = TraceBands(m.View(), levels);
    for (int run = 0; run < 2; ++run) {
        EXPECT_TRUE(SameLines(TraceIsolines(m.View(), levels), lines));
        EXPECT_TRUE(SameBands(TraceBands(m.View(), levels), bands));
    }
}

// As PaintField paints nothing for a clockwise or flat triangle, neither adds
// to the contours.
TEST(Contours, TrianglesPaintFieldLeavesOutAreLeftOut) {
    TestMesh m = RandomMesh(300, kSpan, 17);
    m.Values([](double x, double y) { return std::sin(x * 9e-6 + y * 4e-6); });
    const std::vector<double> levels{-0.5, 0, 0.5};
    const auto lines = TraceIsolines(m.View(), levels);
    const auto bands = TraceBands(m.View(), levels);
    // Clockwise across the mesh from its lowest value to its highest, and
    // one naming a node twice.
    TestMesh extra = m;
    const auto low = std::min_element(m.values.begin(), m.values.end()) - m.values.begin();
    const auto high = std::max_element(m.values.begin(), m.values.end()) - m.values.begin();
    Triangle clockwise{std::int32_t(low), std::int32_t(high), low == 0 || high == 0 ? 1 : 0};
    if (OrientationSign(m.nodes[clockwise[0]], m.nodes[clockwise[1]], m.nodes[clockwise[2]]) > 0)
        std::swap(clockwise[1], clockwise[2]);
    extra.triangles.push_back(clockwise);
    extra.triangles.push_back({clockwise[0], clockwise[0], clockwise[1]});
    EXPECT_TRUE(SameLines(TraceIsolines(extra.View(), levels), lines));
    EXPECT_TRUE(SameBands(TraceBands(extra.View(), levels), bands));
}

} // namespace
