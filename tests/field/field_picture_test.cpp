// PaintField: every pixel centre inside the mesh taken by exactly one
// triangle and none outside, the plane's value and colour at each centre,
// pixels outside kept, and one picture on every number of threads and in
// the mesh's spatial order.
#include "field/field_picture.h"

#include "colour_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Triangle = std::array<std::int32_t, 3>;
using Wide = __int128;

Wide Cross(GridPoint a, GridPoint b, GridPoint c) {
    return Wide{b.x - a.x} * (c.y - a.y) - Wide{b.y - a.y} * (c.x - a.x);
}

struct TestMesh {
    std::string name;
    std::vector<GridPoint> nodes;
    std::vector<double> values;
    std::vector<Triangle> triangles;
    std::vector<GridPoint> outline; // of the union: convex, counter-clockwise

    FieldMesh View(std::span<const Triangle> some) const { return {nodes, values, some}; }
    FieldMesh View() const { return View(triangles); }
    TestMesh& Plane(double a, double b, double c) {
        values.clear();
        for (GridPoint p : nodes) values.push_back(a * p.x + b * p.y + c);
        return *this;
    }
};

// cellsX by cellsY square cells of side 8 * unit from corner, each node moved
// by -unit, 0 or unit along each axis (nodes on the boundary along it only),
// so that every cell stays convex and the union is the rectangle; each cell
// is split along a random diagonal.
TestMesh JitteredLattice(std::string name, int cellsX, int cellsY, GridPoint corner,
                         std::int32_t unit, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> shift(-1, 1);
    TestMesh m{std::move(name), {}, {}, {}, {}};
    const std::int32_t side = 8 * unit;
    for (int j = 0; j <= cellsY; ++j) {
        for (int i = 0; i <= cellsX; ++i) {
            const int sx = i == 0 || i == cellsX ? 0 : shift(rng);
            const int sy = j == 0 || j == cellsY ? 0 : shift(rng);
            m.nodes.push_back({corner.x + i * side + sx * unit, corner.y + j * side + sy * unit});
        }
    }
    const auto node = [&](int i, int j) { return j * (cellsX + 1) + i; };
    for (int j = 0; j < cellsY; ++j) {
        for (int i = 0; i < cellsX; ++i) {
            const int p00 = node(i, j), p10 = node(i + 1, j), p11 = node(i + 1, j + 1),
                      p01 = node(i, j + 1);
            if (rng() & 1) {
                m.triangles.push_back({p00, p10, p11});
                m.triangles.push_back({p00, p11, p01});
            } else {
                m.triangles.push_back({p00, p10, p01});
                m.triangles.push_back({p10, p11, p01});
            }
        }
    }
    const std::int32_t right = corner.x + cellsX * side, top = corner.y + cellsY * side;
    m.outline = {corner, {right, corner.y}, {right, top}, {corner.x, top}};
    return m.Plane(0, 0, 0);
}

// A valid triangulation of the distinct points, far from Delaunay: in (x, y)
// order each point is joined to every hull edge it sees strictly, so no
// triangle is flat and the union is the convex hull.
TestMesh SweepTriangulation(std::string name, std::vector<GridPoint> points) {
    const auto before = [](GridPoint a, GridPoint b) { return a.x != b.x ? a.x < b.x : a.y < b.y; };
    std::sort(points.begin(), points.end(), before);
    points.erase(std::unique(points.begin(), points.end(),
                             [](GridPoint a, GridPoint b) { return a.x == b.x && a.y == b.y; }),
                 points.end());
    TestMesh m{std::move(name), points, {}, {}, {}};
    std::vector<std::int32_t> lower, upper;
    for (std::int32_t p = 0; p < static_cast<std::int32_t>(points.size()); ++p) {
        const auto at = [&](const std::vector<std::int32_t>& chain, std::size_t back) {
            return points[chain[chain.size() - back]];
        };
        while (lower.size() >= 2 && Cross(at(lower, 2), at(lower, 1), points[p]) < 0) {
            m.triangles.push_back({lower[lower.size() - 2], p, lower.back()});
            lower.pop_back();
        }
        while (upper.size() >= 2 && Cross(at(upper, 2), at(upper, 1), points[p]) > 0) {
            m.triangles.push_back({upper[upper.size() - 2], upper.back(), p});
            upper.pop_back();
        }
        lower.push_back(p);
        upper.push_back(p);
    }
    for (std::int32_t p : lower) m.outline.push_back(points[p]);
    for (std::size_t k = upper.size() - 2; k > 0; --k) m.outline.push_back(points[upper[k]]);
    return m.Plane(0, 0, 0);
}

// count points on the lattice origin + step * (a, b), 0 <= a, b < cells.
std::vector<GridPoint> RandomPoints(int count, GridPoint origin, std::int32_t step, int cells,
                                    std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<std::int32_t> cell(0, cells - 1);
    std::vector<GridPoint> points(count);
    for (GridPoint& p : points) p = {origin.x + step * cell(rng), origin.y + step * cell(rng)};
    return points;
}

std::string Describe(const FieldFrame& f) {
    std::ostringstream out;
    out.precision(17);
    out << f.width << "x" << f.height << " from (" << f.gridLeft << ", " << f.gridTop << ") at "
        << f.gridPerPixel;
    return out.str();
}

enum class Place { kOutside, kBorder, kInside };

// The centre of pixel (i, j) of a frame. When the frame's numbers are
// multiples of 1/32 (gridPerPixel of 1/16) every centre is a multiple of
// 1/32, which the renderer's 2^-16 positions hold exactly: the test then
// places it exactly, in units of 1/32 step. Otherwise it places the double
// position, undecided within kSlack of a line (the renderer's centres lie
// within (k + 1) * 2^-17 steps of theirs at the k-th pixel, below 1/128 in
// the pictures here).
constexpr double kSlack = 1.0 / 64;

struct Centre {
    bool exact;
    std::int64_t x32, y32;
    double x, y;
};

Centre CentreOf(const FieldFrame& f, int i, int j) {
    Centre c{false, 0, 0, f.gridLeft + (i + 0.5) * f.gridPerPixel,
             f.gridTop - (j + 0.5) * f.gridPerPixel};
    const double left = f.gridLeft * 32, top = f.gridTop * 32, step = f.gridPerPixel * 16;
    const auto whole = [](double v) { return v == std::floor(v) && std::fabs(v) < 0x1p50; };
    if (whole(left) && whole(top) && whole(step)) {
        c.exact = true;
        c.x32 = static_cast<std::int64_t>(left) + (2 * i + 1) * static_cast<std::int64_t>(step);
        c.y32 = static_cast<std::int64_t>(top) - (2 * j + 1) * static_cast<std::int64_t>(step);
    }
    return c;
}

// Where c lies against a convex counter-clockwise polygon.
Place PlaceIn(std::span<const GridPoint> polygon, const Centre& c) {
    bool border = false;
    for (std::size_t k = 0; k < polygon.size(); ++k) {
        const GridPoint a = polygon[k], b = polygon[(k + 1) % polygon.size()];
        int side;
        if (c.exact) {
            const Wide e = Wide{b.x - a.x} * (c.y32 - 32 * std::int64_t{a.y}) -
                           Wide{b.y - a.y} * (c.x32 - 32 * std::int64_t{a.x});
            side = e > 0 ? 1 : e < 0 ? -1 : 0;
        } else {
            const double dx = b.x - a.x, dy = b.y - a.y;
            const double d = (dx * (c.y - a.y) - dy * (c.x - a.x)) / std::hypot(dx, dy);
            side = d > kSlack ? 1 : d < -kSlack ? -1 : 0;
        }
        if (side < 0) return Place::kOutside;
        border = border || side == 0;
    }
    return border ? Place::kBorder : Place::kInside;
}

Place PlaceIn(const TestMesh& m, const Triangle& t, const Centre& c) {
    const GridPoint corners[3] = {m.nodes[t[0]], m.nodes[t[1]], m.nodes[t[2]]};
    return PlaceIn(corners, c);
}

// A background PaintField never writes: it paints opaque pixels only.
std::vector<std::uint32_t> Background(const FieldFrame& f) {
    std::mt19937 rng(99);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(f.width) * f.height);
    for (std::uint32_t& p : pixels) p = rng() & 0x00FFFFFFu;
    return pixels;
}

bool IsPainted(std::uint32_t pixel) {
    return pixel >> 24 == 0xFF;
}

FieldColour ColourOf(std::uint32_t pixel) {
    return {std::uint8_t(pixel >> 16), std::uint8_t(pixel >> 8), std::uint8_t(pixel)};
}

std::vector<std::uint32_t> Paint(const FieldMesh& mesh, const FieldFrame& frame,
                                 const FieldScale& scale, FieldStyle style, int threads,
                                 std::vector<std::uint32_t> pixels) {
    PaintField(mesh, frame, scale, style, threads, pixels);
    return pixels;
}

const FieldScale kTwoColours{{0, 1}, {{10, 20, 30}, {200, 150, 100}}};

// Counts failures and keeps the first few, so that one fault does not print
// a line for every pixel.
struct Tally {
    int failures = 0;
    std::string first;
    void Fail(const std::string& what) {
        if (failures++ < 5) first += what + "\n";
    }
    void Report(const std::string& where) const {
        EXPECT_EQ(failures, 0) << where << "\n" << first;
    }
};

std::string PixelName(int i, int j) {
    return "pixel (" + std::to_string(i) + ", " + std::to_string(j) + ")";
}

// Lattice meshes lie on units of 4 (nodes at 1000 + 32 i +- 4, 2000 + 32 j +-
// 4) and of 2^24 (the whole grid); frames whose centres fall on those units
// put centres on nodes and edges.
const TestMesh& SmallLattice() {
    static const TestMesh m = JitteredLattice("small lattice", 6, 5, {1000, 2000}, 4, 1);
    return m;
}
const TestMesh& WholeGridLattice() {
    static const TestMesh m = JitteredLattice("whole-grid lattice", 8, 8, {0, 0}, 1 << 24, 2);
    return m;
}
const TestMesh& RandomSweep() {
    static const TestMesh m =
        SweepTriangulation("random sweep", RandomPoints(150, {0, 0}, 1, 1 << 30, 3));
    return m;
}
// Units of 75 at pixels of 75: nodes on centres where 1 / step is inexact,
// so that the quotient placing a node among the rows and columns rounds
// beyond a whole number (7, 14, 15, 30, 31 ... pixels from the edge).
const TestMesh& CoarseLattice() {
    static const TestMesh m = JitteredLattice("75-unit lattice", 6, 5, {3000, 4000}, 75, 9);
    return m;
}
// Many nodes on one line and on pixel centres: edges through centres.
const TestMesh& CoarseSweep() {
    static const TestMesh m =
        SweepTriangulation("coarse sweep", RandomPoints(120, {5000, 7000}, 16, 40, 4));
    return m;
}

// Cells of 2^22 steps, nodes moved by 2^19, high on the grid.
const TestMesh& ReachLattice() {
    static const TestMesh m =
        JitteredLattice("lattice of 2^22-step cells", 10, 8, {1 << 29, 1 << 29}, 1 << 19, 11);
    return m;
}

struct Scene {
    const TestMesh& mesh;
    FieldFrame frame;
};

std::vector<Scene> OwnershipScenes() {
    const double g = 1 << 24, r = 1 << 20;
    return {
        // Every node on a centre, then every half unit, offset units, nodes
        // on centres two and four units apart (triangles a few pixels wide),
        // coarse pixels, a frame of no simple ratio, a fine part and a
        // cut-out part.
        {SmallLattice(), {55, 47, 1000 - 2 - 12, 2160 + 2 + 12, 4}},
        {SmallLattice(), {110, 94, 1000 - 1 - 12, 2160 + 1 + 12, 2}},
        {SmallLattice(), {30, 26, 984, 2176, 8}},
        {SmallLattice(), {28, 24, 1000 - 4 - 16, 2160 + 4 + 16, 8}},
        {SmallLattice(), {16, 14, 1000 - 8 - 16, 2160 + 8 + 16, 16}},
        {SmallLattice(), {20, 18, 990, 2170, 12}},
        {SmallLattice(), {140, 120, 995.3, 2165.7, 1.48}},
        {SmallLattice(), {96, 80, 1050, 2100, 0.125}},
        {SmallLattice(), {30, 20, 1038, 2122, 4}},
        {CoarseLattice(), {63, 55, 3000 - 37.5 - 7 * 75, 7000 + 37.5 + 7 * 75, 75}},
        // One pixel's centre in the mesh; a frame nowhere near the grid.
        {SmallLattice(), {3, 3, 1096 - 1.5 * 4096, 2080 + 1.5 * 4096, 4096}},
        {SmallLattice(), {16, 16, -1e15, 1e15, 1e9}},
        // Centres on the whole grid's nodes, corners included (the largest
        // coordinates), at three of them per eight units, and at no ratio.
        {WholeGridLattice(), {69, 69, -g / 2 - 2 * g, (1 << 30) + g / 2 + 2 * g, g}},
        {WholeGridLattice(),
         {180, 180, -3 * g / 16 - 4 * 3 * g / 8, (1 << 30) + 3 * g / 16, 3 * g / 8}},
        {WholeGridLattice(), {50, 40, -3e6, 1.1e9, 2.3e7 + 0.37}},
        {RandomSweep(), {64, 64, -g, (1 << 30) + g, g + g / 32}},
        {RandomSweep(), {70, 50, 1.2345e6, 1.07e9, 1.6e7 + 0.1234}},
        {CoarseSweep(), {85, 65, 4980, 7500, 8}},
        {CoarseSweep(), {45, 35, 4984, 7496, 16}},
        // Triangles within a pixel or two, their boxes holding one centre
        // or none: centres every other node and on every node.
        {SmallLattice(), {4, 4, 1000 - 32, 2160 + 32, 64}},
        {SmallLattice(), {7, 6, 1000 - 16, 2160 + 16, 32}},
        // Triangles of a few pixels with corners near 2^22 steps apart,
        // where the small triangles' 64-bit edge functions reach up to 2^61:
        // centres on nodes and at no ratio.
        {ReachLattice(), {44, 36, (1 << 29) - 5 * r / 2, (1 << 29) + 32 * r + 5 * r / 2, r}},
        {ReachLattice(), {40, 33, (1 << 29) - 1.3e6, (1 << 29) + 32 * r + 1.7e6, r + 0.37}},
        // Boxes of four by four centres around corners 2^27 apart, beyond
        // that reach, whose edge functions need more than 64 bits.
        {WholeGridLattice(), {36, 36, -g - 4 * g, (1 << 30) + g + 4 * g, 2 * g}},
    };
}

} // namespace

// Each triangle painted alone counts the pixels it takes: a centre strictly
// inside the union is taken once, one outside never, one on the outline at
// most once, and always by a triangle that holds it. The whole mesh paints
// each taken pixel as its triangle alone does and keeps all others.
TEST(PaintField, TakesEveryCentreInsideTheMeshOnce) {
    for (const Scene& scene : OwnershipScenes()) {
        const TestMesh& m = scene.mesh;
        const FieldFrame& f = scene.frame;
        const std::vector<std::uint32_t> background = Background(f);
        const std::size_t count = background.size();
        std::vector<int> taken(count, 0), owner(count, -1);
        std::vector<std::uint32_t> single(count);
        for (std::size_t t = 0; t < m.triangles.size(); ++t) {
            const std::vector<std::uint32_t> pixels =
                Paint(m.View(std::span(m.triangles).subspan(t, 1)), f, kTwoColours,
                      FieldStyle::kSmooth, 1, background);
            for (std::size_t p = 0; p < count; ++p) {
                if (pixels[p] == background[p]) continue;
                ++taken[p];
                owner[p] = static_cast<int>(t);
                single[p] = pixels[p];
            }
        }
        const std::vector<std::uint32_t> whole =
            Paint(m.View(), f, kTwoColours, FieldStyle::kSmooth, 1, background);
        Tally tally;
        int inside = 0, border = 0;
        for (int j = 0; j < f.height; ++j) {
            for (int i = 0; i < f.width; ++i) {
                const std::size_t p = static_cast<std::size_t>(j) * f.width + i;
                const Centre c = CentreOf(f, i, j);
                const Place place = PlaceIn(m.outline, c);
                inside += place == Place::kInside;
                border += place == Place::kBorder;
                const int expected = place == Place::kInside ? 1 : 0;
                if (taken[p] > 1 || (place != Place::kBorder && taken[p] != expected)) {
                    tally.Fail(PixelName(i, j) + " taken " + std::to_string(taken[p]) + " times");
                }
                if (owner[p] >= 0 && PlaceIn(m, m.triangles[owner[p]], c) == Place::kOutside) {
                    tally.Fail(PixelName(i, j) + " taken by triangle " + std::to_string(owner[p]) +
                               ", which does not hold it");
                }
                if (whole[p] != (taken[p] == 1 ? single[p] : background[p])) {
                    tally.Fail(PixelName(i, j) + " differs in the whole mesh's picture");
                }
            }
        }
        tally.Report(m.name + " at " + Describe(f) + ": " + std::to_string(inside) + " inside, " +
                     std::to_string(border) + " on the outline");
    }
}

// Scale ownership up: two parts of a mesh (a random split) painted apart
// share no pixel, and together paint the whole mesh's picture, on threads.
TEST(PaintField, TwoPartsOfAMeshShareNoPixel) {
    TestMesh lattice = JitteredLattice("lattice", 40, 30, {1 << 20, 1 << 21}, 8, 5);
    lattice.Plane(0.01, -0.02, 3);
    TestMesh sweep =
        SweepTriangulation("sweep", RandomPoints(2000, {1 << 25, 1 << 26}, 97, 1 << 16, 6));
    sweep.Plane(1e-6, 2e-6, 0);
    const std::pair<const TestMesh&, FieldFrame> scenes[] = {
        {lattice, {325, 245, (1 << 20) - 4 - 16, (1 << 21) + 1920 + 4 + 16, 8}},
        {sweep, {300, 280, (1 << 25) - 1e4, (1 << 26) + 97.0 * (1 << 16) + 1e4, 22222.5}},
    };
    const FieldScale scale{{-20, 0, 20, 40}, {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {9, 9, 9}}};
    for (const auto& [m, f] : scenes) {
        const std::vector<std::uint32_t> background = Background(f);
        const std::vector<std::uint32_t> whole =
            Paint(m.View(), f, scale, FieldStyle::kSmooth, 3, background);
        for (std::uint32_t seed = 0; seed < 3; ++seed) {
            std::mt19937 rng(seed);
            std::vector<Triangle> parts[2];
            for (const Triangle& t : m.triangles) parts[rng() & 1].push_back(t);
            const std::vector<std::uint32_t> first =
                Paint(m.View(parts[0]), f, scale, FieldStyle::kSmooth, 4, background);
            const std::vector<std::uint32_t> second =
                Paint(m.View(parts[1]), f, scale, FieldStyle::kSmooth, 5, background);
            int both = 0, differ = 0, painted = 0;
            for (std::size_t p = 0; p < whole.size(); ++p) {
                const bool a = first[p] != background[p], b = second[p] != background[p];
                both += a && b;
                differ += whole[p] != (a ? first[p] : second[p]);
                painted += IsPainted(whole[p]);
            }
            EXPECT_EQ(both, 0) << m.name << ", split " << seed;
            EXPECT_EQ(differ, 0) << m.name << ", split " << seed;
            EXPECT_GT(painted, f.width * f.height / 2) << m.name;
        }
    }
}

namespace {

// The scale's colour of v, computed apart from the renderer's arithmetic.
FieldColour SmoothColourAt(const FieldScale& s, double v) {
    const std::size_t n = s.levels.size();
    if (v <= s.levels.front()) return s.colours.front();
    if (v >= s.levels.back()) return s.colours.back();
    std::size_t k = 0;
    while (s.levels[k + 1] <= v) ++k;
    const double t = (v - s.levels[k]) / (s.levels[k + 1] - s.levels[k]);
    const auto mix = [t](std::uint8_t a, std::uint8_t b) {
        return static_cast<std::uint8_t>(std::lround((1 - t) * a + t * b));
    };
    const FieldColour a = s.colours[k], b = s.colours[std::min(k + 1, n - 1)];
    return {mix(a.red, b.red), mix(a.green, b.green), mix(a.blue, b.blue)};
}

FieldColour BandColourAt(const FieldScale& s, double v) {
    const std::vector<double>& l = s.levels;
    if (v < l.front()) return s.colours.front();
    if (v > l.back()) return s.colours.back();
    std::size_t k = 0;
    while (k + 2 < l.size() && l[k + 1] <= v) ++k;
    // The colour halfway between the band's two, exactly: a half rounds up.
    const auto half = [](std::uint8_t a, std::uint8_t b) { return std::uint8_t((a + b + 1) / 2); };
    const FieldColour a = s.colours[k], b = s.colours[k + 1];
    return {half(a.red, b.red), half(a.green, b.green), half(a.blue, b.blue)};
}

bool NearLevel(const FieldScale& s, double v) {
    const double span = s.levels.back() - s.levels.front();
    for (double l : s.levels) {
        if (std::fabs(v - l) <= 1e-9 * span) return true;
    }
    return false;
}

int ChannelDifference(FieldColour a, FieldColour b) {
    return std::max(
        {std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
}

// levels from low to high, spaced at random, and random colours.
FieldScale RandomScale(double low, double high, int count, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> gap(0.2, 1.0);
    std::vector<double> at(count, 0);
    for (int k = 1; k < count; ++k) at[k] = at[k - 1] + gap(rng);
    FieldScale s;
    for (double a : at) {
        s.levels.push_back(low + (high - low) * a / at.back());
        s.colours.push_back({std::uint8_t(rng()), std::uint8_t(rng()), std::uint8_t(rng())});
    }
    return s;
}

} // namespace

// The field a * x + b * y + c given at the nodes is painted at each centre as
// the plane's value there: within a unit a channel smooth, and exactly in
// bands but for values within 1e-9 of a level. Values run beyond the outer
// levels, through few and through hundreds of levels.
TEST(PaintField, PaintsThePlaneAtEveryCentre) {
    struct Case {
        TestMesh mesh;
        FieldFrame frame;
        double a, b, c;
    } cases[] = {
        {SmallLattice(), {110, 94, 987, 2174, 2}, 0.5, -0.3, -200},
        {SmallLattice(), {140, 120, 995.3, 2165.7, 1.48}, -0.2, 0.7, -1300},
        {WholeGridLattice(), {50, 40, -3e6, 1.1e9, 2.3e7 + 0.37}, 3e-8, 2e-8, -25},
        {RandomSweep(),
         {64, 64, -double(1 << 24), (1 << 30) + double(1 << 24), 17301504},
         -1e-7,
         4e-8,
         30},
    };
    for (Case& c : cases) {
        const FieldFrame& f = c.frame;
        c.mesh.Plane(c.a, c.b, c.c);
        const auto [low, high] = std::minmax_element(c.mesh.values.begin(), c.mesh.values.end());
        const double span = *high - *low;
        const FieldScale scales[] = {
            RandomScale(*low, *high, 7, 1),
            RandomScale(*low + 0.25 * span, *high - 0.3 * span, 3, 2),
            RandomScale(*low, *high, 300, 3),
        };
        const std::vector<std::uint32_t> background = Background(f);
        for (const FieldScale& scale : scales) {
            for (FieldStyle style : {FieldStyle::kSmooth, FieldStyle::kBands}) {
                const std::vector<std::uint32_t> pixels =
                    Paint(c.mesh.View(), f, scale, style, 2, background);
                Tally tally;
                int painted = 0;
                for (int j = 0; j < f.height; ++j) {
                    for (int i = 0; i < f.width; ++i) {
                        const std::uint32_t pixel = pixels[std::size_t(j) * f.width + i];
                        const Centre centre = CentreOf(f, i, j);
                        if (!IsPainted(pixel)) {
                            if (PlaceIn(c.mesh.outline, centre) == Place::kInside) {
                                tally.Fail(PixelName(i, j) + " not painted");
                            }
                            continue;
                        }
                        ++painted;
                        const double v = c.a * centre.x + c.b * centre.y + c.c;
                        const bool bands = style == FieldStyle::kBands;
                        const FieldColour expected =
                            bands ? BandColourAt(scale, v) : SmoothColourAt(scale, v);
                        const int allowed = bands ? (NearLevel(scale, v) ? 255 : 0) : 1;
                        if (ChannelDifference(ColourOf(pixel), expected) > allowed) {
                            std::ostringstream what;
                            what << PixelName(i, j) << " of value " << v << " is "
                                 << ColourOf(pixel) << ", not " << expected;
                            tally.Fail(what.str());
                        }
                    }
                }
                EXPECT_GT(painted, f.width * f.height / 4);
                tally.Report(c.mesh.name + " at " + Describe(f) + ", " +
                             std::to_string(scale.levels.size()) + " levels, " +
                             (style == FieldStyle::kBands ? "bands" : "smooth"));
            }
        }
    }
}

// One value everywhere takes one colour; the bands are [l_k, l_k+1), the last
// one closed, and beyond the outer levels the outer colours hold.
TEST(PaintField, ConstantFieldTakesItsIntervalsColour) {
    const FieldScale scale{{0, 10, 20}, {{0, 0, 0}, {100, 200, 50}, {255, 255, 255}}};
    struct Case {
        FieldStyle style;
        double value;
        FieldColour expected;
    } cases[] = {
        {FieldStyle::kSmooth, -5, {0, 0, 0}},
        {FieldStyle::kSmooth, 0, {0, 0, 0}},
        {FieldStyle::kSmooth, 2.5, {25, 50, 13}},
        {FieldStyle::kSmooth, 10, {100, 200, 50}},
        {FieldStyle::kSmooth, 17.5, {216, 241, 204}},
        {FieldStyle::kSmooth, 20, {255, 255, 255}},
        {FieldStyle::kSmooth, 1e300, {255, 255, 255}},
        {FieldStyle::kBands, -1e-300, {0, 0, 0}},
        {FieldStyle::kBands, 0, {50, 100, 25}},
        {FieldStyle::kBands, 9.999999, {50, 100, 25}},
        {FieldStyle::kBands, 10, {178, 228, 153}},
        {FieldStyle::kBands, 20, {178, 228, 153}},
        {FieldStyle::kBands, 20.000001, {255, 255, 255}},
    };
    TestMesh m = SmallLattice();
    const FieldFrame f{55, 47, 1000 - 2 - 12, 2160 + 2 + 12, 4};
    for (const Case& c : cases) {
        m.Plane(0, 0, c.value);
        const std::vector<std::uint32_t> pixels =
            Paint(m.View(), f, scale, c.style, 1, Background(f));
        int painted = 0, wrong = 0;
        for (std::uint32_t pixel : pixels) {
            if (!IsPainted(pixel)) continue;
            ++painted;
            wrong += !(ColourOf(pixel) == c.expected);
        }
        EXPECT_GT(painted, 40 * 30) << c.value;
        EXPECT_EQ(wrong, 0) << c.value << (c.style == FieldStyle::kBands ? " bands" : " smooth");
    }
}

// With whole-number values at the centres (v = x - 1000 on whole-number
// nodes and centres), centres exactly on a level fall into the band above it
// and the last level into the last band, also where a triangle spans levels.
TEST(PaintField, BandsAreHalfOpenAtExactLevels) {
    TestMesh m = SmallLattice();
    m.Plane(1, 0, -1000);
    const FieldScale scale{{3, 40, 41, 100, 150},
                           {{10, 0, 0}, {60, 100, 0}, {0, 250, 30}, {0, 0, 200}, {90, 90, 90}}};
    const FieldFrame f{200, 170, 1000 - 0.5 - 4, 2160 + 0.5 + 4, 1};
    const std::vector<std::uint32_t> pixels =
        Paint(m.View(), f, scale, FieldStyle::kBands, 3, Background(f));
    Tally tally;
    int onLevels = 0;
    for (int j = 0; j < f.height; ++j) {
        for (int i = 0; i < f.width; ++i) {
            const std::uint32_t pixel = pixels[std::size_t(j) * f.width + i];
            if (!IsPainted(pixel)) continue;
            const double v = CentreOf(f, i, j).x - 1000;
            onLevels += std::count(scale.levels.begin(), scale.levels.end(), v) > 0;
            if (!(ColourOf(pixel) == BandColourAt(scale, v))) {
                tally.Fail(PixelName(i, j) + " of value " + std::to_string(v));
            }
        }
    }
    EXPECT_GT(onLevels, 5 * 150);
    tally.Report("bands");
}

// Strips of rows split among threads: every count gives the same pixels, for
// heights that are no multiple of any strip count, a single row, and meshes
// reaching past the top and bottom rows (the last row painted too).
TEST(PaintField, SameOnEveryThreadCount) {
    TestMesh lattice = JitteredLattice("lattice", 40, 30, {1 << 20, 1 << 21}, 8, 7);
    lattice.Plane(0.01, -0.02, 3);
    TestMesh sweep =
        SweepTriangulation("sweep", RandomPoints(3000, {0, 0}, 1, 1 << 30, 8)).Plane(3e-8, 1e-8, 0);
    const double top = (1 << 21) + 1920;
    struct Scene {
        const TestMesh& mesh;
        FieldFrame frame;
        bool lastRowInside; // else on the mesh's bottom edge, where either way is right
    } scenes[] = {
        {lattice, {325, 97, (1 << 20) - 20, top - 400, 8}, true},
        {lattice, {325, 242, (1 << 20) - 20, top + 12, 8}, false},
        {lattice, {700, 61, (1 << 20) - 30.3, top - 100.7, 3.9}, true},
        {lattice, {325, 9, (1 << 20) - 20, top - 20, 8}, true},
        {lattice, {325, 1, (1 << 20) - 20, top - 700, 8}, true},
        {sweep, {401, 333, 0, 1 << 30, (1 << 30) / 333.0}, true},
    };
    const FieldScale scale = RandomScale(-40, 40, 9, 4);
    for (const auto& [m, f, lastRowInside] : scenes) {
        const std::vector<std::uint32_t> background = Background(f);
        for (FieldStyle style : {FieldStyle::kSmooth, FieldStyle::kBands}) {
            const std::vector<std::uint32_t> one = Paint(m.View(), f, scale, style, 1, background);
            const std::size_t lastRow = static_cast<std::size_t>(f.height - 1) * f.width;
            EXPECT_TRUE(!lastRowInside || std::any_of(one.begin() + lastRow, one.end(), IsPainted))
                << Describe(f);
            for (int threads : {2, 3, 4, 5, 7, 8, 13, 15, 16, 64}) {
                EXPECT_TRUE(Paint(m.View(), f, scale, style, threads, background) == one)
                    << m.name << " at " << Describe(f) << " on " << threads << " threads";
            }
        }
    }
}

// Its nodes renumbered, its values moved with them, and its triangles
// shuffled, a mesh paints the same pixels: every triangle keeps its corners
// in their order, and which triangle takes a centre depends on neither
// order. Values at random, through few levels and many, frames where the
// triangles are some pixels wide and where they are one or two.
TEST(PaintField, NeitherTheNodesNorTheTrianglesOrderChangesAPixel) {
    TestMesh m = SweepTriangulation("sweep", RandomPoints(3000, {0, 0}, 1, 1 << 30, 12));
    std::mt19937 rng(13);
    std::uniform_real_distribution<double> value(-50, 50);
    for (double& v : m.values) v = value(rng);
    std::vector<std::int32_t> newIndexOfNode(m.nodes.size());
    std::iota(newIndexOfNode.begin(), newIndexOfNode.end(), 0);
    std::shuffle(newIndexOfNode.begin(), newIndexOfNode.end(), rng);
    TestMesh ordered = m;
    for (std::size_t k = 0; k < m.nodes.size(); ++k) {
        ordered.nodes[newIndexOfNode[k]] = m.nodes[k];
        ordered.values[newIndexOfNode[k]] = m.values[k];
    }
    for (Triangle& t : ordered.triangles)
        for (std::int32_t& corner : t) corner = newIndexOfNode[corner];
    std::shuffle(ordered.triangles.begin(), ordered.triangles.end(), rng);
    ASSERT_FALSE(ordered.triangles == m.triangles);
    const FieldFrame frames[] = {{401, 333, 0, 1 << 30, (1 << 30) / 333.0},
                                 {90, 90, -1e6, (1 << 30) + 1e6, (1 << 30) / 88.0},
                                 {150, 120, 1.1e8, 9e8, 4.1e6 + 0.3}};
    const FieldScale scales[] = {RandomScale(-40, 40, 9, 14), RandomScale(-50, 50, 120, 15)};
    for (const FieldFrame& f : frames) {
        const std::vector<std::uint32_t> background = Background(f);
        for (const FieldScale& scale : scales) {
            for (FieldStyle style : {FieldStyle::kSmooth, FieldStyle::kBands}) {
                for (int threads : {1, 4}) {
                    EXPECT_TRUE(Paint(ordered.View(), f, scale, style, threads, background) ==
                                Paint(m.View(), f, scale, style, threads, background))
                        << Describe(f) << ", " << scale.levels.size() << " levels, "
                        << (style == FieldStyle::kBands ? "bands" : "smooth") << ", " << threads
                        << " threads";
                }
            }
        }
    }
}

// A triangle that does not turn counter-clockwise, flat or clockwise, paints
// nothing.
TEST(PaintField, TrianglesNotCounterClockwisePaintNothing) {
    TestMesh m{"", {{0, 0}, {64, 0}, {0, 64}, {32, 32}, {64, 64}}, {1, 2, 3, 4, 5}, {}, {}};
    const FieldFrame f{20, 20, -1, 65, 3.3};
    const Triangle cases[] = {{0, 2, 1}, {0, 3, 4}, {1, 3, 2}, {0, 0, 1}};
    for (const Triangle& t : cases) {
        const std::vector<std::uint32_t> background = Background(f);
        EXPECT_TRUE(Paint(m.View(std::span(&t, 1)), f, kTwoColours, FieldStyle::kSmooth, 1,
                          background) == background)
            << t[0] << ", " << t[1] << ", " << t[2];
    }
}
