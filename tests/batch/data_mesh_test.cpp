// The data mode's mesh and mapping: nodes at one position refused or merged,
// the shift that keeps single precision at survey coordinates, and the
// picture's window with its margin and equal scales.
#include "batch/data_mesh.h"
#include "batch/data_render.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Build(const std::string& text, bool merge, DataMesh& mesh, std::int64_t& merged) {
    DataNodes nodes;
    EXPECT_EQ(ReadDataLines(text, nodes), "");
    return BuildDataMesh(nodes, merge, mesh, merged);
}

TEST(DataMesh, NodesAtOnePositionAreAnErrorUnlessMerged) {
    const std::string text = "x,y,v\n0,0,1\n1,0,2\n0,1,3\n# again\n1,0,4\n1,0.0,9\n";
    DataMesh mesh;
    std::int64_t merged = -1;
    EXPECT_EQ(Build(text, false, mesh, merged),
              "lines 3 and 6 are at the same position (1, 0); --merge-duplicates makes them one "
              "node with their mean value");
    EXPECT_EQ(merged, 0);

    ASSERT_EQ(Build(text, true, mesh, merged), "");
    EXPECT_EQ(merged, 2);
    ASSERT_EQ(mesh.vertices.size(), 3u);
    EXPECT_EQ(mesh.vertices[1].x, 1);
    EXPECT_EQ(mesh.vertices[1].value, 5); // (2 + 4 + 9) / 3
    EXPECT_EQ(mesh.triangles.size(), 1u);
    EXPECT_EQ(mesh.valueMin, 1);
    EXPECT_EQ(mesh.valueMax, 5);
}

TEST(DataMesh, PositionsThatOnlyFloatsShareAreNamedAsSuch) {
    DataMesh mesh;
    std::int64_t merged = 0;
    EXPECT_EQ(Build("0 0 1\n1000 0 2\n0 1000 3\n1000.00001 0 4\n", false, mesh, merged),
              "lines 2 and 4 are at the same position in single precision, (1000, 0) and "
              "(1000.00001, 0); --merge-duplicates makes them one node with their mean value");
}

TEST(DataMesh, SurveyCoordinatesKeepTheirCentimetres) {
    // A 10 by 10 grid 1 cm apart at 500 km: as plain floats (steps of 3 cm
    // there) the nodes would collapse into few positions.
    std::string text;
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
            text += std::to_string(500000 + 0.01 * i) + " " + std::to_string(4200000 + 0.01 * j) +
                    " " + std::to_string(i + j) + "\n";
    DataMesh mesh;
    std::int64_t merged = 0;
    ASSERT_EQ(Build(text, false, mesh, merged), "");
    EXPECT_DOUBLE_EQ(mesh.originX, 500000);
    EXPECT_DOUBLE_EQ(mesh.originY, 4200000);
    EXPECT_NEAR(mesh.extentX, 0.09, 1e-9);
    EXPECT_EQ(mesh.vertices.size(), 100u);
    EXPECT_EQ(mesh.triangles.size(), 162u);
    EXPECT_NEAR(mesh.vertices[99].x, 0.09, 1e-7);
    EXPECT_NEAR(mesh.vertices[99].y, 0.09, 1e-7);
}

TEST(DataMesh, RefusesTooFewNodesAndNodesOnOneLine) {
    DataMesh mesh;
    std::int64_t merged = 0;
    EXPECT_EQ(Build("0 0 1\n1 1 2\n", false, mesh, merged),
              "fewer than 3 nodes; a triangulation needs at least 3");
    EXPECT_EQ(Build("0 0 1\n1 1 2\n0 0 3\n", true, mesh, merged),
              "fewer than 3 nodes at distinct positions");
    EXPECT_EQ(Build("0 0 1\n1 1 2\n2 2 3\n3 3 3\n", false, mesh, merged),
              "Error in triangulation: all nodes lie on one line (or a node could not be located)");
    EXPECT_EQ(Build("-3e38 0 1\n3e38 0 2\n0 1 3\n", false, mesh, merged),
              "the nodes span more than the drawing's floats hold (an eighth of a float's "
              "range), (-3e+38, 0) to (3e+38, 1)");
    // Within a float, but the level lines drawn beyond its triangles are not.
    EXPECT_EQ(Build("0 0 4\n1 2.2e38 1\n8 0 3\n", false, mesh, merged),
              "the nodes span more than the drawing's floats hold (an eighth of a float's "
              "range), (0, 0) to (8, 2.2e+38)");
}

TEST(DataMapping, TheBoxFillsThePictureWithItsAspectAndAMargin) {
    const struct {
        double x0, y0, x1, y1;
        int width, height;
        DevicePoint lowerLeft, upperRight;
    } cases[] = {
        // Wide box, square picture: the margin at the sides, centred vertically.
        {0, 0, 200, 100, 400, 400, {10, 295}, {390, 105}},
        // Tall box: the margin at top and bottom, centred horizontally.
        {-5, -10, 5, 10, 400, 400, {105, 390}, {295, 10}},
        // Wide picture, square box: the height decides.
        {3, 3, 4, 4, 800, 400, {210, 390}, {590, 10}},
    };
    for (const auto& c : cases) {
        DataView view{};
        ASSERT_TRUE(FitWorldWindow(c.x0, c.y0, c.x1, c.y1, c.width, c.height, view));
        EXPECT_EQ(view.viewRect.right, c.width);
        EXPECT_EQ(view.viewRect.bottom, c.height);
        const WorldToDevice m = ComputeWorldToDevice(view.viewRect, view.world);
        EXPECT_EQ(MapToDevice(m, c.x0, c.y0), c.lowerLeft) << c.x1 << " " << c.width;
        EXPECT_EQ(MapToDevice(m, c.x1, c.y1), c.upperRight) << c.x1 << " " << c.width;
        // Equal scales up to the float bounds of the world window; y upward.
        EXPECT_NEAR(m.xScale / -m.yScale, 1, 1e-6);
    }
    DataView view{};
    EXPECT_FALSE(FitWorldWindow(1, 1, 1 + 1e-9, 1 + 1e-9, 400, 400, view))
        << "a window narrower than a float's step";
    EXPECT_FALSE(FitWorldWindow(-3.3e38, 0, 3.3e38, 1, 400, 400, view))
        << "a square window around a box as wide as a float holds";
}

} // namespace
