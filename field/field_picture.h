// The data mode's picture of a piecewise-linear field on a triangulation:
// every pixel whose centre lies in a triangle takes the colour of the value
// interpolated linearly at that centre. Knows triangles, values, levels and
// colours; nothing of windows or GDI.
#pragma once

#include "mesh/exact_triangulation.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

struct FieldMesh {
    std::span<const GridPoint> nodes;
    std::span<const double> values; // one a node
    // Counter-clockwise, counted from 0, each index below nodes.size(): the
    // triangles to paint (a masked triangle is left out of the list and its
    // pixels stay as they are). One that is clockwise or flat paints nothing.
    std::span<const std::array<std::int32_t, 3>> triangles;
};

// Where the picture lies on the grid: pixel (i, j) spans [i, i + 1) by
// [j, j + 1) on the device, y downward, and its centre (i + 0.5, j + 0.5) is
// the grid point (gridLeft + (i + 0.5) * gridPerPixel,
// gridTop - (j + 0.5) * gridPerPixel).
struct FieldFrame {
    int width;  // [pixels], at least 1
    int height; // [pixels], at least 1
    double gridLeft;
    double gridTop;
    double gridPerPixel; // > 0
};

struct FieldColour {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

// levels strictly increasing, as many colours as levels, at least two.
struct FieldScale {
    std::vector<double> levels;
    std::vector<FieldColour> colours;
};

enum class FieldStyle {
    // Linear, channel by channel, between the colours of the two levels
    // around the value, rounded to nearest (a half up).
    kSmooth,
    // One colour a band [level k, level k + 1) (the last band closed): the
    // smooth colour of its middle value, halfway between the two colours.
    kBands,
};

// Paints pixels (width * height of them, 0xFFRRGGBB, row-major, top row
// first): each pixel whose centre lies inside exactly one triangle of the
// mesh, by a fill rule on exact grid coordinates, so that no pixel centre
// inside the union of the triangles is left out or painted twice, with the
// value interpolated linearly at its centre. Values below the lowest level
// take its colour, above the highest the highest's. Pixels whose centres lie
// outside every triangle keep their colour. threads (at least 1) share the
// rows; the pixels are the same for every count, and threads that cannot be
// started leave their share to the others. Throws std::bad_alloc when memory
// runs out, on any thread. When the calling thread's cancel flag is raised
// (common/cancel.h) it stops early, some pixels painted.
//
// The centres are taken on a fixed-point grid of 2^-16 steps: the centre of
// the k-th pixel from the picture's left (top) edge within (k + 1) * 2^-17
// steps of the frame's position, exactly there when all centres are
// multiples of 2^-16; every triangle is tested at the same points. A centre on an edge belongs to
// the triangle that holds the centre moved left by an infinitesimal e and up by e^2: of two
// triangles along an edge exactly one, of those around a node exactly one; on the mesh's outline
// either.
void PaintField(const FieldMesh& mesh, const FieldFrame& frame, const FieldScale& scale,
                FieldStyle style, int threads, std::span<std::uint32_t> pixels);
