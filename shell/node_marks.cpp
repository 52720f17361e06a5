// Node crosses, node markers and the mesh outline. Each routine leaves the
// DC with the pen it found and deletes every pen it made.
#include "shell/node_marks.h"

#include "common/words.h"
#include "render/world_to_device.h"
#include "state/app_state.h"

void DrawNodeCrosses(HDC dc, int count, ArrayView<const MeshVertex> vertices, COLORREF colour) {
    for (int i = 1; i <= count; ++i) {
        DevicePoint p = MapToDevice(appState.worldToDevice, vertices[i].x, vertices[i].y);
        HPEN pen = CreatePen(PS_SOLID, 1, colour);
        HGDIOBJ previousPen = SelectObject(dc, pen);
        // LineTo leaves out its end pixel: each arm covers -4..+3.
        MoveToEx(dc, p.x - 4, p.y, nullptr);
        LineTo(dc, p.x + 4, p.y);
        MoveToEx(dc, p.x, p.y - 4, nullptr);
        LineTo(dc, p.x, p.y + 4);
        SelectObject(dc, previousPen);
        DeleteObject(pen);
    }
}

void DrawNodeMarkers(HDC dc) {
    const AppState& s = appState;
    DrawNodeMarkersAt(dc, s.nodeCount, s.nodeX, s.nodeY);
}

void DrawNodeMarkersAt(HDC dc, int count, ArrayView<const float> x, ArrayView<const float> y) {
    HPEN pen = CreatePen(PS_SOLID, 1, MakeColour(100, 100, -1));
    HGDIOBJ previousPen = SelectObject(dc, pen);
    SelectObject(dc, GetStockObject(LTGRAY_BRUSH));
    for (int i = 1; i <= count; ++i) {
        // The window's nodes lie on whole pixels, so truncation is exact.
        int px = static_cast<int>(x[i]);
        int py = static_cast<int>(y[i]);
        Ellipse(dc, px - 3, py - 3, px + 3, py + 3);
    }
    SelectObject(dc, previousPen);
    DeleteObject(pen);
}

void DrawMeshOutline(HDC dc, ArrayView<const float> x, ArrayView<const float> y,
                     ArrayView<const MeshTriangle> triangles, int triangleCount, COLORREF colour) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ previousPen = SelectObject(dc, pen);
    HGDIOBJ previousBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    for (int t = 1; t <= triangleCount; ++t) {
        POINT corners[3];
        for (int k = 0; k < 3; ++k) {
            int v = triangles[t].vertex[k];
            corners[k] = {static_cast<LONG>(x[v]), static_cast<LONG>(y[v])};
        }
        // Shared edges are drawn once per triangle, in the same pixels.
        Polygon(dc, corners, 3);
    }
    SelectObject(dc, previousPen);
    DeleteObject(pen);
    SelectObject(dc, previousBrush);
}

void DrawPaintOverlay(HDC dc) {
    const AppState& s = appState;
    if (s.nodeCount == 0) return;
    DrawNodeMarkers(dc);
    if (s.triangleCount > 0)
        DrawMeshOutline(dc, s.nodeX, s.nodeY, s.meshTriangles, s.triangleCount,
                        MakeColour(-16, -16, -16));
}
