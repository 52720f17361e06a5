// The compose command and the paint of the real main window (offscreen) for
// the 30 nodes of nodes30.txt, beside the memory floor: one plain copy of
// the whole back buffer. scripts/bench reports compose and paint as ratios
// to that floor. With --callgrind-runs=N it runs N composes and N paints
// outside the benchmark library instead, in RunComposes and RunPaints, whose
// instructions scripts/bench counts under callgrind.
#include "batch/batch_render.h"
#include "platform/gdi/bitmap_pixels.h"
#include "platform/user/platform_main.h"
#include "shell/compose.h"
#include "shell/win_main.h"
#include "state/app_state.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>
#include <vector>

namespace {

constexpr int kClientWidth = 400;
constexpr int kClientHeight = 381;

HWND window = nullptr;

void BM_Compose30(benchmark::State& state) {
    for (auto _ : state) {
        if (ComposeMesh(window) != 0) state.SkipWithError("the triangulation failed");
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Compose30);

// Block copy of the back buffer and the overlay, through WM_PAINT.
void PaintWindow() {
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
}

void BM_Paint(benchmark::State& state) {
    for (auto _ : state) {
        PaintWindow();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Paint);

void BM_CopyBackBuffer(benchmark::State& state) {
    const BitmapPixels buffer =
        GetBitmapPixels(static_cast<HBITMAP>(GetCurrentObject(appState.backBuffer, OBJ_BITMAP)));
    const std::size_t bytes = static_cast<std::size_t>(buffer.width) * buffer.height * 4;
    std::vector<std::uint32_t> copy(bytes / 4);
    for (auto _ : state) {
        std::memcpy(copy.data(), buffer.pixels, bytes);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_CopyBackBuffer);

// Kept out of line: callgrind collects the instructions inside them by name.
[[gnu::noinline]] bool RunComposes(int runs) {
    for (int k = 0; k < runs; ++k)
        if (ComposeMesh(window) != 0) return false;
    return true;
}

[[gnu::noinline]] void RunPaints(int runs) {
    for (int k = 0; k < runs; ++k) PaintWindow();
}

int benchArgc;
char** benchArgv;
int callgrindRuns = 0;

int WINAPI RunBenchmarks(HINSTANCE, HINSTANCE, LPSTR, int) {
    std::ifstream file(DALVENOR_BENCH_NODES);
    std::vector<BatchNode> nodes;
    if (!ReadNodeLines(file, kClientWidth, kClientHeight, nodes).empty() || nodes.size() != 30)
        return 1;
    if (RegisterMainWindowClass(GetModuleInstance()) == 0) return 1;
    // Without a window manager the client area is 400 by 381, as the nodes expect.
    window = CreateMainWindow(GetModuleInstance(), kMainWindowWidth, kMainWindowHeight);
    RECT client{};
    if (window == nullptr || !GetClientRect(window, &client) || client.right != kClientWidth ||
        client.bottom != kClientHeight)
        return 1;
    PlaceNodes(nodes);
    if (callgrindRuns > 0) {
        // One of each first, so that the counted runs find their storage made.
        if (ComposeMesh(window) != 0) return 1;
        PaintWindow();
        if (!RunComposes(callgrindRuns)) return 1;
        RunPaints(callgrindRuns);
        return 0;
    }
    benchmark::Initialize(&benchArgc, benchArgv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QT_LOGGING_RULES", "default.warning=false", 0);
    benchArgc = argc;
    benchArgv = argv;
    constexpr std::string_view kRunsOption = "--callgrind-runs=";
    if (argc == 2 && std::string_view(argv[1]).starts_with(kRunsOption))
        callgrindRuns = std::atoi(argv[1] + kRunsOption.size());
    char* qtArguments[] = {argv[0], nullptr};
    return RunWinMain(1, qtArguments, RunBenchmarks);
}
