// Whole pictures: a fixed 30-node scene against its committed golden image, the
// objects and selections a whole call leaves, and the shared nine-node example
// picture with the shell's overlay.
// DALVENOR_UPDATE_GOLDEN=1 rewrites the golden image instead of comparing.
#include "render/isoclines.h"

#include "common/words.h"
#include "render_fixtures.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const std::string kGoldenPath = std::string(DALVENOR_RENDER_TEST_DIR) + "/golden/scene30.png";

// A jittered 6 by 5 grid; nodes 8, 9, 14, 15 share one value (two solid
// triangles) and nodes 21, 22 another (triangles with two equal corners).
const MeshVertex kScene[30] = {
    {31, 15, 3.48f},    {98, 37, 8.03f},    {161, 14, 6.94f},   {223, 17, 1.66f},
    {314, 31, -6.03f},  {378, 37, -6.41f},  {36, 111, 4.19f},   {93, 124, 5.73f},
    {153, 108, 5.73f},  {238, 106, 1.98f},  {316, 113, -1.37f}, {380, 117, -1.3f},
    {34, 190, 3.25f},   {89, 205, 5.73f},   {170, 209, 5.73f},  {246, 195, 4.12f},
    {314, 206, 6.18f},  {384, 189, 4.86f},  {26, 284, 3.38f},   {85, 285, -0.48f},
    {166, 282, 0.28f},  {237, 296, 0.28f},  {296, 298, 11.2f},  {369, 296, 12.97f},
    {33, 370, 4.08f},   {86, 362, 0.03f},   {171, 367, 1.38f},  {243, 372, 8.2f},
    {308, 367, 13.79f}, {379, 379, 14.77f},
};

// Each grid cell cut along one diagonal, alternating like a chequerboard.
const MeshTriangle kSceneTriangles[40] = {
    {{1, 2, 8}},    {{1, 8, 7}},    {{2, 3, 8}},    {{3, 9, 8}},    {{3, 4, 10}},   {{3, 10, 9}},
    {{4, 5, 10}},   {{5, 11, 10}},  {{5, 6, 12}},   {{5, 12, 11}},  {{7, 8, 13}},   {{8, 14, 13}},
    {{8, 9, 15}},   {{8, 15, 14}},  {{9, 10, 15}},  {{10, 16, 15}}, {{10, 11, 17}}, {{10, 17, 16}},
    {{11, 12, 17}}, {{12, 18, 17}}, {{13, 14, 20}}, {{13, 20, 19}}, {{14, 15, 20}}, {{15, 21, 20}},
    {{15, 16, 22}}, {{15, 22, 21}}, {{16, 17, 22}}, {{17, 23, 22}}, {{17, 18, 24}}, {{17, 24, 23}},
    {{19, 20, 25}}, {{20, 26, 25}}, {{20, 21, 27}}, {{20, 27, 26}}, {{21, 22, 27}}, {{22, 28, 27}},
    {{22, 23, 29}}, {{22, 29, 28}}, {{23, 24, 29}}, {{24, 30, 29}},
};

// Seven levels spread evenly from the smallest to the largest value.
std::vector<float> EvenLevels(const MeshVertex* vertices, int count) {
    float lo = vertices[0].value, hi = vertices[0].value;
    for (int k = 0; k < count; ++k) {
        lo = std::min(lo, vertices[k].value);
        hi = std::max(hi, vertices[k].value);
    }
    const double step = (static_cast<double>(hi) - lo) / 6;
    std::vector<float> levels;
    for (int k = 0; k < 7; ++k) levels.push_back(static_cast<float>(k * step + lo));
    return levels;
}

void DrawScene(HDC dc, const MeshVertex* vertices, int nodeCount, const MeshTriangle* triangles,
               int triangleCount, int width, int height) {
    const std::vector<float> levels = EvenLevels(vertices, nodeCount);
    WorldToDevice mapping{};
    DrawNewTechIsoclines({vertices, nodeCount}, nodeCount, {triangles, triangleCount},
                         triangleCount, {levels.data(), 7}, 7, {kWindowColours, 7}, dc, nullptr,
                         {0, 0, width, height}, 0, static_cast<float>(width),
                         static_cast<float>(height), 0, mapping);
}

// 0xFFRRGGBB pixels of a PNG file, empty when it cannot be read.
std::vector<std::uint32_t> ReadPng(const std::string& path, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_BGRA; // byte order of 0xFFRRGGBB in memory
    std::vector<std::uint32_t> pixels(static_cast<size_t>(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    for (std::uint32_t& p : pixels) p |= 0xFF000000u;
    return pixels;
}

} // namespace

TEST(GoldenImage, ThirtyNodeScene) {
    Canvas canvas(400, 400);
    DrawScene(canvas.dc, kScene, 30, kSceneTriangles, 40, 400, 400);
    if (std::getenv("DALVENOR_UPDATE_GOLDEN")) {
        ASSERT_TRUE(WriteBitmapPng(canvas.bitmap, kGoldenPath.c_str()));
        GTEST_SKIP() << "rewrote " << kGoldenPath;
    }
    int width = 0, height = 0;
    const std::vector<std::uint32_t> golden = ReadPng(kGoldenPath, width, height);
    ASSERT_EQ(width, 400) << kGoldenPath;
    ASSERT_EQ(height, 400);
    EXPECT_TRUE(canvas.Pixels() == golden) << DescribeDifferences(canvas.Pixels(), golden, width);
}

TEST(GoldenImage, WholeCallLeavesNoObjectAndRestoresTheSelection) {
    Canvas canvas(400, 400);
    const HPEN pen = CreatePen(PS_SOLID, 1, 0x00123456);
    const HBRUSH brush = CreateSolidBrush(0x00654321);
    const HGDIOBJ previousPen = SelectObject(canvas.dc, pen);
    const HGDIOBJ previousBrush = SelectObject(canvas.dc, brush);
    const GdiTally tally =
        TallyGdiObjects([&] { DrawScene(canvas.dc, kScene, 30, kSceneTriangles, 40, 400, 400); });
    EXPECT_EQ(tally.leftAlive, GdiObjectCounts{});
    EXPECT_GT(tally.created.pens, 40);
    EXPECT_EQ(tally.created.brushes, 2); // the two solid triangles
    EXPECT_GT(tally.created.regions, 40);
    EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_PEN), pen);
    EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_BRUSH), brush);
    SelectObject(canvas.dc, previousPen);
    SelectObject(canvas.dc, previousBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

namespace {

struct ExampleNode {
    int x, y;
    float value;
};

// The nodes of the shared example picture.
const ExampleNode kExample[9] = {{40, 40, 10},  {200, 25, 4},  {360, 60, -2},
                                 {120, 150, 7}, {280, 140, 0}, {60, 280, -5},
                                 {200, 230, 3}, {350, 290, 8}, {190, 310, -1}};

// Their Delaunay triangles in the order of the triangle table (rows by smallest
// corner, counterclockwise), as the mesh library lists them: where two
// triangles' one-pixel clip margins overlap, the later one paints last.
const MeshTriangle kExampleTriangles[10] = {
    {{1, 2, 4}}, {{1, 4, 6}}, {{2, 3, 5}}, {{2, 5, 4}}, {{3, 8, 5}},
    {{4, 7, 6}}, {{4, 5, 7}}, {{5, 8, 7}}, {{6, 7, 9}}, {{7, 8, 9}},
};

// The shell's overlay as the window shows it: a cross per node into the
// picture, then a marker per node and every triangle's outline on top.
void DrawShellOverlay(HDC dc) {
    const HPEN light = CreatePen(PS_SOLID, 1, MakeColour(240, 240, 240));
    const HPEN marker = CreatePen(PS_SOLID, 1, MakeColour(100, 100, 255));
    const HGDIOBJ previousPen = SelectObject(dc, light);
    for (const ExampleNode& n : kExample) {
        MoveToEx(dc, n.x - 4, n.y, nullptr);
        LineTo(dc, n.x + 4, n.y);
        MoveToEx(dc, n.x, n.y - 4, nullptr);
        LineTo(dc, n.x, n.y + 4);
    }
    SelectObject(dc, marker);
    const HGDIOBJ previousBrush = SelectObject(dc, GetStockObject(LTGRAY_BRUSH));
    for (const ExampleNode& n : kExample) Ellipse(dc, n.x - 3, n.y - 3, n.x + 3, n.y + 3);
    SelectObject(dc, light);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    for (const MeshTriangle& t : kExampleTriangles) {
        POINT corners[3];
        for (int k = 0; k < 3; ++k)
            corners[k] = {kExample[t.vertex[k] - 1].x, kExample[t.vertex[k] - 1].y};
        Polygon(dc, corners, 3);
    }
    SelectObject(dc, previousPen);
    SelectObject(dc, previousBrush);
    DeleteObject(light);
    DeleteObject(marker);
}

} // namespace

TEST(GoldenImage, NineNodeExample) {
    int width = 0, height = 0;
    const std::vector<std::uint32_t> example = ReadPng(DALVENOR_SHARED_EXAMPLE_PNG, width, height);
    if (example.empty()) GTEST_SKIP() << "no example picture at " << DALVENOR_SHARED_EXAMPLE_PNG;
    ASSERT_EQ(width, 400);
    ASSERT_EQ(height, 351);

    MeshVertex vertices[9];
    for (int k = 0; k < 9; ++k)
        vertices[k] = {static_cast<float>(kExample[k].x), static_cast<float>(kExample[k].y),
                       kExample[k].value};
    Canvas canvas(width, height);
    DrawScene(canvas.dc, vertices, 9, kExampleTriangles, 10, width, height);

    // The picture is the back buffer with the crosses plus the window's
    // markers and outline: drawn here as the shell draws them.
    DrawShellOverlay(canvas.dc);
    EXPECT_TRUE(canvas.Pixels() == example) << DescribeDifferences(canvas.Pixels(), example, width);
}
