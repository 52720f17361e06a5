// Ellipse.
#include "platform/gdi/exact_arithmetic.h"
#include "platform/gdi/span_painting.h"

#include <cmath>
#include <cstdlib>
#include <type_traits>

namespace {

// Pixels [left, right] of one row.
struct EllipseRow {
    std::int64_t left;
    std::int64_t right;
};

// Far enough out that an empty row never widens a neighbour's inner part.
constexpr EllipseRow kEmptyRow{std::int64_t{1} << 62, -(std::int64_t{1} << 62)};

// All lengths doubled so that centres on half pixels stay integers. Int holds
// p^2 q^2: 64 bits for boxes under 2^14 pixels a side, 128 bits beyond.
template <typename Int>
struct EllipseBox {
    std::int64_t centreX2;
    std::int64_t centreY2;
    Int p;
    Int q;
};

// A pixel is inside when its centre lies in the ellipse through the centres of
// the box's edge pixels grown by a quarter pixel: with semi-axes p/4 and q/4,
// p = 2 width - 1, q = 2 height - 1, and (ex, ey) twice the offset from the
// centre, 4 ex^2 q^2 + 4 ey^2 p^2 <= p^2 q^2.
template <typename Int>
EllipseRow FindEllipseRow(const EllipseBox<Int>& box, std::int64_t y) {
    Int ey = Int{2} * y - box.centreY2;
    Int bound = box.p * box.p * (box.q * box.q - 4 * ey * ey);
    if (bound < 0) return kEmptyRow;
    Int unit = 4 * box.q * box.q;
    // A first guess only, corrected exactly below: double is close enough
    // for 64-bit bounds, long double for 128-bit ones.
    using Real = std::conditional_t<sizeof(Int) == sizeof(std::int64_t), double, long double>;
    auto ex = static_cast<Int>(std::sqrt(static_cast<Real>(bound) / static_cast<Real>(unit)));
    while ((ex + 1) * (ex + 1) * unit <= bound) ++ex;
    while (ex > 0 && ex * ex * unit > bound) --ex;
    // ex has the parity of twice the centre.
    if ((ex - box.centreX2) % 2 != 0) --ex;
    if (ex < 0) return kEmptyRow;
    auto half = static_cast<std::int64_t>(ex);
    return {(box.centreX2 - half) / 2, (box.centreX2 + half) / 2};
}

// The pen takes the pixels of the shape that have a row or column neighbour
// outside it, the brush the rest; findRow(y) gives the shape's row y.
template <typename FindRow>
void PaintEllipse(HDC__& dc, std::int64_t top, std::int64_t bottom, FindRow&& findRow) {
    RowRange rows = ClipRows(dc);
    std::int64_t first = std::max<std::int64_t>(top, rows.first);
    std::int64_t end = std::min<std::int64_t>(bottom, rows.end);
    if (first >= end) return;
    // Each row is found once and slides from below to the row to above.
    EllipseRow above = findRow(first - 1);
    EllipseRow row = findRow(first);
    for (std::int64_t y = first; y < end; ++y) {
        const EllipseRow below = findRow(y + 1);
        std::int64_t innerLeft = std::max({row.left + 1, above.left, below.left});
        std::int64_t innerRight = std::min({row.right - 1, above.right, below.right});
        if (innerLeft > innerRight) {
            FillClippedSpan(dc, y, row.left, row.right + 1, dc.pen->pixel);
        } else {
            if (!dc.brush->hollow)
                FillClippedSpan(dc, y, innerLeft, innerRight + 1, dc.brush->pixel);
            FillClippedSpan(dc, y, row.left, innerLeft, dc.pen->pixel);
            FillClippedSpan(dc, y, innerRight + 1, row.right + 1, dc.pen->pixel);
        }
        above = row;
        row = below;
    }
}

// The rows of the last small box drawn on this thread, as offsets from its
// left edge: a row's pixels depend only on the box's size, not its place
// (the row's offset from the top, its doubled centre and its parity are
// those of any box of the size), so markers of one size share them.
constexpr std::int64_t kLargestKeptSide = 64;

struct EllipseShape {
    std::int64_t width = 0;
    std::int64_t height = 0;
    EllipseRow rows[kLargestKeptSide];
};

const EllipseShape& FindEllipseShape(std::int64_t width, std::int64_t height) {
    thread_local EllipseShape shape;
    if (shape.width != width || shape.height != height) {
        const EllipseBox<std::int64_t> box{width - 1, height - 1, 2 * width - 1, 2 * height - 1};
        for (std::int64_t y = 0; y < height; ++y) shape.rows[y] = FindEllipseRow(box, y);
        shape.width = width;
        shape.height = height;
    }
    return shape;
}

} // namespace

// Inside x in [l, r - 1], y in [t, b - 1]. A box less than 2 pixels wide or
// high draws nothing.
BOOL WINAPI Ellipse(HDC handle, int left, int top, int right, int bottom) {
    HDC__* dc = FindDC(handle);
    if (!dc) return FALSE;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    std::int64_t width = std::int64_t{right} - left;
    std::int64_t height = std::int64_t{bottom} - top;
    // Beyond 2^30 pixels the exact test would overflow 128 bits.
    if (width >= (std::int64_t{1} << 30) || height >= (std::int64_t{1} << 30)) return FALSE;
    if (width < 2 || height < 2) return TRUE;
    const std::int64_t centreX2 = std::int64_t{left} + right - 1;
    const std::int64_t centreY2 = std::int64_t{top} + bottom - 1;
    if (width <= kLargestKeptSide && height <= kLargestKeptSide) {
        const EllipseShape& shape = FindEllipseShape(width, height);
        PaintEllipse(*dc, top, bottom, [&](std::int64_t y) {
            if (y < top || y >= bottom) return kEmptyRow;
            const EllipseRow& row = shape.rows[y - top];
            return row.left > row.right ? kEmptyRow : EllipseRow{left + row.left, left + row.right};
        });
    } else if (width < (std::int64_t{1} << 14) && height < (std::int64_t{1} << 14)) {
        const EllipseBox<std::int64_t> box{centreX2, centreY2, 2 * width - 1, 2 * height - 1};
        PaintEllipse(*dc, top, bottom, [&](std::int64_t y) { return FindEllipseRow(box, y); });
    } else {
        const EllipseBox<Int128> box{centreX2, centreY2, 2 * width - 1, 2 * height - 1};
        PaintEllipse(*dc, top, bottom, [&](std::int64_t y) { return FindEllipseRow(box, y); });
    }
    return TRUE;
}
