// The data mode's exact triangulation: the grid frame, the predicates against
// exact arithmetic of the test's own, the statuses, and the triangles of
// random, clustered and degenerate sets checked by independent oracles (an
// exact in-circle test on every interior edge, orientation, Euler's count,
// the convex hull's area), under scaling of the data too.
#include "mesh/exact_triangulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using Points = std::vector<GridPoint>;
using Triangles = std::vector<std::array<std::int32_t, 3>>;

// ---- The test's own exact arithmetic ----

int Sign(__int128 v) {
    return (v > 0) - (v < 0);
}

int ExactOrientation(GridPoint a, GridPoint b, GridPoint c) {
    const __int128 bx = b.x - a.x, by = b.y - a.y, cx = c.x - a.x, cy = c.y - a.y;
    return Sign(bx * cy - by * cx);
}

// Relative to a, with B = b - a, C = c - a, D = d - a: the determinant of
// the rows (X, Y, X^2 + Y^2) of B, C, D is negative exactly when d lies
// inside the circle through a and counter-clockwise b, c. Terms up to
// 2^123, exact in 128 bits.
int ExactInCircleFromA(GridPoint a, GridPoint b, GridPoint c, GridPoint d) {
    const __int128 bx = b.x - a.x, by = b.y - a.y, cx = c.x - a.x, cy = c.y - a.y;
    const __int128 dx = d.x - a.x, dy = d.y - a.y;
    const __int128 b2 = bx * bx + by * by, c2 = cx * cx + cy * cy, d2 = dx * dx + dy * dy;
    return -Sign(bx * (cy * d2 - c2 * dy) - by * (cx * d2 - c2 * dx) + b2 * (cx * dy - cy * dx));
}

// The textbook double evaluation without an error bound, to show which
// inputs defeat it.
int NaiveDoubleInCircle(GridPoint a, GridPoint b, GridPoint c, GridPoint d) {
    const double adx = a.x - d.x, ady = a.y - d.y, bdx = b.x - d.x, bdy = b.y - d.y;
    const double cdx = c.x - d.x, cdy = c.y - d.y;
    const double det = (adx * adx + ady * ady) * (bdx * cdy - cdx * bdy) +
                       (bdx * bdx + bdy * bdy) * (cdx * ady - adx * cdy) +
                       (cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady);
    return (det > 0) - (det < 0);
}

std::uint64_t Key(GridPoint p) {
    return std::uint64_t(std::uint32_t(p.x)) << 32 | std::uint32_t(p.y);
}

std::vector<std::uint64_t> Keys(const Points& points) {
    std::vector<std::uint64_t> keys;
    for (const GridPoint p : points) keys.push_back(Key(p));
    return keys;
}

// The corners of the convex hull, counter-clockwise (monotone chain over
// distinct points, collinear ones left out).
Points ConvexHull(Points p) {
    std::sort(p.begin(), p.end(), [](GridPoint a, GridPoint b) { return Key(a) < Key(b); });
    Points hull(2 * p.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && ExactOrientation(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
        hull[k++] = p[i];
    }
    for (std::size_t i = p.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && ExactOrientation(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
        hull[k++] = p[i];
    }
    hull.resize(k - 1);
    return hull;
}

__int128 TwiceArea(GridPoint a, GridPoint b, GridPoint c) {
    const __int128 bx = b.x - a.x, by = b.y - a.y, cx = c.x - a.x, cy = c.y - a.y;
    return bx * cy - by * cx;
}

std::string Show(GridPoint p) {
    std::ostringstream text;
    text << '(' << p.x << ", " << p.y << ')';
    return text.str();
}

// The triangles are a Delaunay triangulation of the distinct points: every
// triangle counter-clockwise with positive area, no directed edge twice,
// every node a corner, 2n - 2 - h triangles (h the nodes on the hull's
// boundary), areas adding up to the hull's, and across every interior edge
// the neighbour's far corner not strictly inside the triangle's circle.
testing::AssertionResult IsDelaunayTriangulation(const Points& points, const Triangles& triangles) {
    const std::int32_t n = static_cast<std::int32_t>(points.size());
    std::vector<std::pair<std::uint64_t, std::int32_t>> edges; // (from << 32 | to, far corner)
    std::vector<bool> used(points.size());
    __int128 area = 0;
    for (const auto& t : triangles) {
        for (const std::int32_t v : t)
            if (v < 0 || v >= n) return testing::AssertionFailure() << "corner " << v;
        const GridPoint a = points[t[0]], b = points[t[1]], c = points[t[2]];
        if (ExactOrientation(a, b, c) <= 0)
            return testing::AssertionFailure()
                   << "not counter-clockwise: " << Show(a) << Show(b) << Show(c);
        area += TwiceArea(a, b, c);
        for (int k = 0; k < 3; ++k) {
            used[t[k]] = true;
            edges.push_back(
                {std::uint64_t(t[k]) << 32 | std::uint32_t(t[(k + 1) % 3]), t[(k + 2) % 3]});
        }
    }
    if (std::count(used.begin(), used.end(), false) != 0)
        return testing::AssertionFailure() << "a node is no corner";
    std::sort(edges.begin(), edges.end());
    for (std::size_t k = 1; k < edges.size(); ++k)
        if (edges[k].first == edges[k - 1].first)
            return testing::AssertionFailure() << "a directed edge twice";
    const Points hull = ConvexHull(points);
    __int128 hullArea = 0;
    for (std::size_t k = 2; k < hull.size(); ++k)
        hullArea += TwiceArea(hull[0], hull[k - 1], hull[k]);
    if (area != hullArea) return testing::AssertionFailure() << "areas differ from the hull's";
    std::int64_t onHull = 0;
    for (const GridPoint p : points) {
        for (std::size_t k = 0; k < hull.size(); ++k) {
            const GridPoint a = hull[k], b = hull[(k + 1) % hull.size()];
            if (ExactOrientation(a, b, p) == 0 && std::min(a.x, b.x) <= p.x &&
                p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
                p.y <= std::max(a.y, b.y)) {
                ++onHull;
                break;
            }
        }
    }
    if (static_cast<std::int64_t>(triangles.size()) != 2 * std::int64_t{n} - 2 - onHull)
        return testing::AssertionFailure() << triangles.size() << " triangles for " << n
                                           << " nodes, " << onHull << " on the hull";
    for (const auto& [key, far] : edges) {
        const std::uint64_t back = (key & 0xffffffffu) << 32 | key >> 32;
        const auto across =
            std::lower_bound(edges.begin(), edges.end(), std::pair(back, INT32_MIN));
        if (across == edges.end() || across->first != back) continue;
        const GridPoint a = points[key >> 32], b = points[key & 0xffffffffu];
        if (ExactInCircleFromA(a, b, points[far], points[across->second]) > 0)
            return testing::AssertionFailure() << "edge " << Show(a) << Show(b) << " not Delaunay";
    }
    return testing::AssertionSuccess();
}

// ---- Sets ----

Points Distinct(const Points& points) {
    std::set<std::uint64_t> seen;
    Points out;
    for (const GridPoint p : points)
        if (seen.insert(Key(p)).second) out.push_back(p);
    return out;
}

Points Uniform(std::int32_t n, std::int32_t side, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<std::int32_t> coordinate(0, side);
    Points points;
    for (std::int32_t k = 0; k < n; ++k) points.push_back({coordinate(rng), coordinate(rng)});
    return Distinct(points);
}

// Doubles snapped through their own box's frame.
Points Snapped(const std::vector<std::array<double, 2>>& xy) {
    double minX = xy[0][0], maxX = minX, minY = xy[0][1], maxY = minY;
    for (const auto& [x, y] : xy) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    GridFrame frame{};
    EXPECT_TRUE(FitGridFrame(minX, minY, maxX, maxY, frame));
    Points points;
    for (const auto& [x, y] : xy) points.push_back(SnapToGrid(frame, x, y));
    return points;
}

std::vector<std::array<double, 2>> Lattice(double x0, double y0, double step, int side) {
    std::vector<std::array<double, 2>> xy;
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) xy.push_back({x0 + step * i, y0 + step * j});
    std::shuffle(xy.begin(), xy.end(), std::mt19937(side));
    return xy;
}

Points Clustered(std::int32_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<std::array<double, 2>> xy;
    std::uniform_real_distribution<double> centre(0, 1000);
    for (int cluster = 0; cluster < 20; ++cluster) {
        std::normal_distribution<double> x(centre(rng), 5), y(centre(rng), 5);
        for (std::int32_t k = 0; k < n / 20; ++k) xy.push_back({x(rng), y(rng)});
    }
    return Distinct(Snapped(xy));
}

// The lattice points of x^2 + y^2 = r^2 around (cx, cy).
Points CircleLattice(std::int64_t r, std::int32_t cx, std::int32_t cy) {
    Points points;
    for (std::int64_t x = -r; x <= r; ++x) {
        const std::int64_t y = std::llround(std::sqrt(double(r * r - x * x)));
        if (x * x + y * y != r * r) continue;
        points.push_back({cx + std::int32_t(x), cy + std::int32_t(y)});
        if (y != 0) points.push_back({cx + std::int32_t(x), cy - std::int32_t(y)});
    }
    return points;
}

// 100 points on the circle of radius 5^12 around (2^29, 2^29): the Gaussian
// integers (2 + i)^j (2 - i)^(24 - j) and their quarter turns.
Points BigCircle() {
    Points points;
    constexpr std::int32_t kCentre = 1 << 29;
    for (int j = 0; j <= 24; ++j) {
        std::int64_t x = 1, y = 0;
        for (int k = 0; k < 24; ++k) {
            const std::int64_t s = k < j ? 1 : -1; // times 2 + s i
            std::tie(x, y) = std::pair(2 * x - s * y, 2 * y + s * x);
        }
        for (int turn = 0; turn < 4; ++turn) {
            points.push_back({kCentre + std::int32_t(x), kCentre + std::int32_t(y)});
            std::tie(x, y) = std::pair(-y, x);
        }
    }
    return points;
}

// Three nodes close together (2^10 to 2^21 apart) and a fourth rounded onto
// their circle far away: the determinant is a small integer beside terms
// near 2^117. Only those off the circle (sign not 0) are kept.
std::vector<std::array<GridPoint, 4>> NearCocircularQuadruples() {
    std::mt19937_64 rng(1);
    std::vector<std::array<GridPoint, 4>> quadruples;
    constexpr std::int32_t kQuarter = kGridSpan / 4;
    while (quadruples.size() < 200) {
        const auto below = [&rng](std::int64_t n) { return std::int32_t(rng() % n); };
        const GridPoint a{kQuarter + below(2 * kQuarter), kQuarter + below(2 * kQuarter)};
        const std::int32_t s = 1 << (10 + below(12));
        const GridPoint b{a.x + s + below(7), a.y + below(7)};
        const GridPoint c{a.x + 2 * s + below(7), a.y + below(64)};
        if (ExactOrientation(a, b, c) <= 0) continue;
        const double bx = b.x - a.x, by = b.y - a.y, cx = c.x - a.x, cy = c.y - a.y;
        const double twice = 2 * (bx * cy - by * cx);
        const double ux = (cy * (bx * bx + by * by) - by * (cx * cx + cy * cy)) / twice;
        const double uy = (bx * (cx * cx + cy * cy) - cx * (bx * bx + by * by)) / twice;
        const double angle = double(rng() % 100000) / 100000 * 2 * std::numbers::pi;
        const double dx = a.x + ux + std::hypot(ux, uy) * std::cos(angle);
        const double dy = a.y + uy + std::hypot(ux, uy) * std::sin(angle);
        if (!(dx >= 0 && dy >= 0 && dx <= kGridSpan && dy <= kGridSpan)) continue;
        const GridPoint d{std::int32_t(std::lround(dx)), std::int32_t(std::lround(dy))};
        if (ExactInCircleFromA(a, b, c, d) != 0) quadruples.push_back({a, b, c, d});
    }
    return quadruples;
}

// A rectangle's border sampled densely (every 7th grid step of a 1400 by
// 700 box) and random nodes inside.
Points RectangleBorderAndInside() {
    Points points;
    for (std::int32_t x = 0; x < 1400; x += 7)
        points.push_back({x, 0}), points.push_back({x + 7, 700});
    for (std::int32_t y = 0; y < 700; y += 7)
        points.push_back({1400, y}), points.push_back({0, y + 7});
    std::mt19937 rng(7);
    for (int k = 0; k < 600; ++k)
        points.push_back({1 + std::int32_t(rng() % 1399), 1 + std::int32_t(rng() % 699)});
    return Distinct(points);
}

// Many nodes on one line and the rest off it.
Points LineAnd(std::vector<GridPoint> off) {
    Points points;
    for (std::int32_t k = 0; k < 300; ++k) points.push_back({1000 + 3 * k, 2000 + 2 * k});
    points.insert(points.end(), off.begin(), off.end());
    std::shuffle(points.begin(), points.end(), std::mt19937(300));
    return points;
}

struct NamedSet {
    std::string name;
    Points points;
};

std::vector<NamedSet> Sets() {
    std::vector<NamedSet> sets = {
        {"Uniform", Uniform(30000, kGridSpan, 1)},
        {"Clustered", Clustered(20000, 2)},
        // Decimal degrees do not land on a lattice of the grid: near-cocircular.
        {"DegreesLattice", Snapped(Lattice(-84.40, 33.70, 0.002, 90))},
        // Whole metres do: exactly cocircular quadruples everywhere.
        {"MetresLattice", Snapped(Lattice(500000, 4100000, 25, 90))},
        {"SmallLattice", Snapped(Lattice(0, 0, 1, 21))},
        {"Circle5", CircleLattice(5, 100, 100)},
        {"Circle65AndCentre",
         [] {
             Points p = CircleLattice(65, 1000, 1000);
             p.push_back({1000, 1000});
             return p;
         }()},
        {"BigCircle", BigCircle()},
        {"RectangleBorder", RectangleBorderAndInside()},
        {"LineAndOneOff", LineAnd({{1500, 1000}})},
        {"LineAndBothSides", LineAnd({{1200, 3000}, {1800, 1000}})},
    };
    for (unsigned seed = 0; seed < 20; ++seed)
        sets.push_back({"SmallBox" + std::to_string(seed), Uniform(150, 20, seed)});
    return sets;
}

class ExactTriangulationSet : public testing::TestWithParam<NamedSet> {};

TEST_P(ExactTriangulationSet, IsDelaunayTriangulationOfAllNodes) {
    const Points& points = GetParam().points;
    Triangles triangles;
    const ExactMeshResult result = TriangulateExactly(points, triangles);
    ASSERT_EQ(result.status, ExactMeshStatus::kBuilt);
    EXPECT_TRUE(IsDelaunayTriangulation(points, triangles));
}

INSTANTIATE_TEST_SUITE_P(Sets, ExactTriangulationSet, testing::ValuesIn(Sets()),
                         [](const testing::TestParamInfo<NamedSet>& info) {
                             return info.param.name;
                         });

} // namespace

TEST(FitGridFrame, LongerSideSpansAtMostTheGridAndHalfOfItExclusive) {
    // The largest exponent with side * 2^exponent <= 2^30, also for sides
    // that are powers of two and boxes of no height or width.
    const std::array<std::array<double, 4>, 8> boxes = {{
        {0, 0, 1, 1},
        {0, 0, 0.75, 0.5},
        {-3, 10, -3, 13},
        {1e-300, 0, 3e-300, 1e-301},
        {-84.5, 33.1, -84.1, 33.9},
        {500000.25, 4100000, 512000, 4100001},
        {0, 0, 0x1p40, 0x1p39},
        {-1e300, -1e300, 1e300, 1e300},
    }};
    for (const auto& [minX, minY, maxX, maxY] : boxes) {
        GridFrame frame{};
        ASSERT_TRUE(FitGridFrame(minX, minY, maxX, maxY, frame)) << minX << " " << maxX;
        const double side = std::max(maxX - minX, maxY - minY);
        EXPECT_LE(std::ldexp(side, frame.exponent), kGridSpan) << side;
        EXPECT_GT(std::ldexp(side, frame.exponent + 1), kGridSpan) << side;
        EXPECT_EQ(frame.originX, minX);
        EXPECT_EQ(frame.originY, minY);
        const GridPoint top = SnapToGrid(frame, maxX, maxY);
        EXPECT_EQ(std::max(top.x, top.y), std::nearbyint(std::ldexp(side, frame.exponent)));
    }
}

TEST(FitGridFrame, RefusesAPointAndLeavesTheFrame) {
    GridFrame frame{1, 2, 3};
    EXPECT_FALSE(FitGridFrame(5, -7, 5, -7, frame));
    EXPECT_FALSE(FitGridFrame(-1e308, 0, 1e308, 0, frame)); // the side overflows
    EXPECT_EQ(frame.originX, 1);
    EXPECT_EQ(frame.originY, 2);
    EXPECT_EQ(frame.exponent, 3);
}

TEST(SnapToGrid, RoundsToNearestEvenAndClampsToTheGrid) {
    const GridFrame frame{-8, 100, -2}; // four units a step
    const std::array<std::array<double, 4>, 7> cases = {{
        // x, y, grid x, grid y
        {-8, 100, 0, 0},
        {-6, 102, 0, 0}, // half a step: to the even step 0
        {-2, 106, 2, 2}, // one and a half: to 2
        {-1.9, 105.9, 2, 1},
        {-100, 90, 0, 0}, // below the box
        {0x1p40, 0x1p40, kGridSpan, kGridSpan},
        {-8 + 4.0 * kGridSpan, 100 + 4.0 * kGridSpan - 4, kGridSpan, kGridSpan - 1},
    }};
    for (const auto& [x, y, gx, gy] : cases) {
        const GridPoint g = SnapToGrid(frame, x, y);
        EXPECT_EQ(g.x, gx) << x;
        EXPECT_EQ(g.y, gy) << y;
    }
}

TEST(SnapToGrid, ScalingTheDataByPowersOfTwoKeepsEveryGridPointAndTriangle) {
    // Survey-like coordinates with centimetres, scaled by 2^k for several k.
    std::mt19937 rng(2024);
    std::uniform_real_distribution<double> east(512000, 514000), north(4103000, 4104500);
    std::vector<std::array<double, 2>> xy;
    for (int k = 0; k < 3000; ++k)
        xy.push_back({std::round(east(rng) * 100) / 100, std::round(north(rng) * 100) / 100});
    const Points base = Snapped(xy);
    Triangles baseTriangles;
    ASSERT_EQ(TriangulateExactly(base, baseTriangles).status, ExactMeshStatus::kBuilt);
    ASSERT_TRUE(IsDelaunayTriangulation(base, baseTriangles));
    for (const int k : {-900, -60, -7, -1, 1, 3, 52, 800}) {
        std::vector<std::array<double, 2>> scaled = xy;
        for (auto& [x, y] : scaled) x = std::ldexp(x, k), y = std::ldexp(y, k);
        const Points points = Snapped(scaled);
        EXPECT_EQ(Keys(points), Keys(base)) << "2^" << k;
        Triangles triangles;
        ASSERT_EQ(TriangulateExactly(points, triangles).status, ExactMeshStatus::kBuilt);
        EXPECT_EQ(triangles, baseTriangles) << "2^" << k;
    }
}

TEST(ExactPredicates, AgreeWithExactArithmeticOnRandomNodes) {
    std::mt19937 rng(99);
    for (const std::int32_t side : {kGridSpan, 1 << 16, 40}) {
        std::uniform_int_distribution<std::int32_t> coordinate(0, side);
        const auto random = [&] { return GridPoint{coordinate(rng), coordinate(rng)}; };
        for (int k = 0; k < 20000; ++k) {
            GridPoint a = random(), b = random(), c = random();
            const GridPoint d = random();
            ASSERT_EQ(OrientationSign(a, b, c), ExactOrientation(a, b, c));
            if (ExactOrientation(a, b, c) < 0) std::swap(b, c);
            if (ExactOrientation(a, b, c) == 0) continue;
            ASSERT_EQ(InCircleSign(a, b, c, d), ExactInCircleFromA(a, b, c, d))
                << Show(a) << Show(b) << Show(c) << Show(d);
        }
    }
}

TEST(ExactPredicates, HandCases) {
    const GridPoint o{0, 0}, x{10, 0}, y{0, 10}, xy{10, 10};
    EXPECT_EQ(OrientationSign(o, x, y), 1);
    EXPECT_EQ(OrientationSign(o, y, x), -1);
    EXPECT_EQ(OrientationSign(o, xy, {kGridSpan, kGridSpan}), 0);
    EXPECT_EQ(InCircleSign(o, x, y, {5, 5}), 1);
    EXPECT_EQ(InCircleSign(o, x, y, xy), 0);
    EXPECT_EQ(InCircleSign(o, x, y, {11, 11}), -1);
    EXPECT_EQ(InCircleSign(o, y, x, {5, 5}), -1); // clockwise: reversed
    // The widest grid: a circle through three corners of the whole grid.
    const GridPoint far{kGridSpan, 0}, top{0, kGridSpan}, corner{kGridSpan, kGridSpan};
    EXPECT_EQ(InCircleSign(o, far, top, corner), 0);
    EXPECT_EQ(InCircleSign(o, far, top, {kGridSpan, kGridSpan - 1}), 1);
    EXPECT_EQ(InCircleSign(o, far, corner, {0, kGridSpan - 1}), 1);
}

TEST(ExactPredicates, ExactOnAndNextToABigCircleWhereDoublesFail) {
    // Four points on the circle of radius 5^12: the determinant is 0 while
    // its terms are near 2^117, so a double evaluation alone gets signs
    // wrong; a step of one off the circle must still be told apart.
    const Points circle = BigCircle();
    std::mt19937 rng(5);
    int doubleWrong = 0;
    for (int k = 0; k < 20000; ++k) {
        GridPoint a = circle[rng() % 100], b = circle[rng() % 100], c = circle[rng() % 100];
        GridPoint d = circle[rng() % 100];
        if (ExactOrientation(a, b, c) < 0) std::swap(b, c);
        if (ExactOrientation(a, b, c) == 0) continue;
        const std::array<GridPoint, 5> probes = {d, GridPoint{d.x + 1, d.y},
                                                 GridPoint{d.x - 1, d.y}, GridPoint{d.x, d.y + 1},
                                                 GridPoint{d.x, d.y - 1}};
        for (const GridPoint p : probes) {
            const int exact = ExactInCircleFromA(a, b, c, p);
            ASSERT_EQ(InCircleSign(a, b, c, p), exact) << Show(a) << Show(b) << Show(c) << Show(p);
            doubleWrong += NaiveDoubleInCircle(a, b, c, p) != exact;
        }
        ASSERT_EQ(ExactInCircleFromA(a, b, c, d), 0);
    }
    EXPECT_GT(doubleWrong, 1000);
}

TEST(ExactPredicates, ExactNearCircleThroughCloseNodes) {
    int doubleWrong = 0;
    for (const auto& [a, b, c, d] : NearCocircularQuadruples()) {
        const int exact = ExactInCircleFromA(a, b, c, d);
        EXPECT_EQ(InCircleSign(a, b, c, d), exact) << Show(a) << Show(b) << Show(c) << Show(d);
        doubleWrong += NaiveDoubleInCircle(a, b, c, d) != exact;
    }
    EXPECT_GT(doubleWrong, 5);
}

TEST(ExactPredicates, OrientationOnLongLines) {
    // Lattice points of lines across the whole grid, and one step off them.
    std::mt19937 rng(17);
    for (int k = 0; k < 20000; ++k) {
        const std::int32_t dx = 1 + std::int32_t(rng() % 1000), dy = 1 + std::int32_t(rng() % 1000);
        const std::int32_t steps = kGridSpan / std::max(dx, dy);
        const std::int32_t i = std::int32_t(rng() % steps), j = std::int32_t(rng() % steps);
        const GridPoint a{0, 0}, b{dx * i, dy * i}, c{dx * j, dy * j};
        for (const GridPoint p : {c, GridPoint{c.x + 1, c.y}, GridPoint{c.x, c.y + 1}})
            ASSERT_EQ(OrientationSign(a, b, p), ExactOrientation(a, b, p));
    }
}

TEST(TriangulateExactly, BigCircleAndItsCentreMakeAFan) {
    Points points = BigCircle();
    points.push_back({1 << 29, 1 << 29});
    Triangles triangles;
    ASSERT_EQ(TriangulateExactly(points, triangles).status, ExactMeshStatus::kBuilt);
    EXPECT_TRUE(IsDelaunayTriangulation(points, triangles));
    EXPECT_EQ(triangles.size(), 100u);
    for (const auto& t : triangles) EXPECT_TRUE(std::find(t.begin(), t.end(), 100) != t.end());
}

TEST(TriangulateExactly, FourNodesNearOneCircleTakeTheExactDiagonal) {
    for (const auto& quadruple : NearCocircularQuadruples()) {
        const Points points(quadruple.begin(), quadruple.end());
        Triangles triangles;
        ASSERT_EQ(TriangulateExactly(points, triangles).status, ExactMeshStatus::kBuilt);
        EXPECT_TRUE(IsDelaunayTriangulation(points, triangles))
            << Show(points[0]) << Show(points[1]) << Show(points[2]) << Show(points[3]);
    }
}

TEST(TriangulateExactly, FewerThanThreeNodesEmptyTheTriangles) {
    for (std::size_t n = 0; n < 3; ++n) {
        const Points points(n, GridPoint{3, 4});
        Triangles triangles = {{0, 1, 2}};
        EXPECT_EQ(TriangulateExactly(points, triangles).status, ExactMeshStatus::kFewerThanThree);
        EXPECT_TRUE(triangles.empty());
    }
}

TEST(TriangulateExactly, AllOnOneLineRepeatedOrNot) {
    const std::vector<Points> lines = {
        {{0, 0}, {1, 0}, {2, 0}},
        {{5, 9}, {5, 1}, {5, 4}, {5, 100}},
        {{0, 0}, {kGridSpan, kGridSpan}, {7, 7}, {kGridSpan / 2, kGridSpan / 2}},
        {{0, 0}, {0, 0}, {0, 0}},
        {{1, 2}, {3, 5}, {1, 2}, {5, 8}, {3, 5}},
        LineAnd({}),
    };
    for (const Points& points : lines) {
        Triangles triangles = {{0, 1, 2}};
        EXPECT_EQ(TriangulateExactly(points, triangles).status, ExactMeshStatus::kAllOnOneLine)
            << points.size();
        EXPECT_TRUE(triangles.empty());
    }
}

TEST(TriangulateExactly, NamesTheTwoNodesAtOnePlace) {
    struct Case {
        Points points;
        std::int32_t first, second;
    };
    Points line = LineAnd({{1500, 1000}});
    line.push_back(line[120]);
    std::vector<Case> cases = {
        {{{0, 0}, {10, 0}, {0, 10}, {10, 0}}, 1, 3},
        {{{4, 4}, {4, 4}, {0, 10}, {10, 0}}, 0, 1},
        {{{4, 4}, {0, 10}, {10, 0}, {20, 20}, {0, 10}}, 1, 4},
        {line, 120, 301}, // one of the nodes on the line, which are inserted late
    };
    // Pairs over several rounds of the order, so that either node of a pair
    // may be the one met first.
    const Points random = Uniform(2000, 1 << 20, 3);
    std::mt19937 rng(4);
    for (int k = 0; k < 40; ++k) {
        const std::int32_t i = std::int32_t(rng() % 1999),
                           j = i + 1 + std::int32_t(rng() % (1999 - i));
        Points points = random;
        points[j] = points[i];
        cases.push_back({points, i, j});
    }
    for (const Case& c : cases) {
        Triangles triangles = {{0, 1, 2}};
        const ExactMeshResult result = TriangulateExactly(c.points, triangles);
        EXPECT_EQ(result.status, ExactMeshStatus::kSamePosition);
        EXPECT_EQ(result.first, c.first);
        EXPECT_EQ(result.second, c.second);
        EXPECT_TRUE(triangles.empty());
    }
}

TEST(TriangulateExactly, ManyRepeatsNameOneTruePair) {
    Points points = Uniform(5000, 1 << 12, 11);
    const std::size_t distinct = points.size();
    std::mt19937 rng(12);
    for (int k = 0; k < 50; ++k) points.push_back(points[rng() % distinct]);
    std::shuffle(points.begin(), points.end(), rng);
    Triangles triangles;
    const ExactMeshResult result = TriangulateExactly(points, triangles);
    ASSERT_EQ(result.status, ExactMeshStatus::kSamePosition);
    ASSERT_LT(result.first, result.second);
    ASSERT_LT(result.second, std::int32_t(points.size()));
    EXPECT_EQ(Key(points[result.first]), Key(points[result.second]));
}
