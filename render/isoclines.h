// The renderer's entry: input checks, the mapping, the band-coloured edges,
// then per triangle a solid fill or the gradient band fill.
#pragma once

#include "common/one_based.h"
#include "platform/win32.h"
#include "render/render_types.h"
#include "render/world_to_device.h"

// Matches the value of a solid triangle against the levels.
constexpr float kLevelTolerance = 1.0e-6f;

// A count below its minimum (3 nodes, 1 triangle, 1 level) draws nothing and
// shows one error message through ShowRendererMessage, owned by ownerWindow.
// worldToDevice is the process-wide mapping: every call that passes the input
// checks overwrites it, and it stays valid for later drawing of mesh geometry.
void DrawNewTechIsoclines(ArrayView<const MeshVertex> vertices, int nodeCount,
                          ArrayView<const MeshTriangle> triangles, int triangleCount,
                          ArrayView<const float> isoLevels, int levelCount,
                          ArrayView<const LevelColour> levelColours, HDC dc, HWND ownerWindow,
                          const ViewRect& viewRect, float worldLeft, float worldRight,
                          float worldBottom, float worldTop, WorldToDevice& worldToDevice);
