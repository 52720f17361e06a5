// An independent check of the picture: every pixel well inside a triangle has
// the colour that the linear value field predicts, computed here from the
// triangle's corners by barycentric interpolation; once for the golden scene.
#include "render/isoclines.h"

#include "pixel_oracle.h"

#include "render_fixtures.h"
#include "scene30.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kWidth = 420, kHeight = 240;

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

// A fan of four triangles around (160, 120) plus, in some meshes, a solid one.
OracleMesh Fan(const float (&values)[5], std::vector<float> levels) {
    OracleMesh m;
    const float xy[5][2] = {{10, 10}, {300, 30}, {20, 230}, {310, 220}, {160, 120}};
    for (int k = 0; k < 5; ++k) m.vertices.push_back({xy[k][0], xy[k][1], values[k]});
    m.triangles = {{{1, 2, 5}}, {{2, 4, 5}}, {{4, 3, 5}}, {{3, 1, 5}}};
    m.levels = levels;
    return m;
}

void ExpectPredictedColours(const OracleMesh& m, int atLeast) {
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
        const int n = CheckTriangle(GetBitmapPixels(canvas.bitmap), m, t, colours);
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
    OracleMesh m = Fan({4.5f, 6, 3, 3, 4.5f}, {3, 3.5f, 4, 4.5f, 5, 5.5f, 6});
    m.vertices.insert(m.vertices.end(), {{330, 20, 5.25f}, {410, 20, 5.25f}, {330, 200, 5.25f}});
    m.triangles.push_back({{6, 7, 8}});
    ExpectPredictedColours(m, 40000);
}

TEST(PixelOracle, FarLevelsArePulledIn) {
    // Levels every 10 around values 22..24: in most flat-base parts both
    // limits of band [20, 30] are pulled in, in others only one or none.
    const OracleMesh m = Fan({22, 24, 23, 22.5f, 23.5f}, {0, 10, 20, 30, 40, 50, 60});
    ExpectPredictedColours(m, 40000);
}

TEST(PixelOracle, GoldenThirtyNodeSceneInTheWindowsColours) {
    // The picture that the golden image locks (GoldenImage.ThirtyNodeScene
    // holds the two equal), checked once against the prediction. The
    // window's colours step by up to 255 within a band, so a gradient vertex
    // rounded to its pixel moves a colour by a few units: 6 a channel here.
    OracleMesh m;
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
    for (const MeshTriangle& t : m.triangles)
        checked += CheckTriangle(GetBitmapPixels(canvas.bitmap), m, t, colours, 6);
    EXPECT_GE(checked, 80000);
}
