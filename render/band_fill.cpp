// Gradient band fill: band selection, far limits, level points, the crossing
// correction and the shared border, shared by the apex-high and apex-low fills.
#include "render/band_fill.h"

#include "render/flat_base_cut.h"

#include <utility>

namespace {

// The point on the line through the apex and base vertex k where the linear
// value equals u; z2 is the value of both base vertices.
DevicePoint LevelPoint(const FlatBaseTriangle& t, double u, float xk, float yk,
                       const WorldToDevice& worldToDevice) {
    const double f = (u - t.z2) / (static_cast<double>(t.z1) - t.z2);
    const float x = static_cast<float>(xk + f * (static_cast<double>(t.x1) - xk));
    const float y = static_cast<float>(yk + f * (static_cast<double>(t.y1) - yk));
    return MapToDevice(worldToDevice, x, y);
}

TRIVERTEX Vertex(DevicePoint p, const LevelColour& c) {
    return {p.x, p.y, c.red, c.green, c.blue, c.alpha};
}

void SwapPositions(TRIVERTEX& a, TRIVERTEX& b) {
    std::swap(a.x, b.x);
    std::swap(a.y, b.y);
}

void FillBands(const FlatBaseTriangle& t, ArrayView<const float> isoLevels, int levelCount,
               ArrayView<const LevelColour> levelColours, HDC dc,
               const WorldToDevice& worldToDevice, ApexSide side) {
    DevicePoint corners[3];
    if (!MapDrawnCorners(t, isoLevels, levelCount, worldToDevice, corners)) return;

    POINT outline[6];
    InflateTriangle(corners, kClipMargin, outline);
    const HRGN region = CreatePolygonRgn(outline, 6, ALTERNATE);
    SelectClipRgn(dc, region);
    BandBorder border{};
    for (int j = 1; j < levelCount; ++j) {
        BandGradient g;
        if (ComputeBandGradient(t, isoLevels, levelColours, j, worldToDevice, side, border, g))
            GradientFill(dc, g.vertices, 4, g.mesh, 2, GRADIENT_FILL_TRIANGLE);
    }
    // Removing the clip also drops any region the DC had before the call.
    SelectClipRgn(dc, nullptr);
    DeleteObject(region);
}

} // namespace

bool ComputeBandGradient(const FlatBaseTriangle& t, ArrayView<const float> isoLevels,
                         ArrayView<const LevelColour> levelColours, int j,
                         const WorldToDevice& worldToDevice, ApexSide side, BandBorder& border,
                         BandGradient& gradient) {
    const auto [zmin, zmax] = RangeOf(t);
    float lo = isoLevels[j], hi = isoLevels[j + 1];
    // Closed intervals: a band that only touches the range is drawn.
    const bool meets =
        (zmin >= lo && zmax <= hi) || (zmin <= hi && hi <= zmax) || (zmin <= lo && lo <= zmax);
    if (!meets) return false;

    // Far limits only move the geometry: the colours stay those of levels j and
    // j + 1, reached at the pulled-in limits.
    const double r = static_cast<double>(zmax) - zmin;
    if (hi - static_cast<double>(zmax) >= 5 * r) hi = static_cast<float>(zmax + 4 * r);
    if (zmin - static_cast<double>(lo) >= 5 * r) lo = static_cast<float>(zmin - 4 * r);

    TRIVERTEX* v = gradient.vertices;
    v[0] = Vertex(LevelPoint(t, hi, t.x2, t.y2, worldToDevice), levelColours[j + 1]);
    v[1] = Vertex(LevelPoint(t, hi, t.x3, t.y3, worldToDevice), levelColours[j + 1]);
    v[2] = Vertex(LevelPoint(t, lo, t.x2, t.y2, worldToDevice), levelColours[j]);
    v[3] = Vertex(LevelPoint(t, lo, t.x3, t.y3, worldToDevice), levelColours[j]);

    // A level line beyond the apex crosses the two side lines there: its two
    // points change sides.
    if (side == ApexSide::kHigh) {
        if (hi > zmax && zmin <= lo && lo <= zmax) SwapPositions(v[0], v[1]);
        gradient.mesh[0] = {0, 1, 3};
        gradient.mesh[1] = {0, 2, 3};
    } else {
        if (lo < zmin && zmin <= hi && hi <= zmax) SwapPositions(v[2], v[3]);
        gradient.mesh[0] = {3, 2, 0};
        gradient.mesh[1] = {3, 1, 0};
    }

    if (border.drawn) {
        v[2].x = border.upper[0].x;
        v[2].y = border.upper[0].y;
        v[3].x = border.upper[1].x;
        v[3].y = border.upper[1].y;
    }
    border = {true, {{v[0].x, v[0].y}, {v[1].x, v[1].y}}};
    return true;
}

void InflateTriangle(const DevicePoint (&corners)[3], LONG margin, POINT (&outline)[6]) {
    const auto sign = [](LONG u) { return u > 0 ? 1 : -1; };
    for (int e = 0; e < 3; ++e) {
        const DevicePoint a = corners[e], b = corners[(e + 1) % 3], c = corners[(e + 2) % 3];
        const std::int64_t cross =
            std::int64_t{c.x - a.x} * (b.y - a.y) - std::int64_t{c.y - a.y} * (b.x - a.x);
        const LONG s = cross >= 0 ? 1 : -1;
        const LONG dx = a.y == b.y ? 0 : -margin * s * sign(b.y - a.y);
        const LONG dy = a.x == b.x ? 0 : margin * s * sign(b.x - a.x);
        outline[2 * e] = {a.x + dx, a.y + dy};
        outline[2 * e + 1] = {b.x + dx, b.y + dy};
    }
}

void FillBandsApexHigh(const FlatBaseTriangle& triangle, ArrayView<const float> isoLevels,
                       int levelCount, ArrayView<const LevelColour> levelColours, HDC dc,
                       const WorldToDevice& worldToDevice) {
    FillBands(triangle, isoLevels, levelCount, levelColours, dc, worldToDevice, ApexSide::kHigh);
}

void FillBandsApexLow(const FlatBaseTriangle& triangle, ArrayView<const float> isoLevels,
                      int levelCount, ArrayView<const LevelColour> levelColours, HDC dc,
                      const WorldToDevice& worldToDevice) {
    FillBands(triangle, isoLevels, levelCount, levelColours, dc, worldToDevice, ApexSide::kLow);
}
