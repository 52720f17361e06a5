// GradientFill in triangle mode.
#include "platform/gdi/exact_arithmetic.h"
#include "platform/gdi/polygon_scan.h"
#include "platform/gdi/span_painting.h"
#include "platform/kernel/refused_call.h"

#include <cstring>

namespace {

// A channel's 16-bit value at (x, y) times twice the triangle's area:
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
// Differences of LONGs and of COLOR16s fit 64 bits, so each product is one
// widening multiplication; the orientation's sign is a negation, not a product.
bool SetUpGradient(const TRIVERTEX& a, const TRIVERTEX& b, const TRIVERTEX& c,
                   GradientTriangle& triangle) {
    const std::int64_t bx = std::int64_t{b.x} - a.x, by = std::int64_t{b.y} - a.y;
    const std::int64_t cx = std::int64_t{c.x} - a.x, cy = std::int64_t{c.y} - a.y;
    Int128 area = Int128{bx} * cy - Int128{cx} * by;
    if (area == 0) return false;
    const bool negative = area < 0;
    const auto oriented = [negative](Int128 value) { return negative ? -value : value; };
    triangle.x0 = a.x;
    triangle.y0 = a.y;
    triangle.divisor = oriented(area) * 256;
    const COLOR16 TRIVERTEX::*fields[3] = {&TRIVERTEX::Red, &TRIVERTEX::Green, &TRIVERTEX::Blue};
    for (int k = 0; k < 3; ++k) {
        const std::int64_t toB = std::int64_t{b.*fields[k]} - a.*fields[k];
        const std::int64_t toC = std::int64_t{c.*fields[k]} - a.*fields[k];
        triangle.channels[k] = {oriented(area) * a.*fields[k],
                                oriented(Int128{toB} * cy - Int128{toC} * by),
                                oriented(Int128{toC} * bx - Int128{toB} * cx)};
    }
    return true;
}

// The exact path, for any triangle: floor(value / 256) of each interpolated 16-bit
// channel, stepped along the row in 128 bits.
RationalWalk<Int128> StartChannelWalk(const GradientTriangle& triangle,
                                      const GradientChannel& channel, int x, int y) {
    return StartRationalWalk<Int128>(channel.atOrigin + channel.perX * (x - triangle.x0) +
                                         channel.perY * (y - triangle.y0),
                                     channel.perX, triangle.divisor);
}

void PaintExactRun(const GradientTriangle& triangle, std::uint32_t* pixels, int y, int left,
                   int right) {
    RationalWalk<Int128> red = StartChannelWalk(triangle, triangle.channels[0], left, y);
    RationalWalk<Int128> green = StartChannelWalk(triangle, triangle.channels[1], left, y);
    RationalWalk<Int128> blue = StartChannelWalk(triangle, triangle.channels[2], left, y);
    for (int x = left; x < right; ++x) {
        pixels[x] = 0xFF000000u | static_cast<std::uint32_t>(red.quotient) << 16 |
                    static_cast<std::uint32_t>(green.quotient) << 8 |
                    static_cast<std::uint32_t>(blue.quotient);
        StepRationalWalk(red);
        StepRationalWalk(green);
        StepRationalWalk(blue);
    }
}

// The fast path: each component as a fixed-point number with kFixedBits
// fraction bits, measured from a reference corner that no covered pixel lies
// above or left of. Its value and both steps are rounded up, so at dx, dy from
// the corner the fixed value exceeds the exact one by less than (1 + dx + dy)
// units; the exact value is a multiple of 1 / divisor, so while
// divisor * (1 + dx + dy) <= 2^kFixedBits the floor is still exact.
// Arithmetic is modulo 2^64: the fixed value of a covered pixel lies in
// [0, 2^64), so it comes out exact even where a steep step alone would not fit.
constexpr int kFixedBits = 56;

using Lanes64 = std::uint64_t __attribute__((vector_size(16)));
using Lanes32 = std::uint32_t __attribute__((vector_size(16)));

struct FixedGradient {
    // The value at pixel (0, 0), modulo 2^64 like every sum of the values.
    std::uint64_t atZero[3];
    std::uint64_t perX[3];
    std::uint64_t perY[3];
    // For four pixels at a time: the lanes of pixels 0 and 1 are the value plus
    // pairOffset, those of 2 and 3 add twoSteps, and all advance by fourSteps.
    Lanes64 pairOffset[3];
    Lanes64 twoSteps[3];
    Lanes64 fourSteps[3];
    // Indexed by b in [0, 4): b steps in both lanes, to move a group back.
    Lanes64 backSteps[4][3];
};

// ceil(n * 2^kFixedBits / divisor) modulo 2^64. The divisor is below
// 2^kFixedBits; for |n| = q divisor + r < 2^64 the result is q 2^kFixedBits
// plus the rounded r 2^kFixedBits / divisor, which is below 2^kFixedBits
// (ceil(-m) = -floor(m)), so both divisions are native ones. A larger n is
// split into a quotient and a remainder so that nothing overflows.
std::uint64_t ToFixedRoundingUp(Int128 n, Int128 divisor) {
    auto d = static_cast<std::uint64_t>(divisor);
    if (n > -(Int128{1} << 64) && n < (Int128{1} << 64)) {
        const auto magnitude = static_cast<std::uint64_t>(n < 0 ? -n : n);
        const std::uint64_t whole = (magnitude / d) << kFixedBits;
        auto scaled = static_cast<unsigned __int128>(magnitude % d) << kFixedBits;
        if (n >= 0) scaled += d - 1;
        const std::uint64_t part = DivideNarrow(static_cast<std::uint64_t>(scaled >> 64),
                                                static_cast<std::uint64_t>(scaled), d);
        return n < 0 ? 0 - (whole + part) : whole + part;
    }
    Int128 quotient = FloorDivide(n, divisor);
    auto remainder = static_cast<std::uint64_t>(n - quotient * divisor);
    return (static_cast<std::uint64_t>(quotient) << kFixedBits) +
           static_cast<std::uint64_t>(
               ((static_cast<unsigned __int128>(remainder) << kFixedBits) + d - 1) / d);
}

// False when pixels up to reach from the reference corner would not stay exact.
bool SetUpFixedGradient(const GradientTriangle& triangle, std::int64_t refX, std::int64_t refY,
                        std::int64_t reach, FixedGradient& fixed) {
    if (triangle.divisor * (1 + reach) > (Int128{1} << kFixedBits)) return false;
    for (int k = 0; k < 3; ++k) {
        const GradientChannel& channel = triangle.channels[k];
        const std::uint64_t atRef =
            ToFixedRoundingUp(channel.atOrigin + channel.perX * (refX - triangle.x0) +
                                  channel.perY * (refY - triangle.y0),
                              triangle.divisor);
        fixed.perX[k] = ToFixedRoundingUp(channel.perX, triangle.divisor);
        fixed.perY[k] = ToFixedRoundingUp(channel.perY, triangle.divisor);
        fixed.atZero[k] = atRef - fixed.perX[k] * static_cast<std::uint64_t>(refX) -
                          fixed.perY[k] * static_cast<std::uint64_t>(refY);
        std::uint64_t step = fixed.perX[k];
        fixed.pairOffset[k] = Lanes64{0, step};
        fixed.twoSteps[k] = Lanes64{2 * step, 2 * step};
        fixed.fourSteps[k] = Lanes64{4 * step, 4 * step};
        for (int back = 0; back < 4; ++back)
            fixed.backSteps[back][k] = Lanes64{back * step, back * step};
    }
    return true;
}

// With kFixedBits = 56 a component's integer part is the top byte of its
// fixed value, bits 24 to 31 of the value's high half.
Lanes32 PackComponents(Lanes32 red, Lanes32 green, Lanes32 blue) {
    return 0xFF000000u | (red >> 8 & 0xFF0000u) | (green >> 16 & 0xFF00u) | blue >> 24;
}

// The high halves of the lanes of a and then of b: one shuffle for four pixels.
Lanes32 HighHalves(Lanes64 a, Lanes64 b) {
    return __builtin_shufflevector(reinterpret_cast<Lanes32>(a), reinterpret_cast<Lanes32>(b), 1, 3,
                                   5, 7);
}

// The four pixels from x on row y, packed.
struct PixelGroup {
    Lanes64 first[3];
    Lanes64 second[3];

    PixelGroup(const FixedGradient& fixed, int x, int y) {
        for (int k = 0; k < 3; ++k) {
            first[k] = fixed.atZero[k] + fixed.perX[k] * static_cast<std::uint64_t>(x) +
                       fixed.perY[k] * static_cast<std::uint64_t>(y) + fixed.pairOffset[k];
            second[k] = first[k] + fixed.twoSteps[k];
        }
    }

    Lanes32 Pack() const {
        return PackComponents(HighHalves(first[0], second[0]), HighHalves(first[1], second[1]),
                              HighHalves(first[2], second[2]));
    }

    void Advance(const FixedGradient& fixed) {
        for (int k = 0; k < 3; ++k) {
            first[k] += fixed.fourSteps[k];
            second[k] += fixed.fourSteps[k];
        }
    }

    // Moves the group back pixels to the left, for back in [0, 4).
    void MoveBack(const FixedGradient& fixed, int back) {
        for (int k = 0; k < 3; ++k) {
            first[k] -= fixed.backSteps[back][k];
            second[k] -= fixed.backSteps[back][k];
        }
    }
};

// Four pixels at a time in two pairs of 64-bit lanes per component. A run of
// four or more ends with the group of its last four pixels, the group after
// the loop moved back, which may overlap the group before with the same
// values, so that no branch depends on the length's remainder; a shorter run
// stores the low lanes of one group.
[[gnu::always_inline]] inline void PaintFixedRun(const FixedGradient& fixed, std::uint32_t* pixels,
                                                 int y, int left, int right) {
    PixelGroup group(fixed, left, y);
    if (right - left >= 4) {
        int x = left;
        for (; x + 4 < right; x += 4) {
            const Lanes32 packed = group.Pack();
            std::memcpy(pixels + x, &packed, sizeof packed);
            group.Advance(fixed);
        }
        group.MoveBack(fixed, x + 4 - right);
        const Lanes32 last = group.Pack();
        std::memcpy(pixels + right - 4, &last, sizeof last);
        return;
    }
    Lanes32 packed = group.Pack();
    int x = left;
    if ((right - x) & 2) {
        std::memcpy(pixels + x, &packed, 2 * sizeof(std::uint32_t));
        packed = __builtin_shufflevector(packed, packed, 2, 3, 2, 3);
        x += 2;
    }
    if (x < right) std::memcpy(pixels + x, &packed, sizeof(std::uint32_t));
}

// The fast path where each row the DC can touch has one drawable span (no
// clip region, or an outline's tabulated rows): the triangle's span of a row
// narrowed to the bitmap and that span.
void PaintFixedTriangle(HDC__& dc, const POINT (&corners)[3], const FixedGradient& fixed) {
    HBITMAP__& bitmap = *dc.bitmap;
    const RowRange rows = ClipRows(dc);
    const RegionSpan* clipRows = dc.clipped ? dc.clipRows.data() : nullptr;
    const std::int64_t width = bitmap.width;
    ScanPolygon(corners, 3, ALTERNATE, rows.first, rows.end,
                [&](std::int64_t y, std::int64_t x0, std::int64_t x1) {
                    std::int64_t left = std::max<std::int64_t>(x0, 0);
                    std::int64_t right = std::min(x1, width);
                    if (clipRows) {
                        const RegionSpan& span = clipRows[y - rows.first];
                        left = std::max<std::int64_t>(left, span.left);
                        right = std::min<std::int64_t>(right, span.right);
                    }
                    if (left < right)
                        PaintFixedRun(fixed, BitmapRow(bitmap, static_cast<int>(y)),
                                      static_cast<int>(y), static_cast<int>(left),
                                      static_cast<int>(right));
                });
}

void FillGradientTriangle(HDC__& dc, const TRIVERTEX& a, const TRIVERTEX& b, const TRIVERTEX& c) {
    GradientTriangle triangle;
    if (!SetUpGradient(a, b, c, triangle)) return;
    // Covered pixels lie inside both the bitmap and the triangle's bounding box.
    std::int64_t refX = std::max<std::int64_t>({0, std::min({a.x, b.x, c.x})});
    std::int64_t refY = std::max<std::int64_t>({0, std::min({a.y, b.y, c.y})});
    FixedGradient fixed;
    bool fast = SetUpFixedGradient(triangle, refX, refY,
                                   std::int64_t{dc.bitmap->width} + dc.bitmap->height, fixed);
    POINT corners[3] = {{a.x, a.y}, {b.x, b.y}, {c.x, c.y}};
    if (fast && (!dc.clipped || !dc.clip.outline.empty())) {
        PaintFixedTriangle(dc, corners, fixed);
        return;
    }
    RowRange rows = ClipRows(dc);
    ScanPolygon(corners, 3, ALTERNATE, rows.first, rows.end,
                [&](std::int64_t y, std::int64_t x0, std::int64_t x1) {
                    ClipSpan(dc, y, x0, x1, [&](int row, int left, int right) {
                        std::uint32_t* pixels = BitmapRow(*dc.bitmap, row);
                        if (fast)
                            PaintFixedRun(fixed, pixels, row, left, right);
                        else
                            PaintExactRun(triangle, pixels, row, left, right);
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
    if (!dc || !vertices || !mesh) return FALSE;
    if (mode != GRADIENT_FILL_TRIANGLE) {
        ReportRefusedCall("GradientFill", "mode", mode);
        return FALSE;
    }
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
