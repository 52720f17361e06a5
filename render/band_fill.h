// Gradient band fill of one flat-base triangle: one gradient quad per level
// band that meets the triangle's value range, clipped to the triangle grown by
// kClipMargin pixels.
#pragma once

#include "common/one_based.h"
#include "platform/win32.h"
#include "render/render_types.h"
#include "render/world_to_device.h"

constexpr LONG kClipMargin = 1;

// Apex-high: apex value above the base value; apex-low: at or below it.
enum class ApexSide { kHigh, kLow };

// Positions of vertices 0 and 1 of the last band drawn, which the next band
// takes for its vertices 2 and 3 so that consecutive bands share their border.
struct BandBorder {
    bool drawn;
    DevicePoint upper[2];
};

// Vertices 0 and 1 on the upper level line, 2 and 3 on the lower one; the mesh
// cuts the quad along the diagonal from vertex 0 to vertex 3.
struct BandGradient {
    TRIVERTEX vertices[4];
    GRADIENT_TRIANGLE mesh[2];
};

// The gradient of band j (levels j and j + 1), or false when the band misses
// the triangle's value range. border carries the shared border from one band to
// the next; start each triangle with it zeroed.
bool ComputeBandGradient(const FlatBaseTriangle& triangle, ArrayView<const float> isoLevels,
                         ArrayView<const LevelColour> levelColours, int j,
                         const WorldToDevice& worldToDevice, ApexSide side, BandBorder& border,
                         BandGradient& gradient);

// Moves each edge margin pixels away from its opposite corner along every axis
// it is not parallel to; edges in the order P1-P2, P2-P3, P3-P1.
void InflateTriangle(const DevicePoint (&corners)[3], LONG margin, POINT (&outline)[6]);

void FillBandsApexHigh(const FlatBaseTriangle& triangle, ArrayView<const float> isoLevels,
                       int levelCount, ArrayView<const LevelColour> levelColours, HDC dc,
                       const WorldToDevice& worldToDevice);

void FillBandsApexLow(const FlatBaseTriangle& triangle, ArrayView<const float> isoLevels,
                      int levelCount, ArrayView<const LevelColour> levelColours, HDC dc,
                      const WorldToDevice& worldToDevice);
