// The batch renderer's window mode on the shell's drawing core: the set-up
// of the window's creation, the compose command and the paint's overlay, so
// that the picture is the window's, pixel for pixel.
#include "batch/batch_render.h"

#include "batch/output_file.h"
#include "platform/gdi/bitmap_png.h"
#include "shell/client_area.h"
#include "shell/compose.h"
#include "shell/node_marks.h"
#include "state/app_state.h"

#include <cerrno>
#include <cstdio>

namespace {

void PrintTriangles() {
    const AppState& s = appState;
    for (int t = 1; t <= s.triangleCount; ++t) {
        const TriangleRow& row = s.triangleTable[t];
        std::printf("%d %d %d %d %d %d\n", row[1], row[2], row[3], row[4], row[5], row[6]);
    }
}

} // namespace

void PlaceNodes(const std::vector<BatchNode>& nodes) {
    AppState& s = appState;
    for (const BatchNode& node : nodes) {
        ++s.nodeCount;
        s.nodeX[s.nodeCount] = static_cast<float>(node.x);
        s.nodeY[s.nodeCount] = static_cast<float>(node.y);
        s.nodeValue[s.nodeCount] = node.value;
    }
}

std::string DrawWindowPicture(const std::vector<BatchNode>& nodes, int clientWidth,
                              int clientHeight) {
    if (!SetUpDrawing(nullptr, clientWidth, clientHeight))
        return "a client area of " + std::to_string(clientWidth) + " by " +
               std::to_string(clientHeight) + " cannot be made";
    PlaceNodes(nodes);
    if (const std::int32_t status = ComposeMesh(nullptr); status != 0) {
        DeleteBackBuffer();
        return DescribeTriangulationFailure(status, nodes);
    }
    // The paint copies the whole back buffer and draws the overlay on the
    // copy; drawn on the buffer itself, the overlay gives the same pixels.
    DrawPaintOverlay(appState.backBuffer);
    return {};
}

std::string RenderBatchJob(const BatchJob& job) {
    std::string failure = DrawWindowPicture(job.nodes, job.clientWidth, job.clientHeight);
    if (!failure.empty()) return failure;
    const auto picture = static_cast<HBITMAP>(GetCurrentObject(appState.backBuffer, OBJ_BITMAP));
    failure = WriteOutput(job.outputPath, [&](const OutputFile& output) {
        return WriteBitmapPng(picture, output.Stream(), job.threads) ? std::string()
                                                                     : output.Failure(errno);
    });
    if (failure.empty() && job.printTriangles) PrintTriangles();
    DeleteBackBuffer();
    return failure;
}
