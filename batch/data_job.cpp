// The data mode's stages, one after the other, each shown on the progress line.
#include "batch/data_job.h"

#include "batch/data_render.h"
#include "batch/progress_line.h"
#include "platform/gdi/bitmap_png.h"

#include <cmath>
#include <cstdio>

namespace {

// Device coordinates of the nodes must stay well inside 32 bits for the
// rounding rule and the drawing layer's arithmetic.
constexpr double kFarthestPixel = 1 << 28;

bool MapsNear(const WorldToDevice& m, double x, double y) {
    return std::abs(m.xScale * x + m.xOffset) < kFarthestPixel &&
           std::abs(m.yScale * y + m.yOffset) < kFarthestPixel;
}

} // namespace

std::string RenderDataJob(std::string& text, const std::string& inputName, const DataJob& job) {
    SetProgressStage("reading", 0);
    DataNodes nodes;
    if (std::string error = ReadDataLines(text, nodes); !error.empty())
        return inputName + ", " + error;
    text = {};

    SetProgressStage("triangulating", 0);
    DataMesh mesh;
    std::int64_t merged = 0;
    if (std::string error = BuildDataMesh(nodes, job.mergeDuplicates, mesh, merged); !error.empty())
        return inputName + ": " + error;
    if (merged > 0)
        std::fprintf(stderr,
                     "dalvenor-render: %lld nodes merged into others at the same position\n",
                     static_cast<long long>(merged));

    DataPicture picture{job.width, job.height, {}, job.drawMarks, job.threads};
    const bool fitted =
        job.hasWorld
            ? FitWorldWindow(job.worldX0 - mesh.originX, job.worldY0 - mesh.originY,
                             job.worldX1 - mesh.originX, job.worldY1 - mesh.originY, job.width,
                             job.height, picture.view)
            : FitWorldWindow(0, 0, mesh.extentX, mesh.extentY, job.width, job.height, picture.view);
    const WorldWindow& w = picture.view.world;
    const WorldToDevice mapping = ComputeWorldToDevice(picture.view.viewRect, w);
    if (!fitted || !MapsNear(mapping, 0, 0) || !MapsNear(mapping, mesh.extentX, mesh.extentY))
        return "the window is beyond single precision: too small at the nodes' distance from "
               "it, or too large";

    const HBITMAP bitmap = DrawDataPicture(mesh, picture);
    if (bitmap == nullptr)
        return "a picture of " + std::to_string(job.width) + " by " + std::to_string(job.height) +
               " cannot be made";
    mesh = {};
    SetProgressStage("writing", 0);
    const bool written = WriteBitmapPng(bitmap, job.outputPath.c_str());
    DeleteObject(bitmap);
    if (!written) return "cannot write " + job.outputPath;
    return {};
}
