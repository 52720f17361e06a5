// GradientFill in triangle mode.
#include "platform/gdi/polygon_scan.h"

namespace {

// A channel's value at (x, y) times the divisor:
// atOrigin + perX (x - x0) + perY (y - y0), exact in 128 bits for any LONG vertices.
struct GradientChannel {
    Int128 atOrigin;
    Int128 perX;
    Int128 perY;
};

struct GradientTriangle {
    std::int64_t x0;
    std::int64_t y0;
    // 256 times twice the area, so that the floored quotient is the 8-bit component.
    Int128 divisor;
    GradientChannel channels[3];
};

// False for a triangle of no area, which covers no pixel.
bool SetUpGradient(const TRIVERTEX& a, const TRIVERTEX& b, const TRIVERTEX& c,
                   GradientTriangle& triangle) {
    Int128 bx = Int128{b.x} - a.x, by = Int128{b.y} - a.y;
    Int128 cx = Int128{c.x} - a.x, cy = Int128{c.y} - a.y;
    Int128 area = bx * cy - cx * by;
    if (area == 0) return false;
    int sign = area > 0 ? 1 : -1;
    triangle.x0 = a.x;
    triangle.y0 = a.y;
    triangle.divisor = 256 * area * sign;
    const COLOR16 TRIVERTEX::*fields[3] = {&TRIVERTEX::Red, &TRIVERTEX::Green, &TRIVERTEX::Blue};
    for (int k = 0; k < 3; ++k) {
        Int128 toB = Int128{b.*fields[k]} - a.*fields[k];
        Int128 toC = Int128{c.*fields[k]} - a.*fields[k];
        triangle.channels[k] = {a.*fields[k] * area * sign, (toB * cy - toC * by) * sign,
                                (toC * bx - toB * cx) * sign};
    }
    return true;
}

// Each component is floor(value / 256) of the exact interpolated 16-bit value, stepped along the
// row.
template <typename Int>
void PaintGradientRun(const GradientTriangle& triangle, std::uint32_t* pixels, int y, int left,
                      int right) {
    RationalWalk<Int> walks[3];
    for (int k = 0; k < 3; ++k) {
        const GradientChannel& channel = triangle.channels[k];
        walks[k] = StartRationalWalk<Int>(channel.atOrigin + channel.perX * (left - triangle.x0) +
                                              channel.perY * (y - triangle.y0),
                                          channel.perX, triangle.divisor);
    }
    for (int x = left; x < right; ++x) {
        pixels[x] = 0xFF000000u | static_cast<std::uint32_t>(walks[0].quotient) << 16 |
                    static_cast<std::uint32_t>(walks[1].quotient) << 8 |
                    static_cast<std::uint32_t>(walks[2].quotient);
        for (RationalWalk<Int>& walk : walks) StepRationalWalk(walk);
    }
}

void FillGradientTriangle(HDC__& dc, const TRIVERTEX& a, const TRIVERTEX& b, const TRIVERTEX& c) {
    GradientTriangle triangle;
    if (!SetUpGradient(a, b, c, triangle)) return;
    // Below 2^60 the walk's remainder plus its step stays within 64 bits.
    bool narrow = triangle.divisor < (Int128{1} << 60);
    POINT corners[3] = {{a.x, a.y}, {b.x, b.y}, {c.x, c.y}};
    RowRange rows = ClipRows(dc);
    ScanPolygon(corners, 3, ALTERNATE, rows.first, rows.end,
                [&](std::int64_t y, std::int64_t x0, std::int64_t x1) {
                    ClipSpan(dc, y, x0, x1, [&](int row, int left, int right) {
                        std::uint32_t* pixels = BitmapRow(*dc.bitmap, row);
                        if (narrow)
                            PaintGradientRun<std::int64_t>(triangle, pixels, row, left, right);
                        else
                            PaintGradientRun<Int128>(triangle, pixels, row, left, right);
                    });
                });
}

} // namespace

// Each triangle covers the pixels of the Polygon fill of its corners; a covered
// pixel takes each 16-bit channel interpolated exactly at its integer
// coordinates, floored, and shifted right by 8. Alpha is ignored: bitmaps are opaque.
BOOL WINAPI GradientFill(HDC handle, TRIVERTEX* vertices, ULONG vertexCount, void* mesh,
                         ULONG meshCount, ULONG mode) {
    HDC__* dc = FindDC(handle);
    if (!dc || !vertices || !mesh || mode != GRADIENT_FILL_TRIANGLE) return FALSE;
    const auto* triangles = static_cast<const GRADIENT_TRIANGLE*>(mesh);
    for (ULONG k = 0; k < meshCount; ++k) {
        const GRADIENT_TRIANGLE& t = triangles[k];
        if (t.Vertex1 >= vertexCount || t.Vertex2 >= vertexCount || t.Vertex3 >= vertexCount)
            return FALSE;
    }
    for (ULONG k = 0; k < meshCount; ++k)
        FillGradientTriangle(*dc, vertices[triangles[k].Vertex1], vertices[triangles[k].Vertex2],
                             vertices[triangles[k].Vertex3]);
    return TRUE;
}
