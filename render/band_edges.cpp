// Band-coloured edges: the bands around the levels, the points where an edge
// reaches a band limit, and the four cases of a band against the triangle's
// value range, shared by the apex-high and apex-low edges.
#include "render/band_edges.h"

#include "common/words.h"
#include "render/flat_base_cut.h"

namespace {

// Where a piece of the edge from a base vertex to the apex begins or ends.
enum EdgeEnd { kApex, kBase, kLower, kUpper };

struct EdgePiece {
    EdgeEnd from;
    EdgeEnd to;
};

// Indexed by case: both band limits inside the range, only the upper one, only
// the lower one, neither.
using CaseTable = EdgePiece[4];
constexpr CaseTable kApexHighPieces = {
    {kLower, kUpper}, {kBase, kUpper}, {kLower, kApex}, {kBase, kApex}};
constexpr CaseTable kApexLowPieces = {
    {kLower, kUpper}, {kUpper, kApex}, {kBase, kLower}, {kBase, kApex}};

struct Band {
    double lower;
    double upper;
};

// Bands reach halfway to the neighbouring levels and so tile [L1, Ln].
Band BandOf(ArrayView<const float> levels, int levelCount, int i) {
    const auto half = [&](int k) { return (static_cast<double>(levels[k + 1]) - levels[k]) * 0.5; };
    if (i == 1) return {levels[1], levels[1] + half(1)};
    if (i < levelCount) return {levels[i] - half(i - 1), levels[i] + half(i)};
    return {levels[i] - half(i - 1), levels[i]};
}

// The row of the case table, or -1 for a band that meets the range [zlo, zhi]
// at most at one of its ends.
int CaseOf(Band band, double zlo, double zhi) {
    const auto in = [&](double v) { return zlo < v && v < zhi; };
    if (in(band.lower) && in(band.upper)) return 0;
    if (band.lower <= zlo && in(band.upper)) return 1;
    if (band.upper >= zhi && in(band.lower)) return 2;
    if (band.lower <= zlo && band.upper >= zhi) return 3;
    return -1;
}

// The point of the edge from the base vertex (x, y) to the apex where the
// linear value equals v, with z2 as the value of both base vertices.
DevicePoint EdgePoint(const FlatBaseTriangle& t, double x, double y, double v,
                      const WorldToDevice& worldToDevice) {
    const double xA = t.x1, yA = t.y1, zA = t.z1, zB = t.z2;
    const float ex = static_cast<float>(((xA - x) * v - (xA * zB - x * zA)) / (zA - zB));
    const float ey = static_cast<float>(((yA - y) * v - (yA * zB - y * zA)) / (zA - zB));
    return MapToDevice(worldToDevice, ex, ey);
}

// One of the two edges at the apex: from the base vertex (x, y) to the apex.
struct ApexEdge {
    double x;
    double y;
    DevicePoint apex;
    DevicePoint base;
};

// Only the ends a piece uses are computed: a band limit beyond the edge gives
// a point far outside it, which need not even have a device pixel.
DevicePoint EndPoint(const FlatBaseTriangle& t, const ApexEdge& edge, Band band, EdgeEnd end,
                     const WorldToDevice& worldToDevice) {
    if (end == kApex) return edge.apex;
    if (end == kBase) return edge.base;
    return EdgePoint(t, edge.x, edge.y, end == kLower ? band.lower : band.upper, worldToDevice);
}

// LineTo leaves the second end's pixel out.
void DrawPiece(HDC dc, const FlatBaseTriangle& t, const ApexEdge& edge, Band band, EdgePiece piece,
               const WorldToDevice& worldToDevice) {
    const DevicePoint from = EndPoint(t, edge, band, piece.from, worldToDevice);
    const DevicePoint to = EndPoint(t, edge, band, piece.to, worldToDevice);
    MoveToEx(dc, from.x, from.y, nullptr);
    LineTo(dc, to.x, to.y);
}

// Without a second level no band has an upper limit: nothing is drawn.
void DrawEdges(const FlatBaseTriangle& t, ArrayView<const float> isoLevels, int levelCount,
               ArrayView<const LevelColour> levelColours, HDC dc,
               const WorldToDevice& worldToDevice, const CaseTable& pieces) {
    DevicePoint corners[3];
    if (levelCount < 2 || !MapDrawnCorners(t, isoLevels, levelCount, worldToDevice, corners))
        return;
    const DevicePoint a = corners[0], b = corners[1], c = corners[2];
    const auto [zlo, zhi] = RangeOf(t);

    for (int i = 1; i <= levelCount; ++i) {
        const Band band = BandOf(isoLevels, levelCount, i);
        const int row = CaseOf(band, zlo, zhi);
        if (row < 0) continue;
        const LevelColour& colour = levelColours[i];
        const HPEN pen = CreatePen(
            PS_SOLID, 1, MakeColour(colour.red >> 8, colour.green >> 8, colour.blue >> 8));
        const HGDIOBJ previous = SelectObject(dc, pen);
        // The piece on the edge A-B goes first.
        DrawPiece(dc, t, {t.x2, t.y2, a, b}, band, pieces[row], worldToDevice);
        DrawPiece(dc, t, {t.x3, t.y3, a, c}, band, pieces[row], worldToDevice);
        SelectObject(dc, previous);
        DeleteObject(pen);
    }
}

} // namespace

void DrawEdgesApexHigh(const FlatBaseTriangle& record, ArrayView<const float> isoLevels,
                       int levelCount, ArrayView<const LevelColour> levelColours, HDC dc,
                       const WorldToDevice& worldToDevice) {
    DrawEdges(record, isoLevels, levelCount, levelColours, dc, worldToDevice, kApexHighPieces);
}

void DrawEdgesApexLow(const FlatBaseTriangle& record, ArrayView<const float> isoLevels,
                      int levelCount, ArrayView<const LevelColour> levelColours, HDC dc,
                      const WorldToDevice& worldToDevice) {
    DrawEdges(record, isoLevels, levelCount, levelColours, dc, worldToDevice, kApexLowPieces);
}

void DrawBandEdges(ArrayView<const MeshVertex> vertices, int /*nodeCount*/,
                   ArrayView<const MeshTriangle> triangles, int triangleCount,
                   ArrayView<const float> isoLevels, int levelCount,
                   ArrayView<const LevelColour> levelColours, HDC dc,
                   const WorldToDevice& worldToDevice) {
    for (int k = 1; k <= triangleCount; ++k) {
        const MeshTriangle& tri = triangles[k];
        CutFlatBase(
            vertices[tri.vertex[0]], vertices[tri.vertex[1]], vertices[tri.vertex[2]],
            [&](const FlatBaseTriangle& t) {
                DrawEdgesApexHigh(t, isoLevels, levelCount, levelColours, dc, worldToDevice);
            },
            [&](const FlatBaseTriangle& t) {
                DrawEdgesApexLow(t, isoLevels, levelCount, levelColours, dc, worldToDevice);
            });
    }
}
