// DrawNewTechIsoclines and the solid fill of triangles of constant value.
#include "render/isoclines.h"

#include "common/words.h"
#include "render/band_edges.h"
#include "render/band_fill.h"
#include "render/flat_base_cut.h"
#include "render/renderer_messages.h"

#include <cmath>

namespace {

// Paints a mesh in level colours. Once the counts pass, the mapping is stored in the caller's
// worldToDevice, the band edges are drawn for the whole mesh, and the triangles are then filled in
// index order. A triangle of one value within the level range gets a single colour from
// ChooseSolidColour; the others go through CutFlatBase to the gradient fills. The mapping has to
// come first, since edges and fills both read it.
struct Rgb {
    int red;
    int green;
    int blue;
};

// The shift undoes the factor of 256, so blending works on values from 0 to 255: a stored 32768
// becomes 128.
Rgb HighBytes(const LevelColour& c) {
    return {c.red >> 8, c.green >> 8, c.blue >> 8};
}

// Truncated toward zero.
int BlendComponent(int c1, int c2, double t) {
    // Halfway between 0 and 255 gives 127.5, which is stored as 127.
    return static_cast<int>((1 - t) * c1 + t * c2);
}

// The first band j whose tolerance tests match v decides; with a single level
// no band exists and the triangle stays unpainted.
bool ChooseSolidColour(double v, ArrayView<const float> isoLevels, int levelCount,
                       ArrayView<const LevelColour> levelColours, Rgb& colour) {
    const double eps = kLevelTolerance;
    for (int j = 1; j < levelCount; ++j) {
        const double lo = isoLevels[j], hi = isoLevels[j + 1];
        // Passing both tests means hi exceeds lo by more than twice eps, so the division below
        // cannot be by zero. With levels 10 and 20, v = 12.5 gives t = 0.25, and red components
        // 100 and 200 blend to 125.
        if (lo + eps < v && v < hi - eps) {
            const double t = std::fabs(v - lo) / std::fabs(hi - lo);
            const Rgb c1 = HighBytes(levelColours[j]), c2 = HighBytes(levelColours[j + 1]);
            colour = {BlendComponent(c1.red, c2.red, t), BlendComponent(c1.green, c2.green, t),
                      BlendComponent(c1.blue, c2.blue, t)};
            return true;
        }
        if (lo - eps <= v && v <= lo + eps) {
            colour = HighBytes(levelColours[j]);
            return true;
        }
        // A value on an inner level is normally taken here, as the upper limit of band j, before
        // band j + 1 is tried; both would give the colour of level j + 1.
        if (hi - eps <= v && v <= hi + eps) {
            colour = HighBytes(levelColours[j + 1]);
            return true;
        }
    }
    // colour has not been assigned on this path, so the caller must test the result before using
    // it.
    return false;
}

// The pen has the fill colour, so the triangle's edges are painted as well.
void FillSolid(HDC dc, const POINT (&corners)[3], Rgb colour) {
    const COLORREF ref = MakeColour(colour.red, colour.green, colour.blue);
    SetPolyFillMode(dc, ALTERNATE);
    const HPEN pen = CreatePen(PS_SOLID, 1, ref);
    const HBRUSH brush = CreateSolidBrush(ref);
    const HGDIOBJ previousPen = SelectObject(dc, pen);
    const HGDIOBJ previousBrush = SelectObject(dc, brush);
    Polygon(dc, corners, 3);
    // The earlier pen and brush go back into the DC before each DeleteObject, because a GDI object
    // must not be deleted while it is still selected.
    SelectObject(dc, previousPen);
    DeleteObject(pen);
    SelectObject(dc, previousBrush);
    DeleteObject(brush);
}

// Returns false, after the box is closed, when a count is too small.
bool CheckCounts(int nodeCount, int triangleCount, int levelCount, HWND ownerWindow) {
    const char* message = nullptr;
    if (nodeCount < 3)
        message = "Error in <<DrawNewTechIsoclines>> call - the number of input points is less "
                  "than 3. Exit now...";
    else if (triangleCount < 1)
        message = "Error in <<DrawNewTechIsoclines>> call - the number of input triangles is less "
                  "than 1. Exit now...";
    else if (levelCount < 1)
        message = "Error in <<DrawNewTechIsoclines>> call - the number of input isoclines is less "
                  "than 1. Exit now...";
    if (message == nullptr) return true;
    ShowRendererMessage(ownerWindow, message, "Error", MB_OK | MB_ICONERROR | MB_TASKMODAL);
    return false;
}

POINT DevicePixel(const WorldToDevice& worldToDevice, const MeshVertex& p) {
    const DevicePoint d = MapToDevice(worldToDevice, p.x, p.y);
    return {d.x, d.y};
}

} // namespace

void DrawNewTechIsoclines(ArrayView<const MeshVertex> vertices, int nodeCount,
                          ArrayView<const MeshTriangle> triangles, int triangleCount,
                          ArrayView<const float> isoLevels, int levelCount,
                          ArrayView<const LevelColour> levelColours, HDC dc, HWND ownerWindow,
                          const ViewRect& viewRect, float worldLeft, float worldRight,
                          float worldBottom, float worldTop, WorldToDevice& worldToDevice) {
    // This check must stay ahead of the level reads below: isoLevels[1] and isoLevels[levelCount]
    // need at least one level.
    if (!CheckCounts(nodeCount, triangleCount, levelCount, ownerWindow)) return;
    worldToDevice = ComputeWorldToDevice(viewRect, {worldLeft, worldRight, worldBottom, worldTop});

    // The fills paint over the edges wherever they cover them.
    DrawBandEdges(vertices, nodeCount, triangles, triangleCount, isoLevels, levelCount,
                  levelColours, dc, worldToDevice);

    const double eps = kLevelTolerance;
    for (int k = 1; k <= triangleCount; ++k) {
        const MeshTriangle& tri = triangles[k];
        const MeshVertex& p1 = vertices[tri.vertex[0]];
        const MeshVertex& p2 = vertices[tri.vertex[1]];
        const MeshVertex& p3 = vertices[tri.vertex[2]];
        // The three values must be exactly equal; the tolerance only widens the two ends of the
        // level range. These triangles need their own path because MapDrawnCorners refuses a range
        // of a single value, so the gradient fills would leave them blank.
        const bool solid = isoLevels[1] - eps <= p1.value &&
                           p1.value <= isoLevels[levelCount] + eps && p2.value == p1.value &&
                           p3.value == p1.value;
        if (solid) {
            Rgb colour;
            if (ChooseSolidColour(p1.value, isoLevels, levelCount, levelColours, colour))
                FillSolid(dc,
                          {DevicePixel(worldToDevice, p1), DevicePixel(worldToDevice, p2),
                           DevicePixel(worldToDevice, p3)},
                          colour);
            continue;
        }
        // A triangle of one value outside the level range also arrives here. It is handed to the
        // apex-low fill, where MapDrawnCorners refuses it, so it stays unpainted.
        CutFlatBase(
            p1, p2, p3,
            [&](const FlatBaseTriangle& t) {
                FillBandsApexHigh(t, isoLevels, levelCount, levelColours, dc, worldToDevice);
            },
            [&](const FlatBaseTriangle& t) {
                FillBandsApexLow(t, isoLevels, levelCount, levelColours, dc, worldToDevice);
            });
    }
}
