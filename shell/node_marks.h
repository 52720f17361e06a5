// The overlay of the picture: node crosses drawn into the back buffer, node
// markers and the mesh outline drawn on the window at every paint.
#pragma once

#include "common/one_based.h"
#include "platform/win32.h"
#include "render/render_types.h"

// Maps each vertex with appState.worldToDevice; one pen per node.
void DrawNodeCrosses(HDC dc, int count, ArrayView<const MeshVertex> vertices, COLORREF colour);

// Reads nodeCount, nodeX and nodeY of appState.
void DrawNodeMarkers(HDC dc);

// The markers of nodes 1..count at (x[i], y[i]), each truncated to a pixel.
void DrawNodeMarkersAt(HDC dc, int count, ArrayView<const float> x, ArrayView<const float> y);

void DrawMeshOutline(HDC dc, ArrayView<const float> x, ArrayView<const float> y,
                     ArrayView<const MeshTriangle> triangles, int triangleCount, COLORREF colour);

// What every paint draws over the back buffer: the node markers, then the
// mesh outline of appState's triangles once there are any.
void DrawPaintOverlay(HDC dc);
