// The world-to-device mapping and the rounding rule of every device pixel.
#pragma once

#include <cstdint>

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

struct DevicePoint {
    std::int32_t x;
    std::int32_t y;
    friend bool operator==(const DevicePoint&, const DevicePoint&) = default;
};

// Maps world left to view left, world right to view right, world top to view
// top and world bottom to view bottom.
WorldToDevice ComputeWorldToDevice(const ViewRect& view, const WorldWindow& world);

// Nearest integer, halves away from zero; u must round into the 32-bit
// range (callers map only what they draw).
std::int32_t RoundHalfAway(double u);

DevicePoint MapToDevice(const WorldToDevice& mapping, double x, double y);
