// The batch renderer's picture of the 30 benchmark nodes at 400 by 381 and,
// spread ten times wider, at 4000 by 4000: drawing it (the set-up, the
// compose and the overlay) beside writing it as PNG, which should stay the
// smaller part, and libpng at its defaults (one thread) writing the same
// pixels as a peer. Wall-clock time: our writer runs on every core.
#include "batch/batch_render.h"
#include "platform/gdi/bitmap_pixels.h"
#include "platform/gdi/bitmap_png.h"
#include "shell/client_area.h"
#include "state/app_state.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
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

// writePng(picture, file) returns whether it wrote the PNG to file.
template <typename WritePng>
void RunWritePng(benchmark::State& state, WritePng writePng) {
    if (!DrawPicture(state, ScaledNodes(state))) return;
    const auto picture = static_cast<HBITMAP>(GetCurrentObject(appState.backBuffer, OBJ_BITMAP));
    const std::string path =
        (std::filesystem::temp_directory_path() / "dalvenor-png-bench.png").string();
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        const bool written = file != nullptr && writePng(picture, file);
        if (file == nullptr || std::fclose(file) != 0 || !written)
            state.SkipWithError("cannot write the PNG");
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
    DeleteBackBuffer();
}

void BM_WritePng(benchmark::State& state) {
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    RunWritePng(state, [cores](HBITMAP picture, std::FILE* file) {
        return WriteBitmapPng(picture, file, cores);
    });
}

// 8-bit RGB through libpng's defaults: zlib's default level, adaptive filters.
bool WriteWithLibpng(HBITMAP picture, std::FILE* file) {
    const BitmapPixels p = GetBitmapPixels(picture);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool written = false;
    if (info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(p.width),
                     static_cast<png_uint_32>(p.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        png_set_filler(png, 0, PNG_FILLER_AFTER); // 0xFFRRGGBB in memory: B, G, R, A
        png_set_bgr(png);
        for (int y = 0; y < p.height; ++y)
            png_write_row(png, reinterpret_cast<png_const_bytep>(p.pixels + y * p.width));
        png_write_end(png, nullptr);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    return written;
}

void BM_WritePngLibpng(benchmark::State& state) {
    RunWritePng(state, WriteWithLibpng);
}

void PictureSizes(benchmark::internal::Benchmark* b) {
    b->Args({400, 381, 1})->Args({4000, 4000, 10})->Unit(benchmark::kMillisecond)->UseRealTime();
}
BENCHMARK(BM_DrawPicture)->Apply(PictureSizes);
BENCHMARK(BM_WritePng)->Apply(PictureSizes);
BENCHMARK(BM_WritePngLibpng)->Apply(PictureSizes);

} // namespace

BENCHMARK_MAIN();
