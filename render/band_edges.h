// Triangle edges drawn piece by piece, each piece in the colour of the level
// band [Di, Ui] whose values it spans.
#pragma once

#include "common/one_based.h"
#include "platform/win32.h"
#include "render/render_types.h"
#include "render/world_to_device.h"

// Every triangle goes through the flat-base cut; only the edges that meet at an
// apex are drawn, so the cut itself and a flat base never are.
void DrawBandEdges(ArrayView<const MeshVertex> vertices, int nodeCount,
                   ArrayView<const MeshTriangle> triangles, int triangleCount,
                   ArrayView<const float> isoLevels, int levelCount,
                   ArrayView<const LevelColour> levelColours, HDC dc,
                   const WorldToDevice& worldToDevice);

void DrawEdgesApexHigh(const FlatBaseTriangle& record, ArrayView<const float> isoLevels,
                       int levelCount, ArrayView<const LevelColour> levelColours, HDC dc,
                       const WorldToDevice& worldToDevice);

void DrawEdgesApexLow(const FlatBaseTriangle& record, ArrayView<const float> isoLevels,
                      int levelCount, ArrayView<const LevelColour> levelColours, HDC dc,
                      const WorldToDevice& worldToDevice);
