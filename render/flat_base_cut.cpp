// The cut point of the flat-base cut and the refusal of flat-base triangles.
#include "render/flat_base_cut.h"

#include <algorithm>

// Finds the split point of a triangle at its middle value and turns away pieces with nothing to
// draw. CutPoint interpolates in double and needs high and low to differ in value, since that
// difference is the divisor.
MeshVertex CutPoint(const MeshVertex& high, const MeshVertex& middle, const MeshVertex& low) {
    const double za = high.value, zb = middle.value, zc = low.value;
    const double xa = high.x, ya = high.y, xc = low.x, yc = low.y;
    return {static_cast<float>(((xa - xc) * zb - xa * zc + xc * za) / (za - zc)),
            static_cast<float>(((ya - yc) * zb - ya * zc + yc * za) / (za - zc)), middle.value};
}

ValueRange RangeOf(const FlatBaseTriangle& t) {
    return {std::min({t.z1, t.z2, t.z3}), std::max({t.z1, t.z2, t.z3})};
}

bool MapDrawnCorners(const FlatBaseTriangle& t, ArrayView<const float> isoLevels, int levelCount,
                     const WorldToDevice& worldToDevice, DevicePoint (&corners)[3]) {
    const auto [zmin, zmax] = RangeOf(t);
    // An end that only touches an outermost level counts as outside: with levels 1 to 5, a value
    // range of 5 to 8 is refused.
    if (zmin >= isoLevels[levelCount] || zmax <= isoLevels[1] || zmax == zmin) return false;
    corners[0] = MapToDevice(worldToDevice, t.x1, t.y1);
    corners[1] = MapToDevice(worldToDevice, t.x2, t.y2);
    corners[2] = MapToDevice(worldToDevice, t.x3, t.y3);
    return !(corners[1] == corners[2] || corners[0] == corners[1] || corners[0] == corners[2]);
}
