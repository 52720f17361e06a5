// The batch renderer's picture of the 30 benchmark nodes at 400 by 381 and,
// spread ten times wider, at 4000 by 4000: drawing it (the set-up, the
// compose and the overlay) beside writing it as PNG, which should stay the
// smaller part. Wall-clock time: the writer runs on every core.
#include "batch/batch_render.h"
#include "platform/gdi/bitmap_png.h"
#include "shell/client_area.h"
#include "state/app_state.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// Arguments: client width, client height, the factor on the nodes' positions.
std::vector<BatchNode> ScaledNodes(const benchmark::State& state) {
    std::ifstream file(DALVENOR_BENCH_NODES);
    std::vector<BatchNode> nodes;
    ReadNodeLines(file, 400, 381, nodes);
    for (BatchNode& node : nodes) {
        node.x *= static_cast<int>(state.range(2));
        node.y *= static_cast<int>(state.range(2));
    }
    return nodes;
}

bool DrawPicture(benchmark::State& state, const std::vector<BatchNode>& nodes) {
    appState = AppState{};
    if (nodes.size() == 30 &&
        DrawWindowPicture(nodes, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)))
            .empty())
        return true;
    state.SkipWithError("the picture cannot be drawn");
    return false;
}

void BM_DrawPicture(benchmark::State& state) {
    const std::vector<BatchNode> nodes = ScaledNodes(state);
    for (auto _ : state) {
        if (!DrawPicture(state, nodes)) break;
        DeleteBackBuffer();
    }
}

void BM_WritePng(benchmark::State& state) {
    if (!DrawPicture(state, ScaledNodes(state))) return;
    const auto picture = static_cast<HBITMAP>(GetCurrentObject(appState.backBuffer, OBJ_BITMAP));
    const std::string path =
        (std::filesystem::temp_directory_path() / "dalvenor-png-bench.png").string();
    for (auto _ : state)
        if (!WriteBitmapPng(picture, path.c_str())) state.SkipWithError("cannot write the PNG");
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
    DeleteBackBuffer();
}

void PictureSizes(benchmark::internal::Benchmark* b) {
    b->Args({400, 381, 1})->Args({4000, 4000, 10})->Unit(benchmark::kMillisecond)->UseRealTime();
}
BENCHMARK(BM_DrawPicture)->Apply(PictureSizes);
BENCHMARK(BM_WritePng)->Apply(PictureSizes);

} // namespace

BENCHMARK_MAIN();
