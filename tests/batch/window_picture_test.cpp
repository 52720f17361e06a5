// The batch renderer's picture against the real main window's client area on
// Qt's offscreen platform: for each node set the window composes through its
// menu command and paints; the drawing core alone must leave the same pixels.
// The data mode's window style, drawn in strips on threads, against the same
// picture on one thread, and the drawing layer's objects it leaves behind.
#include "batch/batch_render.h"
#include "batch/data_mesh.h"
#include "batch/data_render.h"
#include "platform/gdi/bitmap_pixels.h"
#include "platform/gdi/object_counts.h"
#include "shell/client_area.h"
#include "shell/compose.h"
#include "state/app_state.h"
#include "tests/shell/program_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

Picture PixelsOf(HBITMAP bitmap) {
    const BitmapPixels p = GetBitmapPixels(bitmap);
    return {p.width, p.height, {p.pixels, p.pixels + p.width * p.height}};
}

// The nodes placed as the clicks and values would, the command sent, one paint.
Picture ShownByTheWindow(const std::vector<BatchNode>& nodes) {
    Picture shown;
    RunProgram([&](HWND w) {
        PlaceNodes(nodes);
        SendMessageA(w, WM_COMMAND, kComposeCommandId, 0);
        UpdateWindow(w);
        const HDC dc = GetDC(w);
        shown = PixelsOf(static_cast<HBITMAP>(GetCurrentObject(dc, OBJ_BITMAP)));
        ReleaseDC(w, dc);
    });
    return shown;
}

Picture DrawnByTheCore(const std::vector<BatchNode>& nodes, int width, int height) {
    appState = AppState{}; // as at the start of a batch process
    EXPECT_EQ(DrawWindowPicture(nodes, width, height), "");
    Picture drawn =
        PixelsOf(static_cast<HBITMAP>(GetCurrentObject(appState.backBuffer, OBJ_BITMAP)));
    DeleteBackBuffer();
    return drawn;
}

std::vector<BatchNode> BenchmarkNodes() {
    std::ifstream file(DALVENOR_BENCH_NODES);
    std::vector<BatchNode> nodes;
    EXPECT_EQ(ReadNodeLines(file, 400, 381, nodes), "");
    return nodes;
}

TEST(WindowPicture, TheDrawingCoreLeavesTheWindowsClientAreaPixelForPixel) {
    const struct {
        const char* name;
        std::vector<BatchNode> nodes;
    } cases[] = {
        {"one triangle", {{50, 50, 1}, {300, 80, 2}, {150, 280, 3}}},
        {"the nine example nodes",
         {{40, 40, 10},
          {200, 25, 4},
          {360, 60, -2},
          {120, 150, 7},
          {280, 140, 0},
          {60, 280, -5},
          {200, 230, 3},
          {350, 290, 8},
          {190, 310, -1}}},
        {"equal values: solid triangles", {{30, 30, 2.5f}, {370, 40, 2.5f}, {200, 300, 2.5f}}},
        {"the corners of the client area",
         {{0, 0, -1}, {399, 0, 1}, {399, 380, 4}, {0, 380, 0.5f}, {200, 190, 7}}},
        {"thirty nodes", BenchmarkNodes()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture shown = ShownByTheWindow(c.nodes);
        ASSERT_EQ(appState.nodeCount, static_cast<int>(c.nodes.size()));
        ASSERT_GT(appState.triangleCount, 0) << "the window composed";
        const Picture drawn = DrawnByTheCore(c.nodes, shown.width, shown.height);
        ASSERT_EQ(drawn.width, shown.width);
        ASSERT_EQ(drawn.height, shown.height);
        std::size_t differing = 0;
        for (std::size_t k = 0; k < shown.pixels.size(); ++k)
            differing += shown.pixels[k] != drawn.pixels[k];
        EXPECT_EQ(differing, 0u);
    }
}

// A jittered lattice of 30 by 20 nodes with a tilted plane and a bump for values.
DataMesh LatticeMesh() {
    std::string text;
    for (int i = 0; i < 30; ++i)
        for (int j = 0; j < 20; ++j)
            text += std::to_string(10 * i + (j * 7 % 5)) + " " +
                    std::to_string(10 * j + (i * 3 % 4)) + " " +
                    std::to_string(i + 2 * j + (i == 15 && j == 10 ? 40 : 0)) + "\n";
    DataNodes nodes;
    std::int64_t skipped = 0, merged = 0;
    EXPECT_EQ(ReadDataLines(text, {{}, false, 1}, nodes, skipped), "");
    DataMesh mesh;
    EXPECT_EQ(BuildDataMesh(nodes, false, mesh, merged), "");
    return mesh;
}

// The window style with marks, its view on the inner part of the mesh, so
// that triangles and marks reach every edge of the picture, the bottom row too.
Picture DrawnInStrips(const DataMesh& mesh, int width, int height, int threads) {
    DataPicture picture{width, height, {}, true, true, threads};
    DataFit fit{};
    EXPECT_TRUE(FitDataView(0.3 * mesh.extentX, 0.3 * mesh.extentY, 0.7 * mesh.extentX,
                            0.7 * mesh.extentY, width, height, fit));
    EXPECT_TRUE(MakeWindowView(fit, width, height, picture.view));
    const HBITMAP bitmap = CreateCompatibleBitmap(nullptr, width, height);
    EXPECT_TRUE(DrawDataPicture(mesh, mesh.triangles, picture, bitmap));
    Picture drawn = PixelsOf(bitmap);
    EXPECT_TRUE(DeleteObject(bitmap)) << "no DC holds the bitmap any more";
    return drawn;
}

// Heights that the strips do not divide: the last strip holds what is left,
// the bottom row included.
TEST(WindowPicture, TheDataModesStripsOnAnyNumberOfThreadsDrawThePictureOfOne) {
    const DataMesh mesh = LatticeMesh();
    const struct {
        int width, height, threads;
    } cases[] = {{1000, 333, 3}, {300, 401, 5}, {250, 250, 16}, {120, 97, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.width << "x" << c.height << ", " << c.threads << " threads");
        const Picture one = DrawnInStrips(mesh, c.width, c.height, 1);
        const std::uint32_t* bottom = &one.pixels[std::size_t(c.height - 1) * c.width];
        ASSERT_EQ(std::count(bottom, bottom + c.width, 0xFF000000u), 0) << "the mesh fills it";
        const GdiObjectCounts before = CountLiveGdiObjects();
        const Picture strips = DrawnInStrips(mesh, c.width, c.height, c.threads);
        EXPECT_EQ(CountLiveGdiObjects(), before) << "every DC handed back and deleted";
        std::size_t differing = 0;
        for (std::size_t k = 0; k < one.pixels.size(); ++k)
            differing += one.pixels[k] != strips.pixels[k];
        EXPECT_EQ(differing, 0u);
    }
}

} // namespace
