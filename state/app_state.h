// The one process-wide record: nodes, triangulation, derived drawing arrays,
// drawing set-up and the handles of the window and its controls. Arrays are
// one-based and of fixed capacity; each count says how many leading elements
// are valid.
#pragma once

#include "common/one_based.h"
#include "mesh/triangulation.h"
#include "platform/win32.h"
#include "render/render_types.h"
#include "render/world_to_device.h"

#include <cstdint>

constexpr int kMaxNodes = 30;
constexpr int kAdjacencyCapacity = AdjacencySlots(kMaxNodes); // 168
constexpr int kTriangleTableRows = 60;
constexpr int kLevelCapacity = 7;
constexpr int kTipTextLength = 100;

// Fields in the record's fixed order; the renderer's and the
// triangulation's working values are locals of their routines.
struct AppState {
    WorldToDevice worldToDevice;
    float valueMax;
    float valueMin;
    float worldTop;
    float worldBottom;
    float worldRight;
    float worldLeft;
    ViewRect viewRect;
    FixedArray<LevelColour, kLevelCapacity> levelColours;
    std::int32_t levelCount;
    FixedArray<float, kLevelCapacity> isoLevels;
    FixedArray<MeshVertex, kMaxNodes> meshVertices;
    RECT clientRect;
    HDC backBuffer;
    HDC windowDC;
    RECT lastToolRect;
    FixedArray<char, kTipTextLength> tipText;
    TOOLINFOA toolInfo;
    HWND tooltipWindow;
    HWND valueEdit;
    HWND mainWindow;
    std::int32_t nodeCount;
    std::int32_t triangleCount;
    FixedArray<TriangleRow, kTriangleTableRows> triangleTable;
    FixedArray<MeshTriangle, kTriangleTableRows> meshTriangles;
    FixedArray<std::int32_t, kMaxNodes> adjLast;
    FixedArray<std::int32_t, kAdjacencyCapacity> adjNext;
    FixedArray<float, kMaxNodes> nodeValue;
    FixedArray<float, kMaxNodes> nodeY;
    FixedArray<float, kMaxNodes> nodeX;
    FixedArray<std::int32_t, 1> statusParts;
    HWND statusBar;
    HMENU mainMenu;
    HINSTANCE appInstance;
    FixedArray<std::int32_t, kAdjacencyCapacity> adjNode;
    float swapTolerance;
};

// Zero-filled at process start (static storage).
extern AppState appState;
