// The records the renderer works on: mesh vertices and triangles, level
// colours and the flat-base triangle.
#pragma once

#include <cstdint>

struct MeshVertex {
    float x;
    float y;
    float value;
};

struct MeshTriangle {
    std::int32_t vertex[3];
};

// The colour part of a TRIVERTEX: an 8-bit component c is held as c * 256.
struct LevelColour {
    std::uint16_t red;
    std::uint16_t green;
    std::uint16_t blue;
    std::uint16_t alpha;
};

// Apex (vertex 1) first, then the two base vertices, which carry equal values.
struct FlatBaseTriangle {
    float x1, x2, x3;
    float y1, y2, y3;
    float z1, z2, z3;
};
