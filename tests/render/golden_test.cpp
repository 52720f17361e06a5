// Whole pictures: a fixed 30-node scene against its committed golden image, the
// objects and selections a whole call leaves, and the shared nine-node example
// picture with the shell's overlay. The golden image is a regression lock: it
// holds the pixels as they were recorded, right or wrong; PixelOracle's
// GoldenThirtyNodeSceneInTheWindowsColours checks the same picture against
// the value field's prediction.
// DALVENOR_UPDATE_GOLDEN=1 rewrites the golden image instead of comparing.
#include "render/isoclines.h"

#include "common/words.h"
#include "platform/gdi/bitmap_png.h"
#include "render_fixtures.h"
#include "scene30.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const std::string kGoldenPath = std::string(DALVENOR_RENDER_TEST_DIR) + "/golden/scene30.png";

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
        std::FILE* file = std::fopen(kGoldenPath.c_str(), "wb");
        ASSERT_TRUE(file != nullptr && WriteBitmapPng(canvas.bitmap, file, 1) &&
                    std::fclose(file) == 0);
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
