// The data mode's picture: away from edges and level lines every pixel has
// the colour that the pixel oracle predicts from the triangle's corners at
// their device pixels, in the window's levels and colours; drawn in strips on
// several threads it is the same picture.
#include "batch/data_mesh.h"
#include "batch/data_render.h"
#include "pixel_oracle.h"
#include "shell/client_area.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1200, kHeight = 800;

// A 4 by 3 grid of nodes, jittered, at survey coordinates, with a tilted plane
// plus a bump for values.
DataMesh SurveyMesh() {
    std::string text = "easting northing depth\n";
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) {
            const double x = 612000.5 + 40 * i + (j % 2) * 7, y = 4100000.25 + 35 * j + (i % 2) * 5;
            text += std::to_string(x) + " " + std::to_string(y) + " " +
                    std::to_string(0.02 * i * 40 + 0.01 * j * 35 + (i == 1 && j == 1 ? 2 : 0)) +
                    "\n";
        }
    DataNodes nodes;
    EXPECT_EQ(ReadDataLines(text, nodes), "");
    DataMesh mesh;
    std::int64_t merged = 0;
    EXPECT_EQ(BuildDataMesh(nodes, false, mesh, merged), "");
    return mesh;
}

std::vector<std::uint32_t> Draw(const DataMesh& mesh, DataPicture picture) {
    const HBITMAP bitmap = DrawDataPicture(mesh, picture);
    EXPECT_NE(bitmap, nullptr);
    const BitmapPixels pixels = GetBitmapPixels(bitmap);
    std::vector<std::uint32_t> copy(pixels.pixels, pixels.pixels + kWidth * kHeight);
    DeleteObject(bitmap);
    return copy;
}

TEST(DataPicture, PixelsHaveThePredictedColoursOnEveryThreadCount) {
    const DataMesh mesh = SurveyMesh();
    ASSERT_GE(mesh.triangles.size(), 12u);
    DataPicture picture{kWidth, kHeight, {}, false, 1};
    ASSERT_TRUE(FitWorldWindow(0, 0, mesh.extentX, mesh.extentY, kWidth, kHeight, picture.view));
    std::vector<std::uint32_t> pixels = Draw(mesh, picture);

    // The oracle's mesh: corners at their device pixels, levels spread evenly
    // over the values, level 1 at the lowest.
    const WorldToDevice m = ComputeWorldToDevice(picture.view.viewRect, picture.view.world);
    OracleMesh oracle;
    for (const MeshVertex& v : mesh.vertices) {
        const DevicePoint p = MapToDevice(m, v.x, v.y);
        oracle.vertices.push_back({static_cast<float>(p.x), static_cast<float>(p.y), v.value});
    }
    oracle.triangles = mesh.triangles;
    for (int k = 0; k < 7; ++k)
        oracle.levels.push_back(
            static_cast<float>(mesh.valueMin + k * (double{mesh.valueMax} - mesh.valueMin) / 6));
    const std::vector<LevelColour> colours(std::begin(kLevelColours), std::end(kLevelColours));
    const BitmapPixels picturePixels{pixels.data(), kWidth, kHeight};
    // The window's colours step by up to 255 within a band, so a gradient
    // vertex rounded to its pixel moves a colour by a few units: bands here
    // span some 160 pixels, 6 a channel.
    int checked = 0;
    for (const MeshTriangle& t : oracle.triangles)
        checked += CheckTriangle(picturePixels, oracle, t, colours, 6);
    EXPECT_GT(checked, 250000);

    for (const int threads : {2, 5, 16}) {
        for (const bool marks : {false, true}) {
            DataPicture parallel = picture;
            parallel.threads = threads;
            parallel.drawMarks = marks;
            DataPicture single = picture;
            single.drawMarks = marks;
            EXPECT_TRUE(Draw(mesh, parallel) == (marks ? Draw(mesh, single) : pixels))
                << threads << " threads, marks " << marks;
        }
    }
}

} // namespace
