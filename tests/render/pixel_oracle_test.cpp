// An independent check of the picture: every pixel well inside a triangle has
// the colour that the linear value field predicts, computed here from the
// triangle's corners by barycentric interpolation; once for the golden scene.
#include "render/isoclines.h"

#include "render_fixtures.h"
#include "scene30.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kWidth = 420, kHeight = 240;
constexpr double kMargin = 2;    // pixels kept clear of edges and level lines
constexpr double kTolerance = 2; // per 8-bit channel

// Gentle steps between neighbouring levels, so that a gradient vertex rounded
// to its pixel moves the colour by well under one unit.
std::vector<LevelColour> OracleColours(int count) {
    std::vector<LevelColour> colours;
    for (int k = 1; k <= count; ++k)
        colours.push_back({static_cast<std::uint16_t>((30 + 25 * k) << 8),
                           static_cast<std::uint16_t>((220 - 20 * k) << 8),
                           static_cast<std::uint16_t>((60 + 15 * k) << 8), 0});
    return colours;
}

struct Mesh {
    std::vector<MeshVertex> vertices;
    std::vector<MeshTriangle> triangles;
    std::vector<float> levels;
};

// A fan of four triangles around (160, 120) plus, in some meshes, a solid one.
Mesh Fan(const float (&values)[5], std::vector<float> levels) {
    Mesh m;
    const float xy[5][2] = {{10, 10}, {300, 30}, {20, 230}, {310, 220}, {160, 120}};
    for (int k = 0; k < 5; ++k) m.vertices.push_back({xy[k][0], xy[k][1], values[k]});
    m.triangles = {{{1, 2, 5}}, {{2, 4, 5}}, {{4, 3, 5}}, {{3, 1, 5}}};
    m.levels = levels;
    return m;
}

double Channel(const LevelColour& c, int shift) {
    const std::uint16_t v[] = {c.red, c.green, c.blue};
    return v[shift] >> 8;
}

// The colour the value v should have in a triangle whose flat-base part holding
// v spans [zmin, zmax]: the blend of band j's colours between its limits,
// the far limits pulled in to four ranges beyond the part.
bool Predict(double v, double zmin, double zmax, const std::vector<float>& levels,
             const std::vector<LevelColour>& colours, double (&rgb)[3]) {
    for (size_t j = 0; j + 1 < levels.size(); ++j) {
        double lo = levels[j], hi = levels[j + 1];
        if (!(lo < v && v < hi)) continue;
        const double r = zmax - zmin;
        if (r > 0 && hi - zmax >= 5 * r) hi = zmax + 4 * r;
        if (r > 0 && zmin - lo >= 5 * r) lo = zmin - 4 * r;
        const double t = (v - lo) / (hi - lo);
        for (int c = 0; c < 3; ++c)
            rgb[c] =
                Channel(colours[j], c) + t * (Channel(colours[j + 1], c) - Channel(colours[j], c));
        return true;
    }
    return false;
}

// Checks every pixel that lies at least kMargin from the triangle's edges and
// from every line where the value equals a level (or the middle corner's value,
// where the flat-base cut splits the triangle), each channel within tolerance
// of the prediction; returns how many it checked.
int CheckTriangle(const Canvas& canvas, const Mesh& m, const MeshTriangle& tri,
                  const std::vector<LevelColour>& colours, double tolerance = kTolerance) {
    double x[3], y[3], z[3];
    for (int k = 0; k < 3; ++k) {
        const MeshVertex& v = m.vertices[tri.vertex[k] - 1];
        x[k] = v.x, y[k] = v.y, z[k] = v.value;
    }
    const double area2 = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    const double gx = ((z[1] - z[0]) * (y[2] - y[0]) - (z[2] - z[0]) * (y[1] - y[0])) / area2;
    const double gy = ((z[2] - z[0]) * (x[1] - x[0]) - (z[1] - z[0]) * (x[2] - x[0])) / area2;
    const double slope = std::hypot(gx, gy); // value per pixel
    double sorted[3] = {z[0], z[1], z[2]};
    std::sort(sorted, sorted + 3);
    std::vector<double> lines(m.levels.begin(), m.levels.end());
    lines.push_back(sorted[1]);

    int checked = 0, wrong = 0;
    for (int py = 0; py < canvas.height; ++py) {
        for (int px = 0; px < canvas.width; ++px) {
            double l[3], inside = 1e9;
            for (int k = 0; k < 3; ++k) {
                const int a = (k + 1) % 3, b = (k + 2) % 3;
                l[k] = ((x[b] - x[a]) * (py - y[a]) - (y[b] - y[a]) * (px - x[a])) / area2;
                inside = std::min(inside,
                                  l[k] * std::fabs(area2) / std::hypot(x[b] - x[a], y[b] - y[a]));
            }
            if (inside < kMargin) continue;
            const double v = l[0] * z[0] + l[1] * z[1] + l[2] * z[2];
            if (std::any_of(lines.begin(), lines.end(),
                            [&](double line) { return std::fabs(v - line) < kMargin * slope; }))
                continue;
            // The flat-base part holding v: the whole triangle when two corners
            // are equal (a solid one has no range and needs no limit pulled in),
            // else the cut at the middle value splits it into two.
            double zmin = sorted[0], zmax = sorted[2];
            if (sorted[0] != sorted[1] && sorted[1] != sorted[2])
                (v > sorted[1] ? zmin : zmax) = sorted[1];
            double rgb[3];
            if (!Predict(v, zmin, zmax, m.levels, colours, rgb)) {
                ADD_FAILURE() << "value " << v << " outside the levels at " << px << "," << py;
                continue;
            }
            const std::uint32_t got = canvas.At(px, py);
            const int channel[3] = {static_cast<int>((got >> 16) & 0xFF),
                                    static_cast<int>((got >> 8) & 0xFF),
                                    static_cast<int>(got & 0xFF)};
            for (int c = 0; c < 3; ++c)
                if (std::fabs(channel[c] - rgb[c]) > tolerance && ++wrong <= 10)
                    ADD_FAILURE() << "pixel (" << px << ", " << py << ") value " << v << " channel "
                                  << c << ": " << channel[c] << " instead of " << rgb[c];
            ++checked;
        }
    }
    EXPECT_EQ(wrong, 0);
    return checked;
}

void ExpectPredictedColours(const Mesh& m, int atLeast) {
    const std::vector<LevelColour> colours = OracleColours(static_cast<int>(m.levels.size()));
    Canvas canvas(kWidth, kHeight);
    WorldToDevice mapping{};
    DrawNewTechIsoclines(
        {m.vertices.data(), static_cast<int>(m.vertices.size())},
        static_cast<int>(m.vertices.size()),
        {m.triangles.data(), static_cast<int>(m.triangles.size())},
        static_cast<int>(m.triangles.size()), {m.levels.data(), static_cast<int>(m.levels.size())},
        static_cast<int>(m.levels.size()), {colours.data(), static_cast<int>(colours.size())},
        canvas.dc, nullptr, {0, 0, kWidth, kHeight}, 0, kWidth, kHeight, 0, mapping);
    int checked = 0;
    for (const MeshTriangle& t : m.triangles) {
        const int n = CheckTriangle(canvas, m, t, colours);
        EXPECT_GT(n, 200) << "triangle " << t.vertex[0] << " " << t.vertex[1] << " " << t.vertex[2];
        checked += n;
    }
    EXPECT_GE(checked, atLeast);
}

} // namespace

TEST(PixelOracle, BandsBetweenNearLevels) {
    // Values 3..6 with levels every 0.5: no limit is pulled in. Two triangles
    // have two equal corners (apex high and apex low), one has three
    // different values, and the fifth is solid between two levels.
    Mesh m = Fan({4.5f, 6, 3, 3, 4.5f}, {3, 3.5f, 4, 4.5f, 5, 5.5f, 6});
    m.vertices.insert(m.vertices.end(), {{330, 20, 5.25f}, {410, 20, 5.25f}, {330, 200, 5.25f}});
    m.triangles.push_back({{6, 7, 8}});
    ExpectPredictedColours(m, 40000);
}

TEST(PixelOracle, FarLevelsArePulledIn) {
    // Levels every 10 around values 22..24: in most flat-base parts both
    // limits of band [20, 30] are pulled in, in others only one or none.
    const Mesh m = Fan({22, 24, 23, 22.5f, 23.5f}, {0, 10, 20, 30, 40, 50, 60});
    ExpectPredictedColours(m, 40000);
}

TEST(PixelOracle, GoldenThirtyNodeSceneInTheWindowsColours) {
    // The picture that the golden image locks (GoldenImage.ThirtyNodeScene
    // holds the two equal), checked once against the prediction. The
    // window's colours step by up to 255 within a band, so a gradient vertex
    // rounded to its pixel moves a colour by a few units: 6 a channel here.
    Mesh m;
    m.vertices.assign(std::begin(kScene), std::end(kScene));
    m.triangles.assign(std::begin(kSceneTriangles), std::end(kSceneTriangles));
    m.levels = EvenLevels(kScene, 30);
    const std::vector<LevelColour> colours(std::begin(kWindowColours), std::end(kWindowColours));
    Canvas canvas(400, 400);
    WorldToDevice mapping{};
    DrawNewTechIsoclines({m.vertices.data(), 30}, 30, {m.triangles.data(), 40}, 40,
                         {m.levels.data(), 7}, 7, {colours.data(), 7}, canvas.dc, nullptr,
                         {0, 0, 400, 400}, 0, 400, 400, 0, mapping);
    int checked = 0;
    for (const MeshTriangle& t : m.triangles) checked += CheckTriangle(canvas, m, t, colours, 6);
    EXPECT_GE(checked, 80000);
}
