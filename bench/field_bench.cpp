// The data mode's fill alone: the Delaunay triangulation of a million random
// nodes (made once) painted into 2000 by 2000 pixels, smooth and bands, on
// one thread and on every core.
#include "field/colour_maps.h"
#include "field/field_picture.h"
#include "mesh/exact_triangulation.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr int kSize = 2000;

struct Scene {
    std::vector<GridPoint> nodes;
    std::vector<double> values;
    std::vector<std::array<std::int32_t, 3>> triangles;
};

const Scene& MillionNodes() {
    // Built on the first call and then shared by all four benchmarks; the fixed seed gives the
    // same nodes in every run.
    static const Scene scene = [] {
        Scene s;
        std::mt19937_64 random(16);
        std::uniform_int_distribution<std::int32_t> grid(0, kGridSpan);
        for (int k = 0; k < 1'000'000; ++k) {
            const GridPoint p{grid(random), grid(random)};
            s.nodes.push_back(p);
            // Scales the grid so that 2^30 becomes 1000; a coordinate of 2^29 gives 500.
            const double x = p.x * 0x1p-30 * 1000, y = p.y * 0x1p-30 * 1000;
            // The waves stay within -1 and 1 and the ramp adds 1000 / 1500 = 0.67 at x = 1000,
            // which gives the range -1 to 1.67 that Fill spreads its levels over.
            s.values.push_back(std::sin(x / 130) * std::cos(y / 170) + x / 1500);
        }
        TriangulateExactly(s.nodes, s.triangles);
        return s;
    }();
    return scene;
}

void Fill(benchmark::State& state, FieldStyle style, bool allCores) {
    // Fetched before the timed loop, so that building the scene does not count.
    const Scene& s = MillionNodes();
    const int threads = allCores ? static_cast<int>(std::thread::hardware_concurrency()) : 1;
    // The frame is 1 + 2/38 = 40/38 of the span wide, so over 2000 pixels each margin takes 2000 /
    // 40 = 50.
    const double margin = kGridSpan / 38.0;
    const FieldFrame frame{kSize, kSize, -margin, kGridSpan + margin,
                           (kGridSpan + 2 * margin) / kSize};
    FieldScale scale{SpreadLevels(-1, 1.67, 7), {}};
    const FieldColour stops[] = {{255, 0, 0}, {0, 0, 255}, {0, 255, 255}};
    // Three stops are resampled to 7 colours, the same number that SpreadLevels is given.
    scale.colours = ResampleColours(stops, 7);
    // One buffer serves every iteration, which keeps its allocation out of the measured time.
    std::vector<std::uint32_t> pixels(std::size_t{kSize} * kSize);
    for (auto _ : state) {
        PaintField({s.nodes, s.values, s.triangles}, frame, scale, style, threads, pixels);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.counters["threads"] = threads;
}

BENCHMARK_CAPTURE(Fill, Smooth1Thread, FieldStyle::kSmooth, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Fill, SmoothAllCores, FieldStyle::kSmooth, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Fill, Bands1Thread, FieldStyle::kBands, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Fill, BandsAllCores, FieldStyle::kBands, true)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
