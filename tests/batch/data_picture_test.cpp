// The data mode's picture, against references the test computes itself: a
// plane over random nodes in several units gives every pixel centre inside
// the nodes' hull the colour of the plane's value there (smooth and bands),
// none outside; a quadratic field within its interpolation error; the same
// bytes under a power of two's scaling and on any number of threads; the
// window style's pixels as the pixel oracle predicts them.
#include "batch/data_job.h"
#include "batch/data_mesh.h"
#include "batch/data_render.h"
#include "batch/progress_line.h"
#include "pixel_oracle.h"
#include "platform/gdi/bitmap_pixels.h"
#include "shell/client_area.h"
#include "tests/support/split_mix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sched.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Node {
    double x, y, value;
};

std::string Text(const std::vector<Node>& nodes) {
    std::string text = "x,y,value\n";
    char line[96];
    for (const Node& n : nodes) {
        std::snprintf(line, sizeof line, "%.17g,%.17g,%.17g\n", n.x, n.y, n.value);
        text += line;
    }
    return text;
}

DataJob Job(int width, int height, DataStyle style = DataStyle::kSmooth, int threads = 1) {
    DataJob job{};
    job.width = width;
    job.height = height;
    job.threads = threads;
    job.style = style;
    job.levelCount = 7;
    job.maxEdge = INFINITY;
    job.reading.threads = threads;
    for (const LevelColour& c : kLevelColours)
        job.colourStops.push_back({static_cast<std::uint8_t>(c.red >> 8),
                                   static_cast<std::uint8_t>(c.green >> 8),
                                   static_cast<std::uint8_t>(c.blue >> 8)});
    return job;
}

// The picture's pixels, or none with the message in error.
std::vector<std::uint32_t> Draw(const std::vector<Node>& nodes, const DataJob& job,
                                std::string* error = nullptr) {
    std::string text = Text(nodes);
    HBITMAP bitmap = nullptr;
    const std::string message = DrawDataJob(text, "nodes", job, bitmap);
    if (error != nullptr)
        *error = message;
    else
        EXPECT_EQ(message, "");
    if (bitmap == nullptr) return {};
    const BitmapPixels pixels = GetBitmapPixels(bitmap);
    std::vector<std::uint32_t> copy(pixels.pixels,
                                    pixels.pixels + std::size_t(pixels.width) * pixels.height);
    DeleteObject(bitmap);
    return copy;
}

// The fit as the data mode states it: the box centred with a margin of a
// fortieth of the smaller side, equal scales, y upward.
struct Fit {
    double left, top, scale;

    Fit(const std::vector<Node>& nodes, int width, int height) {
        double x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
        for (const Node& n : nodes) {
            x0 = std::min(x0, n.x), x1 = std::max(x1, n.x);
            y0 = std::min(y0, n.y), y1 = std::max(y1, n.y);
        }
        const int margin = std::min(width, height) / 40;
        scale = std::min((width - 2.0 * margin) / (x1 - x0), (height - 2.0 * margin) / (y1 - y0));
        left = (x0 + x1) / 2 - width / scale / 2;
        top = (y0 + y1) / 2 + height / scale / 2;
    }
    double X(int i) const { return left + (i + 0.5) / scale; }
    double Y(int j) const { return top - (j + 0.5) / scale; }
};

// The convex hull, counter-clockwise (monotone chain).
std::vector<Node> Hull(std::vector<Node> nodes) {
    std::sort(nodes.begin(), nodes.end(),
              [](const Node& a, const Node& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    const auto cross = [](const Node& o, const Node& a, const Node& b) {
        return (long double)(a.x - o.x) * (b.y - o.y) - (long double)(a.y - o.y) * (b.x - o.x);
    };
    std::vector<Node> hull(2 * nodes.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], nodes[i]) <= 0) --k;
        hull[k++] = nodes[i];
    }
    for (std::size_t i = nodes.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], nodes[i]) <= 0) --k;
        hull[k++] = nodes[i];
    }
    hull.resize(k - 1);
    return hull;
}

// The least distance of (x, y) from the hull's sides [data units], negative outside.
double DepthInHull(const std::vector<Node>& hull, double x, double y) {
    double depth = INFINITY;
    for (std::size_t k = 0; k < hull.size(); ++k) {
        const Node& a = hull[k];
        const Node& b = hull[(k + 1) % hull.size()];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        depth = std::min(depth, ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x)) / length);
    }
    return depth;
}

// The colour the data mode's definition gives value: linear between the
// colours of the levels around it (smooth), or the smooth colour of the
// band's middle (bands).
std::uint32_t Expected(const std::vector<double>& levels, const std::vector<FieldColour>& colours,
                       double value, bool bands) {
    const auto n = levels.size();
    std::size_t k = 0;
    while (k + 2 < n && value >= levels[k + 1]) ++k;
    double t = std::clamp((value - levels[k]) / (levels[k + 1] - levels[k]), 0.0, 1.0);
    if (bands && value >= levels[0] && value <= levels[n - 1]) t = 0.5;
    if (bands && value < levels[0]) t = 0;
    if (bands && value > levels[n - 1]) t = 1;
    const auto channel = [&](std::uint8_t FieldColour::*c) {
        return static_cast<std::uint32_t>(
            std::lround(colours[k].*c + (double(colours[k + 1].*c) - colours[k].*c) * t));
    };
    return 0xFF000000u | channel(&FieldColour::red) << 16 | channel(&FieldColour::green) << 8 |
           channel(&FieldColour::blue);
}

int ChannelDistance(std::uint32_t a, std::uint32_t b) {
    int most = 0;
    for (int shift : {0, 8, 16})
        most = std::max(most, std::abs(int(a >> shift & 255) - int(b >> shift & 255)));
    return most;
}

double Unit(SplitMix& random) {
    return static_cast<double>(random.Next() >> 11) * 0x1p-53;
}

std::vector<Node> RandomNodes(int count, double x0, double y0, double side, std::uint64_t seed,
                              double (*value)(double, double, double, double, double)) {
    SplitMix random{seed};
    std::vector<Node> nodes;
    for (int k = 0; k < count; ++k) {
        const double u = Unit(random), v = Unit(random) * 0.7;
        nodes.push_back({x0 + side * u, y0 + side * v, value(u, v, x0, y0, side)});
    }
    return nodes;
}

double Plane(double u, double v, double, double, double) {
    return 3.5 * u - 1.25 * v + 40;
}

TEST(DataPicture, APlaneGivesEveryPixelInsideTheHullItsValuesColourInAnyUnits) {
    const struct {
        double x0, y0, side;
        int width, height;
    } cases[] = {
        {0, 0, 1e-4, 640, 480},             // 0.1 mm
        {-84.6, 32.2, 0.9, 333, 517},       // degrees
        {500000, 4100000, 20000, 801, 400}, // metres at 500 km
        {-3e6, 1e6, 1e6, 97, 61},
    };
    for (const auto& c : cases) {
        const std::vector<Node> nodes = RandomNodes(1500, c.x0, c.y0, c.side, 7, Plane);
        const std::vector<Node> hull = Hull(nodes);
        const Fit fit(nodes, c.width, c.height);
        double low = INFINITY, high = -INFINITY;
        for (const Node& n : nodes) low = std::min(low, n.value), high = std::max(high, n.value);
        std::vector<double> levels;
        for (int k = 0; k < 7; ++k) levels.push_back(low + k * (high - low) / 6);
        levels.back() = high;
        for (const bool bands : {false, true}) {
            const DataJob job =
                Job(c.width, c.height, bands ? DataStyle::kBands : DataStyle::kSmooth);
            const std::vector<std::uint32_t> pixels = Draw(nodes, job);
            ASSERT_EQ(pixels.size(), std::size_t(c.width) * c.height);
            int inside = 0, wrong = 0, outsidePainted = 0;
            for (int j = 0; j < c.height; ++j)
                for (int i = 0; i < c.width; ++i) {
                    const double x = fit.X(i), y = fit.Y(j);
                    const double depth = DepthInHull(hull, x, y) * fit.scale; // [pixels]
                    const std::uint32_t pixel = pixels[std::size_t(j) * c.width + i];
                    if (depth < -1e-4) outsidePainted += pixel != 0xFF000000u;
                    if (depth < 1e-4) continue;
                    ++inside;
                    const double value = Plane((x - c.x0) / c.side, (y - c.y0) / c.side, 0, 0, 0);
                    const bool nearLevel = std::any_of(levels.begin(), levels.end(), [&](double l) {
                        return std::fabs(value - l) <= 1e-9 * std::fabs(l) + 1e-9 * (high - low);
                    });
                    if (bands && nearLevel) continue;
                    wrong += ChannelDistance(pixel, Expected(levels, job.colourStops, value,
                                                             bands)) > (bands ? 0 : 1);
                }
            EXPECT_GT(inside, c.width * c.height / 4) << c.side;
            EXPECT_EQ(wrong, 0) << c.side << (bands ? " bands" : " smooth");
            EXPECT_EQ(outsidePainted, 0) << c.side << (bands ? " bands" : " smooth");
        }
    }
}

double Quadratic(double u, double v, double, double, double) {
    return u * u + v * v;
}

TEST(DataPicture, AQuadraticFieldStaysWithinItsInterpolationError) {
    // A jittered lattice of spacing s: every Delaunay triangle's circumradius
    // stays below s, and linear interpolation of u^2 + v^2 (Hessian 2I) errs
    // by at most the circumradius squared.
    constexpr int kSide = 40;
    constexpr double s = 1.0 / kSide;
    SplitMix random{11};
    std::vector<Node> nodes;
    for (int i = 0; i <= kSide; ++i)
        for (int j = 0; j <= kSide; ++j) {
            const double u = i * s + (i % kSide ? (Unit(random) - 0.5) * 0.2 * s : 0);
            const double v = j * s + (j % kSide ? (Unit(random) - 0.5) * 0.2 * s : 0);
            nodes.push_back({u, v, Quadratic(u, v, 0, 0, 0)});
        }
    DataJob job = Job(500, 500);
    job.colourStops = {{0, 0, 0}, {255, 255, 255}};
    job.levelCount = 2;
    const std::vector<std::uint32_t> pixels = Draw(nodes, job);
    const Fit fit(nodes, 500, 500);
    const double bound = 255 * s * s / 2 + 1; // [channel units], values span 0 to 2
    int checked = 0, worst = 0;
    for (int j = 0; j < 500; ++j)
        for (int i = 0; i < 500; ++i) {
            const double x = fit.X(i), y = fit.Y(j);
            if (x < 0 || x > 1 || y < 0 || y > 1) continue;
            const auto grey = static_cast<int>(pixels[std::size_t(j) * 500 + i] & 255);
            worst = std::max(worst,
                             std::abs(grey - int(std::lround(255 * Quadratic(x, y, 0, 0, 0) / 2))));
            ++checked;
        }
    EXPECT_GT(checked, 200000);
    EXPECT_LE(worst, bound);
}

TEST(DataPicture, APowerOfTwosScalingAndTheThreadCountChangeNoPixel) {
    const std::vector<Node> nodes = RandomNodes(3000, 17.25, -3.5, 2.0, 3, Plane);
    for (const DataStyle style : {DataStyle::kSmooth, DataStyle::kBands}) {
        const std::vector<std::uint32_t> reference = Draw(nodes, Job(700, 333, style));
        for (const int power : {-30, -7, 1, 40}) {
            std::vector<Node> scaled = nodes;
            for (Node& n : scaled) n.x = std::ldexp(n.x, power), n.y = std::ldexp(n.y, power);
            EXPECT_TRUE(Draw(scaled, Job(700, 333, style)) == reference) << power;
        }
        for (const int threads : {2, 3, 16})
            EXPECT_TRUE(Draw(nodes, Job(700, 333, style, threads)) == reference) << threads;
    }
}

// A square of nodes with a notch cut into one side: --max-edge leaves the
// triangles across the notch unpainted.
TEST(DataPicture, LongEdgesAreLeftUnpaintedWithMaxEdge) {
    std::vector<Node> nodes;
    for (int i = 0; i <= 20; ++i)
        for (int j = 0; j <= 20; ++j)
            if (!(i >= 8 && i <= 12 && j >= 5)) nodes.push_back({double(i), double(j), double(i)});
    DataJob job = Job(420, 420);
    const std::vector<std::uint32_t> all = Draw(nodes, job);
    job.maxEdge = 1.5;
    const std::vector<std::uint32_t> masked = Draw(nodes, job);
    const Fit fit(nodes, 420, 420);
    const auto at = [&](const std::vector<std::uint32_t>& p, double x, double y) {
        const int i = int(std::floor((x - fit.left) * fit.scale));
        const int j = int(std::floor((fit.top - y) * fit.scale));
        return p[std::size_t(j) * 420 + i];
    };
    // In the notch: painted across it without the mask, black with it.
    EXPECT_NE(at(all, 10, 15), 0xFF000000u);
    EXPECT_EQ(at(masked, 10, 15), 0xFF000000u);
    // Beside it, in the lattice's own cells, both alike.
    EXPECT_EQ(at(all, 3.3, 15.6), at(masked, 3.3, 15.6));
    EXPECT_NE(at(masked, 3.3, 15.6), 0xFF000000u);
}

TEST(DataPicture, TheWindowStyleAndTheMarksRefuseValuesBeyondAFloat) {
    const std::vector<Node> nodes = {{0, 0, 1}, {1, 0, -3e212}, {0, 1, 2}};
    std::string error;
    EXPECT_TRUE(Draw(nodes, Job(40, 30, DataStyle::kWindow), &error).empty());
    EXPECT_EQ(error, "nodes: the values reach beyond a float's range, in which the window "
                     "renderer holds them; the smooth and bands styles draw them");
    DataJob marked = Job(40, 30);
    marked.drawMarks = true;
    EXPECT_TRUE(Draw(nodes, marked, &error).empty());
    EXPECT_EQ(Draw(nodes, Job(40, 30)).size(), 40u * 30u);
}

TEST(DataPicture, TheWindowStylesPixelsAreThoseThePixelOraclePredicts) {
    // A 4 by 3 grid of nodes, jittered, at survey coordinates, with a tilted
    // plane plus a bump for values.
    constexpr int kWidth = 1200, kHeight = 800;
    std::vector<Node> nodes;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            nodes.push_back({612000.5 + 40 * i + (j % 2) * 7, 4100000.25 + 35 * j + (i % 2) * 5,
                             0.02 * i * 40 + 0.01 * j * 35 + (i == 1 && j == 1 ? 2 : 0)});
    std::string text = Text(nodes);
    DataNodes read;
    std::int64_t skipped = 0;
    ASSERT_EQ(ReadDataLines(text, {{}, false, 1}, read, skipped), "");
    DataMesh mesh;
    std::int64_t merged = 0;
    ASSERT_EQ(BuildDataMesh(read, false, mesh, merged), "");
    ASSERT_GE(mesh.triangles.size(), 12u);
    DataFit fit{};
    ASSERT_TRUE(FitDataView(0, 0, mesh.extentX, mesh.extentY, kWidth, kHeight, fit));
    DataPicture picture{kWidth, kHeight, {}, true, false, 1};
    ASSERT_TRUE(MakeWindowView(fit, kWidth, kHeight, picture.view));
    const auto draw = [&](const DataPicture& p) {
        const HBITMAP bitmap = CreateCompatibleBitmap(nullptr, kWidth, kHeight);
        EXPECT_TRUE(DrawDataPicture(mesh, mesh.triangles, p, bitmap));
        const BitmapPixels pixels = GetBitmapPixels(bitmap);
        std::vector<std::uint32_t> copy(pixels.pixels, pixels.pixels + kWidth * kHeight);
        DeleteObject(bitmap);
        return copy;
    };
    std::vector<std::uint32_t> pixels = draw(picture);

    // The oracle's mesh: corners at their device pixels, levels spread evenly
    // over the values, level 1 at the lowest.
    const WorldToDevice m = ComputeWorldToDevice(picture.view.viewRect, picture.view.world);
    OracleMesh oracle;
    for (std::size_t k = 0; k < mesh.nodes.size(); ++k) {
        const DevicePoint p = MapToDevice(m, static_cast<float>(GridToData(mesh, mesh.nodes[k].x)),
                                          static_cast<float>(GridToData(mesh, mesh.nodes[k].y)));
        oracle.vertices.push_back(
            {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(mesh.values[k])});
    }
    for (const auto& t : mesh.triangles)
        oracle.triangles.push_back({{t[0] + 1, t[1] + 1, t[2] + 1}});
    const float low = static_cast<float>(mesh.valueMin), high = static_cast<float>(mesh.valueMax);
    for (int k = 0; k < 7; ++k)
        oracle.levels.push_back(static_cast<float>(low + k * (double{high} - low) / 6));
    const std::vector<LevelColour> colours(std::begin(kLevelColours), std::end(kLevelColours));
    const BitmapPixels picturePixels{pixels.data(), kWidth, kHeight};
    // The window's colours step by up to 255 within a band, so a gradient
    // vertex rounded to its pixel moves a colour by a few units: bands here
    // span some 160 pixels, 6 a channel.
    int checked = 0;
    for (const MeshTriangle& t : oracle.triangles)
        checked += CheckTriangle(picturePixels, oracle, t, colours, 6);
    EXPECT_GT(checked, 250000);

    for (const int threads : {2, 5, 16}) {
        for (const bool marks : {false, true}) {
            DataPicture parallel = picture;
            parallel.threads = threads;
            parallel.drawMarks = marks;
            DataPicture single = picture;
            single.drawMarks = marks;
            EXPECT_TRUE(draw(parallel) == (marks ? draw(single) : pixels))
                << threads << " threads, marks " << marks;
        }
    }
}

// A world window beside the nodes' box says so, and here, where what the
// picture shows around it misses the box too, shows nothing; one that holds
// a node, even on its edge, or lies between the nodes says nothing.
TEST(DataPicture, AWorldWindowBesideAllNodesIsNamedAndLeftBlack) {
    const std::vector<Node> nodes = {{0, 0, 1}, {10, 0, 2}, {0, 10, 3}, {10, 10, 4}};
    const struct {
        double x0, y0, x1, y1;
        bool missed;
    } cases[] = {
        {20, 20, 30, 30, true},  // above and right of the box
        {-30, -5, -20, 5, true}, // left of it
        {2, 20, 8, 24.5, true},  // above it
        {10, 10, 20, 20, false}, // a corner node on its edge
        {2, 2, 3, 3, false},     // inside the hull, between the nodes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x0) + "," + std::to_string(c.y0));
        DataJob job = Job(32, 24);
        job.hasWorld = true;
        job.worldX0 = c.x0, job.worldY0 = c.y0, job.worldX1 = c.x1, job.worldY1 = c.y1;
        testing::internal::CaptureStderr();
        const std::vector<std::uint32_t> pixels = Draw(nodes, job);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  c.missed ? "dalvenor-render: no node lies in the world window\n" : "");
        ASSERT_EQ(pixels.size(), 32u * 24u);
        if (c.missed) {
            EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0xFF000000u), 32 * 24);
        }
    }
}

// Each stage is named for what runs in it.
TEST(DataPicture, TheProgressLineNamesEachStage) {
    const std::vector<Node> nodes = RandomNodes(200, 0, 0, 1, 5, Plane);
    const fs::path svg =
        fs::temp_directory_path() / ("dalvenor-stages-" + std::to_string(getpid()) + ".svg");
    DataJob masked = Job(40, 64), traced = Job(40, 64, DataStyle::kBands);
    masked.maxEdge = 0.1;
    traced.output = DataOutput::kSvg;
    traced.outputPath = svg.string();
    const struct {
        DataJob job;
        std::vector<std::string> stages;
    } cases[] = {
        // The window style sorts the triangles into strips before it draws them.
        {Job(40, 64, DataStyle::kWindow, 4),
         {"reading", "triangulating", "drawing", "sorting", "drawing"}},
        {masked, {"reading", "triangulating", "masking long edges", "drawing"}},
        // A vector picture's bands are traced, not drawn.
        {traced, {"reading", "triangulating", "tracing", "writing"}},
    };
    static std::vector<std::string> stages;
    WatchProgressStages([](const char* stage) { stages.push_back(stage); });
    for (const auto& c : cases) {
        stages.clear();
        if (c.job.output == DataOutput::kPng) {
            Draw(nodes, c.job);
        } else {
            std::string text = Text(nodes);
            std::FILE* input = fmemopen(text.data(), text.size(), "r");
            ASSERT_NE(input, nullptr);
            EXPECT_EQ(RenderDataJob(input, "nodes", c.job), "");
            std::fclose(input);
        }
        EXPECT_EQ(stages, c.stages);
    }
    WatchProgressStages(nullptr);
    fs::remove(svg);
}

// The default thread count follows the CPUs that the process may run on.
TEST(DataJob, TheDefaultThreadCountIsTheProcesssCpus) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(DefaultThreadCount(), CPU_COUNT(&all));
    std::vector<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &all)) cpus.push_back(cpu);
    for (const std::size_t count : {std::size_t{1}, std::size_t{2}}) {
        if (cpus.size() < count + 1) continue;
        // In a child, which keeps the narrowed set to itself.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            cpu_set_t some;
            CPU_ZERO(&some);
            for (std::size_t k = 0; k < count; ++k) CPU_SET(cpus[cpus.size() - 1 - k], &some);
            _exit(sched_setaffinity(0, sizeof some, &some) == 0 ? DefaultThreadCount() : 100);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(count));
    }
}

} // namespace
