// The data mode's stages, one after the other, each shown on the progress line.
#include "batch/data_job.h"

#include "batch/data_geojson.h"
#include "batch/data_mesh.h"
#include "batch/data_render.h"
#include "batch/progress_line.h"
#include "field/colour_maps.h"
#include "field/contours.h"
#include "platform/gdi/bitmap_pixels.h"
#include "platform/gdi/bitmap_png.h"
#include "shell/client_area.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <future>
#include <limits>
#include <new>
#include <sched.h>
#include <system_error>
#include <thread>
#include <utility>

namespace {

// Device coordinates of the nodes must stay well inside 32 bits for the
// window renderer's rounding rule and the drawing layer's arithmetic.
constexpr double kFarthestPixel = 1 << 28;

// The comparisons are false for NaN and for an infinite coordinate, so a degenerate map fails here
// as well as one that reaches too far.
bool MapsNear(const WorldToDevice& m, double x, double y) {
    return std::abs(m.xScale * x + m.xOffset) < kFarthestPixel &&
           std::abs(m.yScale * y + m.yOffset) < kFarthestPixel;
}

} // namespace

// Levels given in the job are used as they stand; only without them are levelCount levels spread
// over the mesh's range of values.
std::vector<double> ChooseLevels(const DataJob& job, const DataMesh& mesh) {
    if (!job.levels.empty()) return job.levels;
    double low = mesh.valueMin, high = mesh.valueMax;
    // A constant field has no range to spread levels over, so it gets one as wide as the larger of
    // 1 and its magnitude: the value 0 gives -0.5 to 0.5, and 300 gives 150 to 450. Growing with
    // the value keeps the widening from being lost in rounding for large values.
    if (low == high) {
        const double half = std::max(1.0, std::fabs(low)) / 2;
        low -= half;
        high += half;
    }
    return SpreadLevels(low, high, job.levelCount);
}

// The triangles to paint: those with no edge longer than maxEdge.
std::vector<std::array<std::int32_t, 3>> ShownTriangles(const DataMesh& mesh, double maxEdge) {
    // A limit of at least twice the grid's span in data units masks nothing, and the negated
    // comparison sends NaN the same way. Past this line the limit in grid units is below 2 *
    // kGridSpan.
    if (!(maxEdge < std::ldexp(kGridSpan, -mesh.frame.exponent) * 2)) return mesh.triangles;
    SetProgressStage("masking long edges", 0);
    // Nodes are stored in grid units, which are data units times 2^exponent: with exponent 3 a
    // maxEdge of 10 becomes 80. Converting the limit once saves converting each edge.
    const double limit = std::ldexp(maxEdge, mesh.frame.exponent);
    const double limitSquared = limit * limit;
    std::vector<std::array<std::int32_t, 3>> shown;
    for (const auto& t : mesh.triangles) {
        bool longEdge = false;
        for (int k = 0; k < 3; ++k) {
            const GridPoint a = mesh.nodes[t[k]], b = mesh.nodes[t[(k + 1) % 3]];
            // One operand is made a double first, so the difference is taken in double and not in
            // the coordinates' own type.
            const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
            // Squared lengths are compared, which needs no root. An edge exactly at the limit
            // stays: for a limit of 80, dx 48 and dy 64 give 6400, which is not greater than 6400.
            longEdge = longEdge || dx * dx + dy * dy > limitSquared;
        }
        if (!longEdge) shown.push_back(t);
    }
    return shown;
}

namespace {

// Whether the world window of job misses the box of nodes (at least one).
bool MissesAllNodes(const DataJob& job, const DataNodes& nodes) {
    // Dereferencing the results needs at least one node, which the caller checks. The test is on
    // the box alone: nodes at (0, 0) and (10, 10) do not count as missing a window from 4 to 6,
    // although neither lies in it. A box that only touches the window's edge does not miss it
    // either.
    const auto [minX, maxX] = std::minmax_element(nodes.x.begin(), nodes.x.end());
    const auto [minY, maxY] = std::minmax_element(nodes.y.begin(), nodes.y.end());
    return *maxX < job.worldX0 || *minX > job.worldX1 || *maxY < job.worldY0 || *minY > job.worldY1;
}

// The nodes of input read and triangulated, what was left out and merged
// reported on standard error. nodeCount: the nodes read, also when memory
// runs out (std::bad_alloc); missed: whether the world window misses them.
std::string ReadDataMesh(const DataInput& input, const std::string& inputName, const DataJob& job,
                         DataMesh& mesh, std::size_t& nodeCount, bool& missed) {
    SetProgressStage("reading", 0);
    DataNodes nodes;
    std::int64_t skipped = 0;
    std::string error;
    try {
        error = ReadDataLines(input, job.reading, nodes, skipped);
    } catch (const std::bad_alloc&) {
        // The nodes are destroyed as the exception leaves this function, so their count is saved
        // first for the message RunDataJob builds.
        nodeCount = nodes.x.size();
        throw;
    }
    nodeCount = nodes.x.size();
    if (!error.empty()) return inputName + ", " + error;
    if (skipped > 0)
        std::fprintf(stderr, "dalvenor-render: %lld lines with a missing field left out\n",
                     static_cast<long long>(skipped));
    // Tested on the nodes as read, in the same data coordinates as the world window, before the
    // mesh moves them to its grid. The check for an empty list keeps MissesAllNodes from
    // dereferencing an end iterator.
    missed = job.hasWorld && !nodes.x.empty() && MissesAllNodes(job, nodes);

    SetProgressStage("triangulating", 0);
    std::int64_t merged = 0;
    // The nodes read are local to this function, so the stages that follow run with the mesh alone
    // in memory.
    error = BuildDataMesh(nodes, job.mergeDuplicates, mesh, merged);
    if (!error.empty()) return inputName + ": " + error;
    if (merged > 0)
        std::fprintf(stderr,
                     "dalvenor-render: %lld nodes merged into others at the same position\n",
                     static_cast<long long>(merged));
    return {};
}

// The stages after the reading on the mesh of input; memory that runs out
// in any stage is a message, and a world window that misses all nodes is
// reported on standard error once they succeed.
template <typename Stages>
std::string RunDataJob(const DataInput& input, const std::string& inputName, const DataJob& job,
                       Stages stages) {
    // Declared outside the try block so that the handler can still read it; it stays 0 if memory
    // runs out before any count is stored.
    std::size_t nodeCount = 0;
    try {
        DataMesh mesh;
        bool missed = false;
        if (std::string error = ReadDataMesh(input, inputName, job, mesh, nodeCount, missed);
            !error.empty())
            return error;
        // The mesh lives only for this call, so stages must not hand out anything that refers to
        // it.
        std::string failure = stages(mesh);
        if (failure.empty() && missed)
            std::fputs("dalvenor-render: no node lies in the world window\n", stderr);
        return failure;
    } catch (const std::bad_alloc&) {
        // The mesh and the locals of the stages are already destroyed when the handler runs, which
        // gives their memory back before this text is built.
        return inputName + ": not enough memory for " + std::to_string(nodeCount) + " nodes";
    }
}

// The number of colours follows the levels actually chosen and not job.levelCount, because levels
// listed in the job can differ from it in number.
FieldScale ChooseScale(const DataJob& job, const DataMesh& mesh) {
    FieldScale scale{ChooseLevels(job, mesh), {}};
    scale.colours = ResampleColours(job.colourStops, static_cast<int>(scale.levels.size()));
    return scale;
}

// What a picture is drawn from. Built in place: scene.mesh points into mesh
// and shown.
struct DataPlan {
    // The plan keeps a reference, so the mesh must outlive it. Copying a plan would leave the
    // copy's scene.mesh pointing at the first plan's triangles.
    explicit DataPlan(const DataMesh& planned) : mesh(planned) {}
    const DataMesh& mesh;
    std::vector<std::array<std::int32_t, 3>> shown;
    DataScene scene;
    DataPicture picture; // the window renderer's, for the window style and the marks
    bool window;         // the window's renderer draws: the window style or the marks
};

// Lays out and maps the mesh of plan.
std::string PlanDataPicture(const std::string& inputName, const DataJob& job, DataPlan& plan) {
    const DataMesh& mesh = plan.mesh;
    DataScene& scene = plan.scene;
    scene.bands = job.style == DataStyle::kBands;
    scene.decor = job.decor;
    // The window style leaves the scale empty, so the layout below receives no levels for it.
    if (job.style != DataStyle::kWindow) scene.scale = ChooseScale(job, mesh);

    // The fit in the box's shifted units, where the grid is that times 2^exponent.
    const double originX = mesh.frame.originX, originY = mesh.frame.originY;
    DataLayout& layout = scene.layout;
    // A world window is shifted by the mesh's origin: with an origin of 500000, an edge at 500010
    // is passed as 10. Without a world window the nodes' whole box, from 0 to its extent, is
    // fitted.
    const std::string laidOut =
        job.hasWorld
            ? LayOutDataPicture(job.width, job.height, job.worldX0 - originX, job.worldY0 - originY,
                                job.worldX1 - originX, job.worldY1 - originY, originX, originY,
                                job.decor, scene.scale.levels, layout)
            : LayOutDataPicture(job.width, job.height, 0, 0, mesh.extentX, mesh.extentY, originX,
                                originY, job.decor, scene.scale.levels, layout);
    if (!laidOut.empty()) return laidOut;
    const DataFit& fit = layout.fit;
    // The renderers work at the field's size, which is not the job's where a title or legend takes
    // room; DrawDataPlan later sets the field into the full page.
    const int width = layout.field.width, height = layout.field.height;
    const int e = mesh.frame.exponent;
    // The painter works in grid units, so the fit's corner and pixel size are multiplied by 2^e.
    // At 4 pixels a unit and e = 3, one pixel covers 0.25 * 8 = 2 grid units.
    scene.frame = {width, height, std::ldexp(fit.left, e), std::ldexp(fit.top, e),
                   std::ldexp(1 / fit.scale, e)};
    plan.picture = {width, height, {}, job.style == DataStyle::kWindow, job.drawMarks, job.threads};
    plan.window = job.style == DataStyle::kWindow || job.drawMarks;
    // The window renderer places a band's level lines up to five value
    // ranges beyond a triangle, at most six times its extent from its
    // corners, as floats: an eighth of a float's range keeps them finite.
    constexpr double kLargestWindowExtent = std::numeric_limits<float>::max() / 8;
    if (plan.window && std::max(mesh.extentX, mesh.extentY) > kLargestWindowExtent)
        return inputName + ": the nodes span more than the window renderer's floats hold (an "
                           "eighth of a float's range); the smooth and bands styles draw them";
    // Its values are floats there too.
    if (plan.window && std::max(std::fabs(mesh.valueMin), std::fabs(mesh.valueMax)) >
                           std::numeric_limits<float>::max())
        return inputName + ": the values reach beyond a float's range, in which the window "
                           "renderer holds them; the smooth and bands styles draw them";
    // The reciprocal of the scale can overflow to infinity or vanish to 0 once scaled by 2^e;
    // either would make the pixel-to-grid mapping useless, so both count as not mapped.
    bool mapped =
        layout.fitted && std::isfinite(scene.frame.gridPerPixel) && scene.frame.gridPerPixel > 0;
    if (mapped && plan.window) {
        mapped = MakeWindowView(fit, width, height, plan.picture.view);
        const WorldToDevice m =
            ComputeWorldToDevice(plan.picture.view.viewRect, plan.picture.view.world);
        // Each axis is mapped linearly, so when two opposite corners of the nodes' box are near,
        // every node between them is too.
        mapped = mapped && MapsNear(m, 0, 0) && MapsNear(m, mesh.extentX, mesh.extentY);
    }
    if (!mapped)
        return plan.window
                   ? "the window is beyond the window renderer's single precision: too small at "
                     "the nodes' distance from it, or too large"
                   : "the window is too small or too large to be drawn";
    // Left until the checks have passed, since it can walk all triangles. It must come before
    // scene.mesh is set, and shown must not change afterwards, because scene.mesh refers to its
    // storage.
    plan.shown = ShownTriangles(mesh, job.maxEdge);
    scene.mesh = {mesh.nodes, mesh.values, plan.shown};
    return {};
}

void PaintDataField(const DataPlan& plan, int threads, std::span<std::uint32_t> pixels) {
    PaintField(plan.scene.mesh, plan.scene.frame, plan.scene.scale,
               plan.scene.bands ? FieldStyle::kBands : FieldStyle::kSmooth, threads, pixels);
}

// Runs trace on a thread of its own when threads (at least 1) leave one to
// spare, else when asked for its result; what it traces is the same.
template <typename Trace>
auto StartTracing(int threads, Trace trace) {
    // An exception thrown by trace is kept in the future and comes out of get() on the caller's
    // thread, so memory that runs out in a tracing thread still reaches the handler in RunDataJob.
    if (threads > 1) try {
            // Here trace is copied, not moved, so that it is still whole for the deferred fallback
            // when no thread can be started.
            return std::async(std::launch::async, trace);
        } catch (const std::system_error&) {}
    return std::async(std::launch::deferred, std::move(trace));
}

// The isolines that decor asks for, traced beside the caller's work.
std::future<std::vector<LevelIsolines>> StartShownIsolines(const DataPlan& plan, int threads) {
    // The lambda refers to plan, which must outlive the future. A future from std::async waits for
    // its thread on destruction, so this holds even when the caller leaves early.
    return StartTracing(threads, [&plan] {
        return plan.scene.decor.isolines ? TraceIsolines(plan.scene.mesh, plan.scene.scale.levels)
                                         : std::vector<LevelIsolines>();
    });
}

// The span views the bitmap's own pixels, row after row of its width, and is valid only until the
// bitmap is deleted. The cast makes the product a size_t one: 70000 by 70000 does not fit in 32
// bits.
std::span<std::uint32_t> PixelsOf(HBITMAP bitmap) {
    const BitmapPixels pixels = GetBitmapPixels(bitmap);
    return {pixels.pixels, static_cast<std::size_t>(pixels.width) * pixels.height};
}

// The planned picture as the PNG shows it.
std::string DrawDataPlan(const DataPlan& plan, const DataJob& job, HBITMAP& bitmap) {
    const DataScene& scene = plan.scene;
    const PixelBox& field = scene.layout.field;
    const auto unmade = [&] {
        return "a picture of " + std::to_string(job.width) + " by " + std::to_string(job.height) +
               " cannot be made";
    };
    // This function owns the bitmap until it is either deleted or returned as the page; the
    // caller's handle is set only at the very end.
    HBITMAP fieldBitmap = CreateCompatibleBitmap(nullptr, field.width, field.height);
    if (fieldBitmap == nullptr) return unmade();
    // Done before either renderer draws: pixels still at alpha 0 afterwards are the ones treated
    // as transparent below.
    if (job.transparentOutside) std::ranges::fill(PixelsOf(fieldBitmap), 0u);
    SetProgressStage("drawing", 0);
    auto tracing = StartShownIsolines(plan, job.threads);
    if (job.style != DataStyle::kWindow) PaintDataField(plan, job.threads, PixelsOf(fieldBitmap));
    // Comes after the field is painted, so that the marks lie on top of the smooth or bands
    // colours; in the window style this call draws the field as well.
    if (plan.window && !DrawDataPicture(plan.mesh, plan.shown, plan.picture, fieldBitmap)) {
        tracing.wait();
        DeleteObject(fieldBitmap);
        return "a picture of this size cannot be drawn";
    }
    const std::vector<LevelIsolines> isolines = tracing.get();
    // With neither legend nor title the field's bitmap itself serves as the page, and nothing is
    // copied.
    const bool framed = scene.decor.legend || !scene.decor.title.empty();
    HBITMAP page = fieldBitmap;
    if (framed) {
        page = CreateCompatibleBitmap(nullptr, job.width, job.height);
        if (page == nullptr) {
            DeleteObject(fieldBitmap);
            return unmade();
        }
        // Rows are copied one at a time because the two widths differ. For a field at (60, 20) on
        // a page 800 wide, its first row starts at 20 * 800 + 60 = 16060.
        const std::span<std::uint32_t> from = PixelsOf(fieldBitmap), to = PixelsOf(page);
        std::fill(to.begin(), to.end(), 0xFFFFFFFFu);
        for (int row = 0; row < field.height; ++row)
            std::copy_n(from.data() + std::size_t(row) * field.width, field.width,
                        to.data() + std::size_t(field.y + row) * job.width + field.x);
        DeleteObject(fieldBitmap);
    }
    if (framed || scene.decor.isolines) {
        // The overlay leaves every pixel opaque: the transparent ones are noted first.
        const std::span<std::uint32_t> pagePixels = PixelsOf(page);
        // Stays empty unless the job wants a transparent outside, and the restoring loop below
        // then does nothing.
        std::vector<bool> transparent;
        if (job.transparentOutside)
            for (const std::uint32_t pixel : pagePixels) transparent.push_back(pixel >> 24 == 0);
        if (std::string error = DrawDataOverlay(scene, isolines, job.threads, pagePixels);
            !error.empty()) {
            DeleteObject(page);
            return error;
        }
        // Only the alpha byte is cleared and the colour stays: 0xFF336699 becomes 0x00336699.
        for (std::size_t k = 0; k < transparent.size(); ++k)
            if (transparent[k]) pagePixels[k] &= 0x00FFFFFFu;
    }
    // Ownership passes to the caller, who releases the bitmap with DeleteObject.
    bitmap = page;
    return {};
}

std::string WriteDataPicture(const DataMesh& mesh, const std::string& inputName,
                             const DataJob& job) {
    DataPlan plan(mesh);
    if (std::string error = PlanDataPicture(inputName, job, plan); !error.empty()) return error;
    SetProgressStage(plan.scene.bands ? "tracing" : "drawing", 0);
    auto tracing = StartShownIsolines(plan, job.threads);
    // Just one of these is filled: the bands style goes out as traced polygons, the others as a
    // raster of the field. The isolines are handed over separately in both cases.
    std::vector<std::uint32_t> field;
    std::vector<FieldBand> bands;
    if (plan.scene.bands) {
        bands = TraceBands(plan.scene.mesh, plan.scene.scale.levels);
    } else {
        const PixelBox& box = plan.scene.layout.field;
        field.assign(static_cast<std::size_t>(box.width) * box.height, 0xFF000000u);
        PaintDataField(plan, job.threads, field);
    }
    const std::vector<LevelIsolines> isolines = tracing.get();
    SetProgressStage("writing", 0);
    return WriteOutput(job.outputPath, [&](const OutputFile& output) {
        return WriteDataVectors(plan.scene, job.output, field, bands, isolines, output);
    });
}

// No picture is planned here, so size, layout and the window renderer's limits play no part. The
// long-edge mask still applies, while the world window does not clip the contours.
std::string WriteDataContours(const DataMesh& mesh, const DataJob& job) {
    const FieldScale scale = ChooseScale(job, mesh);
    const std::vector<std::array<std::int32_t, 3>> shown = ShownTriangles(mesh, job.maxEdge);
    const FieldMesh field{mesh.nodes, mesh.values, shown};
    SetProgressStage("tracing", 0);
    // The isolines are traced whatever job.decor says, unlike for a picture. The bands are traced
    // meanwhile on this thread; both only read field and scale.
    auto tracing =
        StartTracing(job.threads, [&field, &scale] { return TraceIsolines(field, scale.levels); });
    const std::vector<FieldBand> bands = TraceBands(field, scale.levels);
    const std::vector<LevelIsolines> isolines = tracing.get();
    SetProgressStage("writing", 0);
    return WriteOutput(job.outputPath, [&](const OutputFile& output) {
        return WriteDataGeoJson(mesh, scale, bands, isolines, output);
    });
}

} // namespace

std::string DrawDataMesh(const DataMesh& mesh, const std::string& inputName, const DataJob& job,
                         HBITMAP& bitmap) {
    // Cleared first, so that the caller finds a null handle after any failure.
    bitmap = nullptr;
    DataPlan plan(mesh);
    if (std::string error = PlanDataPicture(inputName, job, plan); !error.empty()) return error;
    return DrawDataPlan(plan, job, bitmap);
}

// Contours need no picture, the remaining formats other than PNG are written as vectors, and only
// PNG goes through a bitmap.
std::string RenderDataMesh(const DataMesh& mesh, const std::string& inputName, const DataJob& job) {
    if (job.output == DataOutput::kGeoJson) return WriteDataContours(mesh, job);
    if (job.output != DataOutput::kPng) return WriteDataPicture(mesh, inputName, job);
    HBITMAP bitmap = nullptr;
    if (std::string error = DrawDataMesh(mesh, inputName, job, bitmap); !error.empty())
        return error;
    SetProgressStage("writing", 0);
    const std::string failure = WriteOutput(job.outputPath, [&](const OutputFile& output) {
        return WriteBitmapPng(bitmap, output.Stream(), job.threads) ? std::string()
                                                                    : output.Failure(errno);
    });
    // Reached whether or not the writing succeeded, as the failure is returned only afterwards.
    DeleteObject(bitmap);
    return failure;
}

std::string DrawDataJob(std::string& text, const std::string& inputName, const DataJob& job,
                        HBITMAP& bitmap) {
    bitmap = nullptr;
    return RunDataJob(ReadFromText(text), inputName, job, [&](const DataMesh& mesh) {
        // Runs only once the mesh is built, when the text has been read to its end; the caller's
        // string is empty from here on, even if the drawing then fails.
        text = {};
        return DrawDataMesh(mesh, inputName, job, bitmap);
    });
}

std::string RenderDataJob(std::FILE* input, const std::string& inputName, const DataJob& job) {
    std::string readFailure;
    // The callback can only say yes or no, so the reason for a failed read is kept in readFailure.
    // A short or empty block at the end of the input is no failure; only the stream's error flag
    // is.
    const DataInput read = [&](std::span<char> block, std::size_t& got) {
        got = std::fread(block.data(), 1, block.size(), input);
        if (std::ferror(input) == 0) return true;
        readFailure = "cannot read " + inputName + ": " + std::strerror(errno);
        return false;
    };
    const std::string failure = RunDataJob(read, inputName, job, [&](const DataMesh& mesh) {
        return RenderDataMesh(mesh, inputName, job);
    });
    // The stream's own error takes precedence over whatever message the interrupted reading led
    // to.
    return readFailure.empty() ? failure : readFailure;
}

int DefaultThreadCount() {
    cpu_set_t cpus;
    // Counts the processors this process may run on, so one confined to 4 of 64 gets 4 threads.
    // The call can fail, for instance where the system's mask is larger than cpu_set_t; the
    // fallback below may report 0, which is raised to 1.
    if (sched_getaffinity(0, sizeof cpus, &cpus) == 0) return std::max(1, CPU_COUNT(&cpus));
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

std::vector<FieldColour> NamedDataColours(std::string_view name) {
    if (name == "window") {
        std::vector<FieldColour> stops;
        // These channels hold 16 bits and the stops 8, so the high byte is taken: 0x8000 becomes
        // 0x80, or 128.
        for (const LevelColour& c : kLevelColours)
            stops.push_back({static_cast<std::uint8_t>(c.red >> 8),
                             static_cast<std::uint8_t>(c.green >> 8),
                             static_cast<std::uint8_t>(c.blue >> 8)});
        return stops;
    }
    const std::span<const FieldColour> map = NamedColourMap(name);
    return {map.begin(), map.end()};
}
