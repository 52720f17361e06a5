// The data mode's stages, one after the other, each shown on the progress line.
#include "batch/data_job.h"

#include "batch/data_mesh.h"
#include "batch/data_render.h"
#include "batch/progress_line.h"
#include "field/colour_maps.h"
#include "platform/gdi/bitmap_pixels.h"
#include "platform/gdi/bitmap_png.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Device coordinates of the nodes must stay well inside 32 bits for the
// window renderer's rounding rule and the drawing layer's arithmetic.
constexpr double kFarthestPixel = 1 << 28;

bool MapsNear(const WorldToDevice& m, double x, double y) {
    return std::abs(m.xScale * x + m.xOffset) < kFarthestPixel &&
           std::abs(m.yScale * y + m.yOffset) < kFarthestPixel;
}

// The levels of the picture: the given ones, or levelCount spread over the
// values (around the one value of a constant field).
std::vector<double> ChooseLevels(const DataJob& job, const DataMesh& mesh) {
    if (!job.levels.empty()) return job.levels;
    double low = mesh.valueMin, high = mesh.valueMax;
    if (low == high) {
        const double half = std::max(1.0, std::fabs(low)) / 2;
        low -= half;
        high += half;
    }
    return SpreadLevels(low, high, job.levelCount);
}

// The triangles to paint: those with no edge longer than maxEdge.
std::vector<std::array<std::int32_t, 3>> ShownTriangles(const DataMesh& mesh, double maxEdge) {
    if (!(maxEdge < std::ldexp(kGridSpan, -mesh.frame.exponent) * 2)) return mesh.triangles;
    const double limit = std::ldexp(maxEdge, mesh.frame.exponent);
    const double limitSquared = limit * limit;
    std::vector<std::array<std::int32_t, 3>> shown;
    for (const auto& t : mesh.triangles) {
        bool longEdge = false;
        for (int k = 0; k < 3; ++k) {
            const GridPoint a = mesh.nodes[t[k]], b = mesh.nodes[t[(k + 1) % 3]];
            const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
            longEdge = longEdge || dx * dx + dy * dy > limitSquared;
        }
        if (!longEdge) shown.push_back(t);
    }
    return shown;
}

} // namespace

std::string DrawDataJob(std::string& text, const std::string& inputName, const DataJob& job,
                        HBITMAP& bitmap) {
    bitmap = nullptr;
    SetProgressStage("reading", 0);
    DataNodes nodes;
    std::int64_t skipped = 0;
    if (std::string error = ReadDataLines(text, job.reading, nodes, skipped); !error.empty())
        return inputName + ", " + error;
    text = {};
    if (skipped > 0)
        std::fprintf(stderr, "dalvenor-render: %lld lines with a missing field left out\n",
                     static_cast<long long>(skipped));

    SetProgressStage("triangulating", 0);
    DataMesh mesh;
    std::int64_t merged = 0;
    if (std::string error = BuildDataMesh(nodes, job.mergeDuplicates, mesh, merged); !error.empty())
        return inputName + ": " + error;
    if (merged > 0)
        std::fprintf(stderr,
                     "dalvenor-render: %lld nodes merged into others at the same position\n",
                     static_cast<long long>(merged));

    // The fit in the box's shifted units, where the grid is that times 2^exponent.
    const double originX = mesh.frame.originX, originY = mesh.frame.originY;
    DataFit fit{};
    const bool fitted =
        job.hasWorld
            ? FitDataView(job.worldX0 - originX, job.worldY0 - originY, job.worldX1 - originX,
                          job.worldY1 - originY, job.width, job.height, fit)
            : FitDataView(0, 0, mesh.extentX, mesh.extentY, job.width, job.height, fit);
    const int e = mesh.frame.exponent;
    const FieldFrame frame{job.width, job.height, std::ldexp(fit.left, e), std::ldexp(fit.top, e),
                           std::ldexp(1 / fit.scale, e)};
    DataPicture picture{job.width,     job.height, {}, job.style == DataStyle::kWindow,
                        job.drawMarks, job.threads};
    const bool window = job.style == DataStyle::kWindow || job.drawMarks;
    // The window renderer places a band's level lines up to five value
    // ranges beyond a triangle, at most six times its extent from its
    // corners, as floats: an eighth of a float's range keeps them finite.
    constexpr double kLargestWindowExtent = std::numeric_limits<float>::max() / 8;
    if (window && std::max(mesh.extentX, mesh.extentY) > kLargestWindowExtent)
        return inputName + ": the nodes span more than the window renderer's floats hold (an "
                           "eighth of a float's range); the smooth and bands styles draw them";
    // Its values are floats there too.
    if (window && std::max(std::fabs(mesh.valueMin), std::fabs(mesh.valueMax)) >
                      std::numeric_limits<float>::max())
        return inputName + ": the values reach beyond a float's range, in which the window "
                           "renderer holds them; the smooth and bands styles draw them";
    bool mapped = fitted && std::isfinite(frame.gridPerPixel) && frame.gridPerPixel > 0;
    if (mapped && window) {
        mapped = MakeWindowView(fit, job.width, job.height, picture.view);
        const WorldToDevice m = ComputeWorldToDevice(picture.view.viewRect, picture.view.world);
        mapped = mapped && MapsNear(m, 0, 0) && MapsNear(m, mesh.extentX, mesh.extentY);
    }
    if (!mapped)
        return job.style == DataStyle::kWindow || job.drawMarks
                   ? "the window is beyond the window renderer's single precision: too small at "
                     "the nodes' distance from it, or too large"
                   : "the window is too small or too large to be drawn";

    const std::vector<std::array<std::int32_t, 3>> shown = ShownTriangles(mesh, job.maxEdge);
    bitmap = CreateCompatibleBitmap(nullptr, job.width, job.height);
    if (bitmap == nullptr)
        return "a picture of " + std::to_string(job.width) + " by " + std::to_string(job.height) +
               " cannot be made";
    SetProgressStage("drawing", 0);
    if (job.style != DataStyle::kWindow) {
        FieldScale scale{ChooseLevels(job, mesh), {}};
        scale.colours = ResampleColours(job.colourStops, static_cast<int>(scale.levels.size()));
        const BitmapPixels pixels = GetBitmapPixels(bitmap);
        PaintField({mesh.nodes, mesh.values, shown}, frame, scale,
                   job.style == DataStyle::kBands ? FieldStyle::kBands : FieldStyle::kSmooth,
                   job.threads,
                   {pixels.pixels, static_cast<std::size_t>(pixels.width) * pixels.height});
    }
    if (window && !DrawDataPicture(mesh, shown, picture, bitmap)) {
        DeleteObject(bitmap);
        bitmap = nullptr;
        return "a picture of this size cannot be drawn";
    }
    return {};
}

std::string RenderDataJob(std::string& text, const std::string& inputName, const DataJob& job) {
    HBITMAP bitmap = nullptr;
    if (std::string error = DrawDataJob(text, inputName, job, bitmap); !error.empty()) return error;
    SetProgressStage("writing", 0);
    const bool written = WriteBitmapPng(bitmap, job.outputPath.c_str());
    DeleteObject(bitmap);
    if (!written) return "cannot write " + job.outputPath;
    return {};
}
