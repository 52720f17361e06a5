// Random and degenerate node sets, through both entries of the
// construction: the structure stays valid, the table consistent, and the
// result Delaunay by an exact in-circle test.
#include "mesh/delaunay.h"

#include "mesh/spatial_triangulation.h"
#include "mesh/triangle_list.h"
#include "mesh_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Points = std::vector<MeshPoint>;

std::int32_t Below(std::mt19937& rng, std::int32_t n) {
    return static_cast<std::int32_t>(rng() % static_cast<std::uint32_t>(n));
}

// Triangulates, lists and checks one set; returns whether all checks passed.
bool CheckSet(const Points& points, bool requirePositiveAreas) {
    const auto [expected, inserted] = ExpectTriangulation(points);
    MeshStore s(points);
    const std::int32_t status = s.Triangulate();
    EXPECT_EQ(status, expected);
    if (status != expected || inserted == 0) return status == expected;
    bool ok = true;
    const auto check = [&](testing::AssertionResult r) {
        EXPECT_TRUE(r);
        ok = ok && r;
    };
    check(IsValidTriangulation(inserted, s.X(), s.Y(), s.mesh));
    if (!ok) return false;
    EXPECT_EQ(s.List(inserted), 0);
    check(IsValidTriangleTable(inserted, s.mesh, s.Table(), s.triangleCount));
    std::int32_t flat = 0;
    const Points in(points.begin(), points.begin() + inserted);
    check(IsDelaunay(in, s.Table(), s.triangleCount, &flat));
    if (requirePositiveAreas) {
        EXPECT_EQ(flat, 0);
        ok = ok && flat == 0;
    }
    return ok;
}

using Triangles = std::set<std::array<std::int32_t, 3>>;

Triangles Corners(MeshStore& s) {
    Triangles corners;
    for (std::int32_t t = 1; t <= s.triangleCount; ++t)
        corners.insert({s.Table()[t][1], s.Table()[t][2], s.Table()[t][3]});
    return corners;
}

// Some pair of neighbouring rows has its four corners on one circle, where
// either diagonal is Delaunay.
bool HasCocircularNeighbours(const Points& points, MeshStore& s) {
    for (std::int32_t t = 1; t <= s.triangleCount; ++t) {
        const auto& row = s.Table()[t];
        for (std::int32_t side = 1; side <= 3; ++side) {
            const std::int32_t m = row[3 + side];
            if (m == 0) continue;
            const auto& other = s.Table()[m];
            std::int32_t far = 0;
            for (std::int32_t c = 1; c <= 3; ++c)
                if (other[c] != row[1] && other[c] != row[2] && other[c] != row[3]) far = other[c];
            const MeshPoint a = points[row[1] - 1], b = points[row[2] - 1], c = points[row[3] - 1],
                            p = points[far - 1];
            const __int128 ax = a.x - p.x, ay = a.y - p.y, bx = b.x - p.x, by = b.y - p.y,
                           cx = c.x - p.x, cy = c.y - p.y;
            if ((ax * ax + ay * ay) * (bx * cy - cx * by) -
                    (bx * bx + by * by) * (ax * cy - cx * ay) +
                    (cx * cx + cy * cy) * (ax * by - bx * ay) ==
                0)
                return true;
        }
    }
    return false;
}

// The same set through TriangulateNodesInSpatialOrder. Its status is the one
// the set calls for in the curve's order, named by node index; on success the
// same checks hold, its table is ListTriangles' for its structure, and where the
// Delaunay triangulation is unique (no zero-area triangle, no cocircular
// neighbours) its triangles are those of TriangulateNodes.
bool CheckSetInSpatialOrder(const Points& points, bool requirePositiveAreas) {
    const std::int32_t n = static_cast<std::int32_t>(points.size());
    const std::int32_t expected = ExpectStatusInSpatialOrder(points);
    MeshStore s(points);
    const std::int32_t status = s.TriangulateInSpatialOrder();
    EXPECT_EQ(status, expected);
    if (status != expected || status != 0) return status == expected;
    bool ok = true;
    const auto check = [&](testing::AssertionResult r) {
        EXPECT_TRUE(r);
        ok = ok && r;
    };
    check(IsValidTriangulation(n, s.X(), s.Y(), s.mesh));
    if (!ok) return false;
    check(IsTheListOfTheStructure(s));
    check(IsValidTriangleTable(n, s.mesh, s.Table(), s.triangleCount));
    std::int32_t flat = 0;
    check(IsDelaunay(points, s.Table(), s.triangleCount, &flat));
    if (requirePositiveAreas) {
        EXPECT_EQ(flat, 0);
        ok = ok && flat == 0;
    }
    MeshStore design(points);
    std::int32_t designFlat = -1;
    if (ok && flat == 0 && design.Triangulate() == 0 && design.List(n) == 0 &&
        IsDelaunay(points, design.Table(), design.triangleCount, &designFlat) && designFlat == 0 &&
        !HasCocircularNeighbours(points, design)) {
        EXPECT_EQ(Corners(s), Corners(design));
        ok = ok && Corners(s) == Corners(design);
    }
    return ok;
}

bool HasCollinearTriple(const Points& p, MeshPoint q) {
    for (std::size_t i = 0; i < p.size(); ++i)
        for (std::size_t j = i + 1; j < p.size(); ++j)
            if (Cross(p[i], p[j], q) == 0) return true;
    return false;
}

// Client-area pixels, no three nodes collinear.
Points GeneralPosition(std::mt19937& rng, std::int32_t n) {
    Points p;
    while (static_cast<std::int32_t>(p.size()) < n) {
        const MeshPoint q{Below(rng, 400), Below(rng, 351)};
        if (!HasCollinearTriple(p, q) &&
            std::none_of(p.begin(), p.end(), [q](MeshPoint r) { return r.x == q.x && r.y == q.y; }))
            p.push_back(q);
    }
    return p;
}

// n distinct points with coordinates 0..range.
Points Distinct(std::mt19937& rng, std::int32_t n, std::int32_t range) {
    std::set<std::pair<std::int32_t, std::int32_t>> seen;
    Points p;
    while (static_cast<std::int32_t>(p.size()) < n) {
        const MeshPoint q{Below(rng, range + 1), Below(rng, range + 1)};
        if (seen.insert({q.x, q.y}).second) p.push_back(q);
    }
    return p;
}

// Degenerate families of up to 30 nodes.
Points SmallLattice(std::mt19937& rng) {
    const std::int32_t side = 2 + Below(rng, 5), n = 3 + Below(rng, 28);
    Points p;
    for (std::int32_t i = 0; i < n; ++i)
        p.push_back({Below(rng, side) * 10, Below(rng, side) * 10});
    return p;
}

Points ShuffledLattice(std::mt19937& rng) {
    const std::int32_t w = 2 + Below(rng, 5), h = 2 + Below(rng, 5);
    Points p;
    for (std::int32_t i = 0; i < w; ++i)
        for (std::int32_t j = 0; j < h; ++j) p.push_back({i * 7, j * 7});
    std::shuffle(p.begin(), p.end(), rng);
    p.resize(std::min<std::size_t>(p.size(), 30));
    return p;
}

// A proper triangle, then nodes on the lines of its edges (inside the edge,
// at an end, beyond either end), some elsewhere, a few repeated.
Points OnEdgeLines(std::mt19937& rng) {
    const MeshPoint corners[3] = {
        {100, 100}, {220, 100 + 20 * Below(rng, 3)}, {100 + 30 * Below(rng, 3), 250}};
    Points p(corners, corners + 3);
    const std::int32_t n = 4 + Below(rng, 27);
    while (static_cast<std::int32_t>(p.size()) < n) {
        const std::int32_t pick = Below(rng, 10);
        if (pick < 7) {
            const MeshPoint a = corners[pick % 3], b = corners[(pick + 1) % 3];
            const std::int32_t t = Below(rng, 21) - 10; // tenths along a->b
            const std::int32_t dx = b.x - a.x, dy = b.y - a.y;
            if (dx % 10 == 0 && dy % 10 == 0) p.push_back({a.x + t * dx / 10, a.y + t * dy / 10});
        } else if (pick < 9) {
            p.push_back({Below(rng, 400), Below(rng, 351)});
        } else {
            p.push_back(p[Below(rng, static_cast<std::int32_t>(p.size()))]);
        }
    }
    return p;
}

// Each new node on the line through two earlier ones: at either of them,
// between them or beyond, at a multiple of their reduced lattice step.
Points OnLinesThroughNodes(std::mt19937& rng) {
    Points p{{Below(rng, 50), Below(rng, 50)},
             {Below(rng, 50), Below(rng, 50)},
             {Below(rng, 50), Below(rng, 50)}};
    const std::int32_t n = 4 + Below(rng, 27);
    while (static_cast<std::int32_t>(p.size()) < n) {
        const std::int32_t size = static_cast<std::int32_t>(p.size());
        const MeshPoint a = p[Below(rng, size)], b = p[Below(rng, size)];
        const std::int32_t dx = b.x - a.x, dy = b.y - a.y, g = std::gcd(dx, dy);
        const std::int32_t t = Below(rng, 9) - 4;
        if (g != 0) p.push_back({a.x + t * dx / g, a.y + t * dy / g});
    }
    return p;
}

// A proper first triangle followed by a collinear run along one direction.
Points CollinearRun(std::mt19937& rng) {
    Points p{{0, 0}, {40, 0}, {20, 20 + Below(rng, 20)}};
    const std::int32_t dx = Below(rng, 5) - 2, dy = Below(rng, 3) - 1;
    const MeshPoint base{Below(rng, 60) - 10, Below(rng, 40) - 10};
    const std::int32_t n = 4 + Below(rng, 27);
    for (std::int32_t i = 0; static_cast<std::int32_t>(p.size()) < n; ++i)
        p.push_back({base.x + dx * (i * 7 % 23 - 11), base.y + dy * (i * 7 % 23 - 11)});
    if (Below(rng, 2)) std::shuffle(p.begin() + 3, p.end(), rng);
    return p;
}

// Nodes 1 and 2, then a run on their line (between them, beyond either end,
// some repeated), then nodes anywhere, now and then on the line again.
Points OnTheLineOfTheFirstTwo(std::mt19937& rng) {
    const MeshPoint a{Below(rng, 200), Below(rng, 200)};
    const MeshPoint step{Below(rng, 7) - 3, Below(rng, 7) - 3};
    const auto onLine = [&] {
        const std::int32_t t = Below(rng, 25) - 8;
        return MeshPoint{a.x + t * step.x, a.y + t * step.y};
    };
    Points p{a, {a.x + 8 * step.x, a.y + 8 * step.y}};
    const std::int32_t run = Below(rng, 12), n = 3 + run + Below(rng, 16);
    while (static_cast<std::int32_t>(p.size()) < 2 + run) p.push_back(onLine());
    while (static_cast<std::int32_t>(p.size()) < n)
        p.push_back(Below(rng, 4) == 0 ? onLine() : MeshPoint{Below(rng, 400), Below(rng, 351)});
    return p;
}

// Integer points on circles around one centre, with the centre now and then.
Points Cocircular(std::mt19937& rng) {
    static const std::int32_t radii[] = {5, 25, 65};
    const std::int32_t r = radii[Below(rng, 3)];
    Points ring;
    for (std::int32_t x = -r; x <= r; ++x)
        for (std::int32_t y = -r; y <= r; ++y)
            if (x * x + y * y == r * r) ring.push_back({200 + x, 180 + y});
    std::shuffle(ring.begin(), ring.end(), rng);
    ring.resize(std::min<std::size_t>(ring.size(), 3 + Below(rng, 28)));
    if (Below(rng, 3) == 0)
        ring.insert(ring.begin() + Below(rng, static_cast<std::int32_t>(ring.size())), {200, 180});
    ring.resize(std::min<std::size_t>(ring.size(), 30));
    return ring;
}

} // namespace

TEST(DelaunayProperty, SmallSetsInGeneralPosition) {
    std::mt19937 rng(20261222);
    std::int32_t sets = 0;
    for (; sets < 3000; ++sets) {
        const Points p = GeneralPosition(rng, 3 + Below(rng, 28));
        if (!CheckSet(p, true) || !CheckSetInSpatialOrder(p, true)) {
            ADD_FAILURE() << "set " << sets << ": " << Describe(p);
            break;
        }
    }
    EXPECT_EQ(sets, 3000);
}

TEST(DelaunayProperty, ThousandsOfPointsUpTo4000) {
    std::mt19937 rng(4000);
    for (const std::int32_t n : {1000, 3000, 6000}) {
        Points p = Distinct(rng, n, 4000);
        EXPECT_TRUE(CheckSet(p, false)) << n << " points";
        EXPECT_TRUE(CheckSetInSpatialOrder(p, false)) << n << " points in spatial order";
        std::sort(p.begin(), p.end(),
                  [](MeshPoint a, MeshPoint b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
        std::swap(p[2], p[p.size() / 2]); // the first three sorted nodes may be collinear
        EXPECT_TRUE(CheckSet(p, false)) << n << " points sorted";
    }
}

TEST(DelaunayProperty, ShuffledLargeLattice) {
    std::mt19937 rng(60);
    Points p;
    for (std::int32_t i = 0; i < 60; ++i)
        for (std::int32_t j = 0; j < 60; ++j) p.push_back({i * 60, j * 60});
    std::shuffle(p.begin(), p.end(), rng);
    EXPECT_TRUE(CheckSet(p, false));
    EXPECT_TRUE(CheckSetInSpatialOrder(p, false));
}

TEST(DelaunayProperty, DegenerateSmallSets) {
    using Family = Points (*)(std::mt19937&);
    const std::pair<const char*, Family> families[] = {
        {"small lattice", SmallLattice},
        {"shuffled lattice", ShuffledLattice},
        {"on edge lines", OnEdgeLines},
        {"collinear run", CollinearRun},
        {"cocircular", Cocircular},
        {"on lines through nodes", OnLinesThroughNodes},
        {"on the line of the first two", OnTheLineOfTheFirstTwo},
    };
    std::mt19937 rng(3);
    for (const auto& [name, make] : families) {
        std::int32_t sets = 0;
        for (; sets < 4000; ++sets) {
            const Points p = make(rng);
            if (p.size() < 3) continue;
            if (!CheckSet(p, false) || !CheckSetInSpatialOrder(p, false)) {
                ADD_FAILURE() << name << " set " << sets << ": " << Describe(p);
                break;
            }
        }
        EXPECT_EQ(sets, 4000) << name;
    }
}
