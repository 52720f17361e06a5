// The batch renderer's run through the window's own code: the creation
// sequence of the main window, the compose command and WM_PAINT, so that the
// picture is the window's, pixel for pixel.
#include "batch/batch_render.h"

#include "platform/gdi/bitmap_png.h"
#include "platform/user/platform_main.h"
#include "shell/compose.h"
#include "shell/win_main.h"
#include "state/app_state.h"

#include <cstdio>

namespace {

void PrintTriangles() {
    const AppState& s = appState;
    for (int t = 1; t <= s.triangleCount; ++t) {
        const TriangleRow& row = s.triangleTable[t];
        std::printf("%d %d %d %d %d %d\n", row[1], row[2], row[3], row[4], row[5], row[6]);
    }
}

// One paint after the compose leaves the client area as the window shows it:
// the back buffer with the overlay on top.
std::string ComposeAndWrite(HWND window, const BatchJob& job) {
    PlaceNodes(job.nodes);
    if (ComposeMesh(window) != 0) return kTriangulationErrorText;
    UpdateWindow(window);

    const HDC dc = GetDC(window);
    const bool written = WriteBitmapPng(static_cast<HBITMAP>(GetCurrentObject(dc, OBJ_BITMAP)),
                                        job.outputPath.c_str());
    ReleaseDC(window, dc);
    if (!written) return "cannot write " + job.outputPath;
    if (job.printTriangles) PrintTriangles();
    return {};
}

} // namespace

HWND CreateWindowForClient(int clientWidth, int clientHeight) {
    const HINSTANCE instance = GetModuleInstance();
    if (RegisterMainWindowClass(instance) == 0) return nullptr;
    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&frame, kMainWindowStyle, TRUE, kMainWindowExStyle);
    const HWND window =
        CreateMainWindow(instance, frame.right - frame.left, frame.bottom - frame.top);
    RECT client{};
    GetClientRect(window, &client);
    if (client.right == clientWidth && client.bottom == clientHeight) return window;
    DestroyWindow(window);
    return nullptr;
}

void PlaceNodes(const std::vector<BatchNode>& nodes) {
    AppState& s = appState;
    for (const BatchNode& node : nodes) {
        ++s.nodeCount;
        s.nodeX[s.nodeCount] = static_cast<float>(node.x);
        s.nodeY[s.nodeCount] = static_cast<float>(node.y);
        s.nodeValue[s.nodeCount] = node.value;
    }
}

std::string RenderBatchJob(const BatchJob& job) {
    const HWND window = CreateWindowForClient(job.clientWidth, job.clientHeight);
    if (window == nullptr)
        return "a client area of " + std::to_string(job.clientWidth) + " by " +
               std::to_string(job.clientHeight) + " cannot be made";
    std::string failure = ComposeAndWrite(window, job);
    DestroyWindow(window);
    return failure;
}
