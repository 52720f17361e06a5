// The data mode's mesh and view: nodes at one grid point refused or merged,
// survey coordinates kept to the grid's step, values in double, and the
// picture's fit with its margin and equal scales.
#include "batch/data_mesh.h"
#include "batch/data_render.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Build(const std::string& text, bool merge, DataMesh& mesh, std::int64_t& merged) {
    DataNodes nodes;
    std::int64_t skipped = 0;
    EXPECT_EQ(ReadDataLines(text, {{}, false, 1}, nodes, skipped), "");
    return BuildDataMesh(nodes, merge, mesh, merged);
}

TEST(DataMesh, NodesAtOnePositionAreAnErrorUnlessMerged) {
    const std::string text = "x,y,v\n0,0,1\n1,0,2\n0,1,3\n# again\n1,0,4\n1,0.0,9\n";
    DataMesh mesh;
    std::int64_t merged = -1;
    // Of the three nodes at (1, 0), the two earliest lines are named.
    EXPECT_EQ(Build(text, false, mesh, merged),
              "lines 3 and 6 are at the same position (1, 0); --merge-duplicates makes them one "
              "node with their mean value");
    EXPECT_EQ(merged, 0);

    ASSERT_EQ(Build(text, true, mesh, merged), "");
    EXPECT_EQ(merged, 2);
    ASSERT_EQ(mesh.nodes.size(), 3u);
    EXPECT_EQ(mesh.nodes[1].x, kGridSpan);
    EXPECT_EQ(mesh.values[1], 5); // (2 + 4 + 9) / 3
    EXPECT_EQ(mesh.triangles.size(), 1u);
    EXPECT_EQ(mesh.valueMin, 1);
    EXPECT_EQ(mesh.valueMax, 5);
}

TEST(DataMesh, PositionsThatOnlyTheGridSharesAreNamedAsSuch) {
    DataMesh mesh;
    std::int64_t merged = 0;
    // 1e-13 of the box is far below a step of the grid.
    EXPECT_EQ(Build("0 0 1\n1000 0 2\n0 1000 3\n1000.0000000001 0 4\n", false, mesh, merged),
              "lines 2 and 4 are at the same position on the grid of 2^-30 of the nodes' box, "
              "(1000, 0) and (1000.0000000001, 0); --merge-duplicates makes them one node with "
              "their mean value");
}

TEST(DataMesh, SurveyCoordinatesAndValuesKeepTheirDigits) {
    // A 10 by 10 grid 1 cm apart at 500 km, with arrival times a second apart
    // at 1.7e9 s: floats would keep neither.
    std::string text;
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
            text += std::to_string(500000 + 0.01 * i) + " " + std::to_string(4200000 + 0.01 * j) +
                    " " + std::to_string(1700000000 + i + j) + "\n";
    DataMesh mesh;
    std::int64_t merged = 0;
    ASSERT_EQ(Build(text, false, mesh, merged), "");
    EXPECT_DOUBLE_EQ(mesh.frame.originX, 500000);
    EXPECT_DOUBLE_EQ(mesh.frame.originY, 4200000);
    EXPECT_NEAR(mesh.extentX, 0.09, 1e-9);
    EXPECT_EQ(mesh.nodes.size(), 100u);
    // A lattice of 9 by 9 cells: two triangles a cell, none of zero area.
    EXPECT_EQ(mesh.triangles.size(), 162u);
    EXPECT_NEAR(GridToData(mesh, mesh.nodes[99].x), 0.09, 1e-9);
    EXPECT_EQ(mesh.valueMin, 1700000000);
    EXPECT_EQ(mesh.valueMax, 1700000018);
}

TEST(DataMesh, RefusesTooFewNodesNodesOnOneLineAndBoxesBeyondADouble) {
    DataMesh mesh;
    std::int64_t merged = 0;
    EXPECT_EQ(Build("0 0 1\n1 1 2\n", false, mesh, merged),
              "fewer than 3 nodes; a triangulation needs at least 3");
    EXPECT_EQ(Build("0 0 1\n1 1 2\n0 0 3\n", true, mesh, merged),
              "fewer than 3 nodes at distinct positions");
    EXPECT_EQ(Build("0 0 1\n1 1 2\n2 2 3\n3 3 3\n", false, mesh, merged),
              "Error in triangulation: all nodes lie on one line");
    EXPECT_EQ(Build("-1.7e308 0 1\n1.7e308 0 2\n0 1 3\n", false, mesh, merged),
              "the nodes span more than a double holds, (-1.7e+308, 0) to (1.7e+308, 1)");
    // Within a double: the grid takes any box.
    EXPECT_EQ(Build("-3e38 0 1\n3e38 0 2\n0 1e38 3\n", false, mesh, merged), "");
}

TEST(DataMapping, TheBoxFillsThePictureWithItsAspectAndAMargin) {
    const struct {
        double x0, y0, x1, y1;
        int width, height;
        double left, bottom, right, top; // the box's sides on the device
    } cases[] = {
        // Wide box, square picture: the margin at the sides, centred vertically.
        {0, 0, 200, 100, 400, 400, 10, 295, 390, 105},
        // Tall box: the margin at top and bottom, centred horizontally.
        {-5, -10, 5, 10, 400, 400, 105, 390, 295, 10},
        // Wide picture, square box: the height decides.
        {3, 3, 4, 4, 800, 400, 210, 390, 590, 10},
    };
    for (const auto& c : cases) {
        DataFit fit{};
        ASSERT_TRUE(FitDataView(c.x0, c.y0, c.x1, c.y1, c.width, c.height, fit));
        EXPECT_NEAR((c.x0 - fit.left) * fit.scale, c.left, 1e-9) << c.x1;
        EXPECT_NEAR((fit.top - c.y0) * fit.scale, c.bottom, 1e-9) << c.x1;
        EXPECT_NEAR((c.x1 - fit.left) * fit.scale, c.right, 1e-9) << c.x1;
        EXPECT_NEAR((fit.top - c.y1) * fit.scale, c.top, 1e-9) << c.x1;
    }
    DataFit fit{};
    ASSERT_TRUE(FitDataView(1, 1, 1 + 1e-9, 1 + 1e-9, 400, 400, fit));
    DataView view{};
    EXPECT_FALSE(MakeWindowView(fit, 400, 400, view)) << "a window narrower than a float's step";
    ASSERT_TRUE(FitDataView(-3.3e38, 0, 3.3e38, 1, 400, 400, fit));
    EXPECT_FALSE(MakeWindowView(fit, 400, 400, view))
        << "a square window around a box as wide as a float holds";
}

} // namespace
