// Whole pictures: a fixed 30-node scene against its committed golden image, the
// objects and selections a whole call leaves, and the nine-node example picture.
// DALVENOR_UPDATE_GOLDEN=1 rewrites the golden image instead of comparing.
#include "render/isoclines.h"

#include "render_fixtures.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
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
    const std::vector<std::uint32_t> drawn = canvas.Pixels();
    int differing = 0;
    for (size_t k = 0; k < drawn.size(); ++k) differing += drawn[k] != golden[k];
    EXPECT_EQ(differing, 0);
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

long long Cross(const ExampleNode& a, const ExampleNode& b, const ExampleNode& c) {
    return static_cast<long long>(b.x - a.x) * (c.y - a.y) -
           static_cast<long long>(b.y - a.y) * (c.x - a.x);
}

// d strictly inside the circle through the counterclockwise a, b, c.
bool InCircle(const ExampleNode& a, const ExampleNode& b, const ExampleNode& c,
              const ExampleNode& d) {
    const long long ax = a.x - d.x, ay = a.y - d.y, bx = b.x - d.x, by = b.y - d.y;
    const long long cx = c.x - d.x, cy = c.y - d.y;
    return (ax * ax + ay * ay) * (bx * cy - cx * by) - (bx * bx + by * by) * (ax * cy - cx * ay) +
               (cx * cx + cy * cy) * (ax * by - bx * ay) >
           0;
}

// The Delaunay triangles of points in general position: every triple whose
// circumcircle holds no other point; smallest index first, counterclockwise.
std::vector<MeshTriangle> DelaunayTriangles(const ExampleNode* p, int n) {
    std::vector<MeshTriangle> out;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            for (int k = j + 1; k < n; ++k) {
                const long long turn = Cross(p[i], p[j], p[k]);
                if (turn == 0) continue;
                const int b = turn > 0 ? j : k, c = turn > 0 ? k : j;
                bool empty = true;
                for (int d = 0; d < n && empty; ++d)
                    if (d != i && d != j && d != k && InCircle(p[i], p[b], p[c], p[d]))
                        empty = false;
                if (empty) out.push_back({{i + 1, b + 1, c + 1}});
            }
    return out;
}

double DistanceToSegment(double px, double py, const ExampleNode& a, const ExampleNode& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double t =
        std::clamp(((px - a.x) * dx + (py - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

} // namespace

TEST(GoldenImage, NineNodeExampleAwayFromTheOverlay) {
    int width = 0, height = 0;
    const std::vector<std::uint32_t> example = ReadPng(DALVENOR_SHARED_EXAMPLE_PNG, width, height);
    if (example.empty()) GTEST_SKIP() << "no example picture at " << DALVENOR_SHARED_EXAMPLE_PNG;
    ASSERT_EQ(width, 400);
    ASSERT_EQ(height, 351);

    MeshVertex vertices[9];
    for (int k = 0; k < 9; ++k)
        vertices[k] = {static_cast<float>(kExample[k].x), static_cast<float>(kExample[k].y),
                       kExample[k].value};
    const std::vector<MeshTriangle> triangles = DelaunayTriangles(kExample, 9);
    ASSERT_EQ(triangles.size(), 10u);
    Canvas canvas(width, height);
    DrawScene(canvas.dc, vertices, 9, triangles.data(), static_cast<int>(triangles.size()), width,
              height);

    // The shell's crosses, markers and outline lie within 5 pixels of a node
    // and on the edges; everything else is the renderer's.
    int compared = 0, differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bool overlay = false;
            for (const ExampleNode& n : kExample)
                overlay = overlay || std::hypot(x - n.x, y - n.y) < 6;
            for (const MeshTriangle& t : triangles)
                for (int e = 0; e < 3 && !overlay; ++e)
                    overlay = DistanceToSegment(x, y, kExample[t.vertex[e] - 1],
                                                kExample[t.vertex[(e + 1) % 3] - 1]) < 2;
            if (overlay) continue;
            ++compared;
            differing += canvas.At(x, y) != example[static_cast<size_t>(y) * width + x];
        }
    std::printf("example picture: %d of %d pixels compared differ\n", differing, compared);
    EXPECT_GT(compared, 100000);
    EXPECT_EQ(differing, 0);
}
