// The world-to-device mapping and the rounding rule of every device pixel.
#include "render/world_to_device.h"

#include <cmath>

WorldToDevice ComputeWorldToDevice(const ViewRect& view, const WorldWindow& world) {
    const double l = view.left, t = view.top, r = view.right, b = view.bottom;
    const double wl = world.worldLeft, wr = world.worldRight;
    const double wt = world.worldTop, wb = world.worldBottom;
    WorldToDevice m;
    m.xScale = (l - r) / (wl - wr);
    m.xOffset = (r * wl - l * wr) / (wl - wr);
    m.yScale = (t - b) / (wt - wb);
    m.yOffset = (b * wt - t * wb) / (wt - wb);
    return m;
}

// std::round without its library call, exactly: in the 32-bit range the
// truncated integer and the fraction left over are exact doubles.
std::int32_t RoundHalfAway(double u) {
    const auto whole = static_cast<std::int64_t>(u);
    const double fraction = u - static_cast<double>(whole);
    return static_cast<std::int32_t>(whole + (fraction >= 0.5) - (fraction <= -0.5));
}

DevicePoint MapToDevice(const WorldToDevice& mapping, double x, double y) {
    return {RoundHalfAway(mapping.xScale * x + mapping.xOffset),
            RoundHalfAway(mapping.yScale * y + mapping.yOffset)};
}
