// The records the renderer works on, the world-to-device mapping and its
// rounding rule.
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

struct ViewRect {
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
};

struct WorldWindow {
    float worldLeft;
    float worldRight;
    float worldBottom;
    float worldTop;
};

struct WorldToDevice {
    double yOffset;
    double yScale;
    double xOffset;
    double xScale;
};

// Apex (vertex 1) first, then the two base vertices, which carry equal values.
struct FlatBaseTriangle {
    float x1, x2, x3;
    float y1, y2, y3;
    float z1, z2, z3;
};

struct DevicePoint {
    std::int32_t x;
    std::int32_t y;
    friend bool operator==(const DevicePoint&, const DevicePoint&) = default;
};

// Maps world left to view left, world right to view right, world top to view
// top and world bottom to view bottom.
WorldToDevice ComputeWorldToDevice(const ViewRect& view, const WorldWindow& world);

// Nearest integer, halves away from zero.
std::int32_t RoundHalfAway(double u);

DevicePoint MapToDevice(const WorldToDevice& mapping, double x, double y);
