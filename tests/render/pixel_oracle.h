// An independent check of a picture: every pixel well inside a triangle has
// the colour that the linear value field predicts, computed from the
// triangle's corners by barycentric interpolation.
#pragma once

#include "platform/gdi/bitmap_pixels.h"
#include "render/render_types.h"

#include <vector>

// Vertices in device pixels; levels and colours as the renderer took them.
struct OracleMesh {
    std::vector<MeshVertex> vertices;
    std::vector<MeshTriangle> triangles;
    std::vector<float> levels;
};

// Per 8-bit channel, for colours in gentle steps between levels.
constexpr double kOracleTolerance = 2;

// Checks every pixel that lies at least 2 pixels from the triangle's edges and
// from every line where the value equals a level (or the middle corner's value,
// where the flat-base cut splits the triangle), each channel within tolerance
// of the prediction; returns how many it checked.
int CheckTriangle(const BitmapPixels& picture, const OracleMesh& m, const MeshTriangle& tri,
                  const std::vector<LevelColour>& colours, double tolerance = kOracleTolerance);
