// PaintField: the data mode's exact rasterizer. Pixel centres become fixed-
// point grid positions once a frame, and every triangle decides which of them
// it owns by its edge functions evaluated exactly at those positions; the value
// at an owned centre and its colour are computed in double. A dense mesh's
// triangles hold a pixel or two each: those whose box holds at most four by
// four centres are tested at all of them at once (TinyInside), the others
// span by span (PaintLarge).
#include "field/field_picture.h"

#include "common/cancel.h"

#include <algorithm>
#include <atomic>
#include <barrier>
#include <bit>
#include <cmath>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

namespace {

using Wide = __int128;

// A pixel centre's grid position carries kFractionBits fractional bits
// [2^-16 grid steps]. The centres tested lie within [-2^31, 2^31] steps
// (Axis), so |position| <= 2^47 and a centre less a node is below 2^48: an
// edge function dx * (Py - py) - dy * (Px - px) with |dx|, |dy| <= 2^30
// stays below 2^80, exact in 128 bits, and in 64 for a small triangle
// (PaintLarge, TinyInside).
constexpr int kFractionBits = 16;
constexpr std::int64_t kOne = std::int64_t{1} << kFractionBits;
constexpr double kNear = 2.0 * (1 << 30);                   // [grid steps] either side of 0
constexpr int kNarrow = 8;                                  // [columns]
constexpr int kTiny = 4;                                    // [rows and columns] (TinyInside)
constexpr std::uint64_t kTinySpan = std::uint64_t{1} << 23; // [grid steps]
constexpr int kAhead = 8;                                   // [triangles] (PrefetchCells)

// ceil and floor of x clamped to [low, high] (NaN to low), by truncation:
// once clamped, x fits an int.
int ClampedCeil(double x, int low, int high) {
    x = x > low ? x : low;
    x = x < high ? x : high;
    const int i = static_cast<int>(x);
    return i + (i < x);
}
int ClampedFloor(double x, int low, int high) {
    x = x > low ? x : low;
    x = x < high ? x : high;
    const int i = static_cast<int>(x);
    return i - (i > x);
}

// One axis of the frame, increasing: the centre of pixel first + k
// (0 <= k < count) lies at origin + k * step [fixed point], along x for
// columns and along -y for rows. Every other pixel's centre lies more than
// 2^30 steps off the grid [0, 2^30] (double's error there is far below a
// step), so no triangle reaches it. Computed once a frame, these integers
// are the only centre positions any triangle is tested at. Rounding step
// drifts the centres by at most 2^-17 steps a pixel (1/4 step across 2^15
// pixels); a frame finer than 2^-16 steps a pixel gets step 1 and spreads its
// centres a little.
struct Axis {
    int first = 0;
    int count = 0;
    std::int64_t origin = 0;
    std::int64_t step = 1;
    double inverseStep = 1;

    std::int64_t Centre(int k) const { return origin + k * step; }

    // 2k + 1 when the centre of k lies at v, else 2k, for the first k in
    // [0, count] whose centre lies at or after v [fixed point], a grid
    // position (|v| <= 2^46). The quotient's rounding is far below one where
    // the answer is not clamped (|quotient| < 2^45), so its ceiling is off
    // by one at most, and one exact step each way settles it; with
    // |v - origin| < 2^48 and step >= 1 the quotient converts to 64 bits as
    // it is, so no step needs a branch.
    std::int32_t Code(std::int64_t v) const {
        const double q = static_cast<double>(v - origin) * inverseStep;
        const auto whole = static_cast<std::int64_t>(q);
        const std::int64_t above = whole + (static_cast<double>(whole) < q);
        int k = static_cast<int>(std::clamp<std::int64_t>(above, 0, count));
        std::int64_t at = Centre(k);
        const bool up = (k < count) & (at < v);
        k += up;
        at += up ? step : 0;
        const bool down = (k > 0) & (at - step >= v);
        k -= down;
        at -= down ? step : 0;
        return 2 * k + ((k < count) & (at == v));
    }
};

// Pixel i's centre is start + (i + 0.5) * perPixel, increasing with i
// (rounding is monotone): start is gridLeft for columns, -gridTop for rows,
// whose centres -gridTop + (j + 0.5) * perPixel are exactly the negated
// gridTop - (j + 0.5) * perPixel.
Axis MakeAxis(double start, double perPixel, int size) {
    const auto centre = [&](int i) { return start + (i + 0.5) * perPixel; };
    const auto index = [&](double at) {
        const double i = (at - start) / perPixel - 0.5;
        return static_cast<int>(std::fmax(0.0, std::fmin(i, static_cast<double>(size))));
    };
    int first = index(-kNear);
    while (first < size && centre(first) < -kNear) ++first;
    while (first > 0 && centre(first - 1) >= -kNear) --first;
    int end = index(kNear);
    while (end < size && centre(end) <= kNear) ++end;
    while (end > first && centre(end - 1) > kNear) --end;
    Axis axis;
    if (first >= end) return axis;
    axis.first = first;
    axis.count = end - first;
    axis.origin = std::llround(centre(first) * kOne);
    // Two near centres lie at most 2^32 steps apart, so step <= 2^48.
    if (axis.count > 1) axis.step = std::max<std::int64_t>(1, std::llround(perPixel * kOne));
    axis.inverseStep = 1.0 / static_cast<double>(axis.step);
    return axis;
}

struct Ramp {
    double level;
    double inverseWidth;
    double red, green, blue;             // at level, + 0.5 (Mix truncates)
    double redRise, greenRise, blueRise; // to the next level's colour
};

std::uint32_t Pack(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return 0xFF000000u | red << 16 | green << 8 | blue;
}

// The colours of a scale. Interval(v) counts the levels at or below v, 0..n;
// Band(v) is the same but for v equal to the last level, which belongs to the
// last band (closed) instead of the range above. Both are monotone in v, so a
// triangle whose corner values share one index shares it at every pixel.
struct Palette {
    std::vector<double> levels;
    std::vector<Ramp> ramps;         // interval m in 1..n - 1 at m - 1
    std::vector<std::uint32_t> band; // by Band(v); 0 and n are the outer colours
    std::uint32_t below = 0;
    std::uint32_t above = 0;

    explicit Palette(const FieldScale& scale) : levels(scale.levels) {
        const int n = static_cast<int>(levels.size());
        const auto channels = [](FieldColour c) {
            return std::array<double, 3>{double(c.red), double(c.green), double(c.blue)};
        };
        for (int k = 0; k + 1 < n; ++k) {
            const auto from = channels(scale.colours[k]), to = channels(scale.colours[k + 1]);
            ramps.push_back({levels[k], 1.0 / (levels[k + 1] - levels[k]), from[0] + 0.5,
                             from[1] + 0.5, from[2] + 0.5, to[0] - from[0], to[1] - from[1],
                             to[2] - from[2]});
        }
        const FieldColour low = scale.colours.front(), high = scale.colours.back();
        below = Pack(low.red, low.green, low.blue);
        above = Pack(high.red, high.green, high.blue);
        // A band's middle value lies halfway along its ramp: t = 1/2 exactly,
        // not as the middle's rounded t, so that a half channel rounds up.
        band.push_back(below);
        for (const Ramp& r : ramps) band.push_back(Mix(r, 0.5));
        band.push_back(above);
    }

    // Interval(v) where it is known to lie in [from, to] (from < to), looking
    // at levels [from, to) alone. Branch-free halving: the `size` levels from
    // `at` hold the answer's range [at, at + size], as in std::upper_bound,
    // without its jumps.
    int Interval(double v, int from, int to) const {
        const double* at = levels.data() + from;
        std::size_t size = to - from;
        while (size > 1) {
            const std::size_t half = size / 2;
            at = at[half - 1] <= v ? at + half : at;
            size -= half;
        }
        return static_cast<int>(at - levels.data()) + (*at <= v);
    }
    int Interval(double v) const { return Interval(v, 0, static_cast<int>(levels.size())); }
    // Interval(v), tried first at guess (in 0..n): the interval m is v's when
    // level m - 1 (if any) is at or below v and level m (if any) is not; NaN
    // passes at 0 alone, where Interval puts it too.
    int IntervalNear(double v, int guess) const {
        const int n = static_cast<int>(levels.size());
        const bool above = guess == 0 || levels[guess - 1] <= v;
        const bool below = guess == n || !(levels[guess] <= v);
        return above && below ? guess : Interval(v);
    }
    // Band(v) where it is known to lie in [from, to]: then Interval(v) lies in
    // [from, to + 1].
    int Band(double v, int from, int to) const {
        const int n = static_cast<int>(levels.size());
        const int m = Interval(v, from, std::min(to + 1, n));
        return m - (m == n && v == levels.back());
    }
    int Band(double v) const { return Band(v, 0, static_cast<int>(levels.size())); }
    // Channel = c_k + (c_k+1 - c_k) * t rounded to nearest, a half up: the
    // ramp's base carries the half, and the sum is positive, so truncation
    // rounds.
    static std::uint32_t Mix(const Ramp& r, double t) {
        return Pack(static_cast<std::uint32_t>(r.red + r.redRise * t),
                    static_cast<std::uint32_t>(r.green + r.greenRise * t),
                    static_cast<std::uint32_t>(r.blue + r.blueRise * t));
    }
    // t is clamped to [0, 1]: a value a rounding beyond its triangle's
    // interval, or NaN, stays in it.
    std::uint32_t Smooth(int m, double v) const {
        if (m == 0) return below;
        if (m == static_cast<int>(levels.size())) return above;
        const Ramp& r = ramps[m - 1];
        const double t = (v - r.level) * r.inverseWidth;
        return Mix(r, t > 0 ? (t < 1 ? t : 1) : 0);
    }
};

// What the triangles need of a node, found once a node: its place among the
// rows and columns and the index of its value. row is twice the first row
// whose centre lies at or below the node, plus 1 when that centre is level
// with it (so row / 2 and (row + 1) / 2 are the first rows at or below and
// strictly below it); column likewise for the first column at or right of it.
// The order of the codes is the order of the rows (columns) they name.
struct alignas(32) NodeCell {
    std::int32_t x, y; // [grid steps]
    std::int32_t row, column;
    double value;
    std::int32_t index; // Interval or Band of the value, as the style wants
};

template <typename T>
T Min3(T a, T b, T c) {
    return std::min(a, std::min(b, c));
}
template <typename T>
T Max3(T a, T b, T c) {
    return std::max(a, std::max(b, c));
}

template <typename Int>
Int Product(std::int64_t a, std::int64_t b) {
    return static_cast<Int>(a) * b;
}

// The edge functions of one triangle from its first row and column (k and r
// counted from them): for the edge opposite corner e, from p to q,
//   E(k, r) = dx * (Py - py) - dy * (Px - px) = base + r * perRow + k * perColumn,
// positive on the triangle's side. A centre with E = 0 belongs to the
// triangle when own is 1: dy > 0, or dy = 0 and dx > 0. That is the sign of
// E at the centre moved by (-e, e^2) for an infinitesimal e, a point on no
// line through two grid points; so of the two triangles along an edge exactly
// one takes each centre on it, and of the triangles around a node exactly one
// takes a centre on the node, wherever that moved point lies inside the mesh.
// perColumn = -dy * step > 0 makes the edge bound the row's span on the left,
// < 0 on the right; 0 is a level edge, the same all along a row.
template <typename Int>
struct EdgeFunctions {
    Int base[3], perRow[3], perColumn[3];
    int own[3];
    double at[3], atPerRow[3]; // estimate of the column where E = 0
};

// How a triangle's value is found and coloured along its spans. Where the
// corner values share one index the colour is one (kFill) or one ramp's
// (kRamp, where the plane is t = (v - level) / width itself); otherwise each
// pixel looks its value up (kLookUp) among the levels between the corners'
// indices, so that a value a rounding beyond the corners' range keeps to it.
struct Shading {
    enum Mode { kFill, kRamp, kLookUp } mode;
    std::uint32_t colour; // kFill
    const Ramp* ramp;     // kRamp
    double v0;            // v, or t with kRamp, at the reference corner
    double di, dj;        // its change a column, a row
    double i0, j0;        // the reference corner [pixel indices]
    int low, high;        // the indices of the smallest and the largest corner value
};

struct Painter {
    const FieldMesh& mesh;
    const FieldFrame& frame;
    const Palette& palette;
    FieldStyle style;
    Axis cols, rows;
    double pixelsPerStep;
    const NodeCell* cells;
    std::uint32_t* pixels;
    std::size_t pitch; // [pixels] a row

    // Node n's cell; interval: Interval of the node before on the way in
    // (neighbours in the mesh's order mostly share it), n's on the way out.
    NodeCell Cell(std::int32_t n, int& interval) const {
        const GridPoint p = mesh.nodes[n];
        const double v = mesh.values[n];
        interval = palette.IntervalNear(v, interval);
        const int last = static_cast<int>(palette.levels.size());
        const int band = interval - (interval == last && v == palette.levels.back());
        return {p.x,
                p.y,
                rows.Code(-p.y * kOne),
                cols.Code(p.x * kOne),
                v,
                style == FieldStyle::kBands ? band : interval};
    }
    // The cells of nodes [from, to).
    void FillCells(std::int32_t from, std::int32_t to, NodeCell* out) const {
        int interval = 0;
        for (std::int32_t n = from; n < to; ++n) out[n] = Cell(n, interval);
    }

    // The rows [first, end) whose centres lie within triangle t's y-extent.
    void TriangleRows(std::int32_t t, int& first, int& end) const {
        const auto& tri = mesh.triangles[t];
        const std::int32_t a = cells[tri[0]].row, b = cells[tri[1]].row, c = cells[tri[2]].row;
        first = Min3(a, b, c) >> 1;
        end = (Max3(a, b, c) + 1) >> 1;
    }

    // Columns [lo, hi] of row r (from the axes' first).
    void PaintSpan(int r, int lo, int hi, const Shading& s) const {
        const int j = rows.first + r;
        std::uint32_t* out = pixels + static_cast<std::size_t>(j) * frame.width + cols.first;
        if (s.mode == Shading::kFill) {
            std::fill(out + lo, out + hi + 1, s.colour);
            return;
        }
        const double rowValue = s.v0 + s.dj * (j - s.j0);
        const auto value = [&](int k) { return rowValue + s.di * (cols.first + k - s.i0); };
        if (s.mode == Shading::kRamp) {
            for (int k = lo; k <= hi; ++k) {
                const double t = value(k);
                out[k] = Palette::Mix(*s.ramp, t > 0 ? (t < 1 ? t : 1) : 0);
            }
        } else if (style == FieldStyle::kBands) {
            for (int k = lo; k <= hi; ++k) {
                out[k] = palette.band[palette.Band(value(k), s.low, s.high)];
            }
        } else {
            for (int k = lo; k <= hi; ++k) {
                const double v = value(k);
                out[k] = palette.Smooth(palette.Interval(v, s.low, s.high), v);
            }
        }
    }

    template <typename Int>
    void SetUpEdges(const NodeCell* const p[3], int lo, int first, EdgeFunctions<Int>& f) const {
        const std::int64_t x0 = cols.Centre(lo), y0 = rows.Centre(first); // y0 = -Py
        const auto setUp = [&](int e, const NodeCell& from, const NodeCell& to) {
            const std::int64_t dx = to.x - from.x, dy = to.y - from.y;
            f.base[e] =
                Product<Int>(-dx, y0 + from.y * kOne) - Product<Int>(dy, x0 - from.x * kOne);
            f.perRow[e] = Product<Int>(-dx, rows.step);
            f.perColumn[e] = Product<Int>(-dy, cols.step);
            // own: (dy, dx) > (0, 0) in order, the sign of dy * 2^32 + dx (|dx| < 2^31).
            f.own[e] = dy * (std::int64_t{1} << 32) + dx > 0;
        };
        setUp(0, *p[1], *p[2]);
        setUp(1, *p[2], *p[0]);
        setUp(2, *p[0], *p[1]);
    }

    // A triangle at most kNarrow columns wide: there every column is a
    // candidate and each is checked exactly, which costs less than finding
    // the span's ends by estimate. E + own - 1 >= 0 inside all three edges
    // shows in the sign of their or; a row's inside columns are contiguous.
    template <typename Int>
    void PaintNarrow(const NodeCell* const p[3], int first, int end, int lo, int width,
                     const Shading& s) const {
        EdgeFunctions<Int> f;
        SetUpEdges(p, lo, first, f);
        Int a = f.base[0] + (f.own[0] - 1), b = f.base[1] + (f.own[1] - 1),
            c = f.base[2] + (f.own[2] - 1);
        for (int r = first; r < end; ++r) {
            unsigned inside = 0;
            Int ka = a, kb = b, kc = c;
            for (int k = 0; k < width; ++k) {
                inside |= static_cast<unsigned>((ka | kb | kc) >= 0) << k;
                ka += f.perColumn[0];
                kb += f.perColumn[1];
                kc += f.perColumn[2];
            }
            if (inside != 0) {
                PaintSpan(r, lo + std::countr_zero(inside), lo + 31 - std::countl_zero(inside), s);
            }
            a += f.perRow[0];
            b += f.perRow[1];
            c += f.perRow[2];
        }
    }

    // Of row r's columns [0, width) (from the triangle's first), the first
    // inside the left edge e, in [0, width] (Erow: E at column 0), and the
    // last inside the right edge, in [-1, width - 1]. The estimate is right
    // unless the crossing lies within its rounding of a centre: the exact
    // tests of it and its neighbour prove it, or else step to the answer.
    template <typename Int>
    static int LeftBound(const EdgeFunctions<Int>& f, int e, Int Erow, int r, int width) {
        const auto inside = [&](int k) { return Erow + f.perColumn[e] * k + f.own[e] > 0; };
        int k = ClampedCeil(f.at[e] + r * f.atPerRow[e], 0, width);
        const Int here = Erow + f.perColumn[e] * k + f.own[e];
        if ((here > 0) & (here - f.perColumn[e] <= 0)) return k;
        while (k < width && !inside(k)) ++k;
        while (k > 0 && inside(k - 1)) --k;
        return k;
    }
    template <typename Int>
    static int RightBound(const EdgeFunctions<Int>& f, int e, Int Erow, int r, int width) {
        const auto inside = [&](int k) { return Erow + f.perColumn[e] * k + f.own[e] > 0; };
        int k = ClampedFloor(f.at[e] + r * f.atPerRow[e], -1, width - 1);
        const Int here = Erow + f.perColumn[e] * k + f.own[e];
        if ((here > 0) & (here + f.perColumn[e] <= 0)) return k;
        while (k >= 0 && !inside(k)) --k;
        while (k + 1 < width && inside(k + 1)) ++k;
        return k;
    }

    // Rows [first, end) and columns [lo, lo + width) of triangle p; rows
    // before split lie above its middle corner, row middle (or none, -1) at
    // its height, the others below.
    //
    //        T          rows above M's: between edges T-M and T-B
    //       / \.
    //      /    M       M's row: all three edges
    //     /   .'
    //    B .'           rows below M's: between edges M-B and T-B
    //
    // Above M's row every point between T-M and T-B lies in the triangle off
    // the line M-B, so that edge can neither cut the span nor decide a tie;
    // below likewise for T-M.
    template <typename Int>
    void PaintRows(const NodeCell* const p[3], int top, int middle, int bottom, int first, int end,
                   int lo, int width, int split, int middleRow, const Shading& s) const {
        EdgeFunctions<Int> f;
        SetUpEdges(p, lo, first, f);
        double scale[3];
        for (int e = 0; e < 3; ++e) {
            scale[e] = f.perColumn[e] == 0 ? 1.0 : static_cast<double>(f.perColumn[e]);
        }
        // at = -E(0, r) / perColumn, one division for the three.
        const double inverse = 1 / (scale[0] * scale[1] * scale[2]);
        const auto estimate = [&](int e, double over) {
            f.at[e] = static_cast<double>(f.base[e]) * over;
            f.atPerRow[e] = static_cast<double>(f.perRow[e]) * over;
        };
        estimate(0, -scale[1] * scale[2] * inverse);
        estimate(1, -scale[2] * scale[0] * inverse);
        estimate(2, -scale[0] * scale[1] * inverse);
        // Edge e is opposite corner e: above M's row T-M and T-B, below M-B
        // and T-B; left[side], right[side] for side 0 above, 1 below.
        const int leftAbove = f.perColumn[bottom] > 0 ? bottom : middle;
        const int leftBelow = f.perColumn[top] > 0 ? top : middle;
        const int left[2] = {leftAbove, leftBelow};
        const int right[2] = {bottom + middle - leftAbove, top + middle - leftBelow};
        for (int r = 0; r < end - first; ++r) {
            int kLo = 0, kHi = width - 1;
            if (first + r == middleRow) {
                for (int e = 0; e < 3; ++e) {
                    const Int Erow = f.base[e] + f.perRow[e] * r;
                    if (f.perColumn[e] > 0) {
                        kLo = std::max(kLo, LeftBound(f, e, Erow, r, width));
                    } else if (f.perColumn[e] < 0) {
                        kHi = std::min(kHi, RightBound(f, e, Erow, r, width));
                    } else if (Erow + f.own[e] <= 0) {
                        kLo = width;
                    }
                }
            } else {
                const int side = first + r >= split;
                const int l = left[side], h = right[side];
                kLo = LeftBound(f, l, f.base[l] + f.perRow[l] * r, r, width);
                kHi = RightBound(f, h, f.base[h] + f.perRow[h] * r, r, width);
            }
            if (kLo <= kHi) PaintSpan(first + r, lo + kLo, lo + kHi, s);
        }
    }

    // The triangle's shading, from its corners' values and edge vectors
    // (b - a and c - a, the area their cross product, > 0).
    Shading Shade(const NodeCell* const p[3], std::int64_t area, std::int64_t bx, std::int64_t by,
                  std::int64_t cx, std::int64_t cy) const {
        Shading s;
        const int low = s.low = Min3(p[0]->index, p[1]->index, p[2]->index);
        const int high = s.high = Max3(p[0]->index, p[1]->index, p[2]->index);
        const int n = static_cast<int>(palette.levels.size());
        const bool bands = style == FieldStyle::kBands;
        if (low == high && (bands || low == 0 || low == n)) {
            s.mode = Shading::kFill;
            s.colour = bands ? palette.band[low] : low == 0 ? palette.below : palette.above;
            return s;
        }
        // The plane through the corners: v = va + gx * (x - ax) + gy * (y - ay),
        // in pixel indices v = va + di * (i - i0) + dj * (j - j0). Divided,
        // not multiplied by 1 / area: a gradient of whole numbers stays exact.
        // Both quotients in one division of a pair, each rounded as alone.
        using Pair = double __attribute__((vector_size(16)));
        const double va = p[0]->value, vb = p[1]->value, vc = p[2]->value;
        const Pair rise = {(vb - va) * double(cy) - (vc - va) * double(by),
                           (vc - va) * double(bx) - (vb - va) * double(cx)};
        const Pair g = rise / static_cast<double>(area);
        double scale = 1;
        s.mode = Shading::kLookUp;
        s.v0 = va;
        if (low == high) {
            s.mode = Shading::kRamp;
            s.ramp = &palette.ramps[low - 1];
            scale = s.ramp->inverseWidth;
            s.v0 = (va - s.ramp->level) * scale;
        }
        s.di = g[0] * frame.gridPerPixel * scale;
        s.dj = -g[1] * frame.gridPerPixel * scale;
        s.i0 = (p[0]->x - frame.gridLeft) * pixelsPerStep - 0.5;
        s.j0 = (frame.gridTop - p[0]->y) * pixelsPerStep - 0.5;
        return s;
    }

    // Of a triangle whose box holds at most kTiny rows and columns of
    // centres (from first and lo, height of them), which it owns: bit
    // 4 * r + k for row first + r, column lo + k. The edge functions are
    // those of SetUpEdges, measured from corner a (the centre less a is
    // (X, Y)), with b - a and c - a as (bx, by) and (cx, cy):
    //   E2 (a to b) = bx * Y - by * X,   E1 (c to a) = cy * X - cx * Y,
    //   E0 (b to c) = kOne * area - E1 - E2   (the three sum to kOne * area anywhere).
    // They are taken in unsigned 64-bit arithmetic, which wraps: a value is
    // the true one modulo 2^64, so the true one wherever that fits 63 bits,
    // and at the box's centres it does when b and c lie within kTinySpan / 2
    // of a on each axis: |dx| * |Y - py| + |dy| * |X - px| < 2 * 2^23 * 2^23 * kOne = 2^63
    // (the centres lie within the corners' extent). Rows and columns past
    // the box are taken too, with no branch, and their bits dropped:
    // wrapped, their values mean nothing.
    unsigned TinyInside(const NodeCell& a, std::int64_t bx, std::int64_t by, std::int64_t cx,
                        std::int64_t cy, std::int64_t area, int first, int lo, int width,
                        int height) const {
        using U = std::uint64_t;
        const auto u = [](std::int64_t v) { return static_cast<U>(v); };
        const U X = u(cols.Centre(lo)) - (u(a.x) << kFractionBits);
        const U Y = -u(rows.Centre(first)) - (u(a.y) << kFractionBits); // rows count -y
        // own as in SetUpEdges (the sign of dy * 2^32 + dx): E + own - 1 >= 0 inside.
        const auto own = [](std::int64_t dx, std::int64_t dy) {
            return static_cast<U>(dy * (std::int64_t{1} << 32) + dx > 0) - 1;
        };
        const U e2 = u(bx) * Y - u(by) * X, e1 = u(cy) * X - u(cx) * Y;
        U e[3] = {(u(area) << kFractionBits) - e1 - e2 + own(cx - bx, cy - by), e1 + own(-cx, -cy),
                  e2 + own(bx, by)};
        const U rowStep = u(rows.step), columnStep = u(cols.step);
        const U down[3] = {u(bx - cx) * rowStep, u(cx) * rowStep, -u(bx) * rowStep};
        const U across[3] = {u(by - cy) * columnStep, u(cy) * columnStep, -u(by) * columnStep};
        // Two lanes an edge for columns 0 and 1, two for 2 and 3; a row's
        // sign bits go to bit 4 * r (columns 0 and 1) and 4 * r + 2 (2 and 3)
        // of their lane, so that lane 1 holds the odd columns.
        using Lanes = std::uint64_t __attribute__((vector_size(16)));
        Lanes left[3], right[3], step[3];
        for (int k = 0; k < 3; ++k) {
            left[k] = Lanes{e[k], e[k] + across[k]};
            right[k] = left[k] + 2 * across[k];
            step[k] = Lanes{down[k], down[k]};
        }
        // All four rows, with no branch; rows past the box are dropped too.
        Lanes outside = {0, 0};
        for (int r = 0; r < kTiny; ++r) {
            const Lanes l = left[0] | left[1] | left[2], h = right[0] | right[1] | right[2];
            outside |= (l >> 63 | (h >> 63) << 2) << (kTiny * r);
            for (int k = 0; k < 3; ++k) {
                left[k] += step[k];
                right[k] += step[k];
            }
        }
        const unsigned box = ((1u << width) - 1) * (0x1111u & ((1u << (kTiny * height)) - 1));
        return ~static_cast<unsigned>(outside[0] | outside[1] << 1) & box;
    }

    // Paints the centres of inside (bits as TinyInside's) from row first
    // and column lo. A centre's value is that of PaintSpan, whose row part
    // v0 + dj * (j - j0) and column part di * (i - i0) are each rounded
    // before their sum, so both parts are taken once for the box's four
    // rows and four columns.
    void PaintCentres(const Shading& s, int first, int lo, unsigned inside) const {
        std::uint32_t* const corner =
            pixels + static_cast<std::size_t>(rows.first + first) * pitch + (cols.first + lo);
        const auto at = [&](unsigned bit) {
            return corner + static_cast<std::size_t>(bit / kTiny) * pitch + bit % kTiny;
        };
        if (s.mode == Shading::kFill) {
            for (; inside != 0; inside &= inside - 1) *at(std::countr_zero(inside)) = s.colour;
            return;
        }
        using Pair = double __attribute__((vector_size(16)));
        const double j = rows.first + first, i = cols.first + lo;
        const Pair j01 = Pair{j, j + 1} - s.j0, j23 = j01 + 2;
        const Pair i01 = Pair{i, i + 1} - s.i0, i23 = i01 + 2;
        const Pair rowPairs[2] = {s.v0 + s.dj * j01, s.v0 + s.dj * j23};
        const Pair columnPairs[2] = {s.di * i01, s.di * i23};
        const double rowPart[kTiny] = {rowPairs[0][0], rowPairs[0][1], rowPairs[1][0],
                                       rowPairs[1][1]};
        const double columnPart[kTiny] = {columnPairs[0][0], columnPairs[0][1], columnPairs[1][0],
                                          columnPairs[1][1]};
        const auto value = [&](unsigned bit) {
            return rowPart[bit / kTiny] + columnPart[bit % kTiny];
        };
        // One loop a mode; the ramp copied, as the pixels' stores could
        // otherwise alias what it is read from.
        if (s.mode == Shading::kRamp) {
            const Ramp ramp = *s.ramp;
            for (; inside != 0; inside &= inside - 1) {
                const unsigned bit = std::countr_zero(inside);
                const double t = value(bit);
                *at(bit) = Palette::Mix(ramp, t > 0 ? (t < 1 ? t : 1) : 0);
            }
        } else if (style == FieldStyle::kBands) {
            for (; inside != 0; inside &= inside - 1) {
                const unsigned bit = std::countr_zero(inside);
                *at(bit) = palette.band[palette.Band(value(bit), s.low, s.high)];
            }
        } else {
            for (; inside != 0; inside &= inside - 1) {
                const unsigned bit = std::countr_zero(inside);
                const double v = value(bit);
                *at(bit) = palette.Smooth(palette.Interval(v, s.low, s.high), v);
            }
        }
    }

    // Paints triangle t's pixels in rows [rowLow, rowEnd) (relative).
    void PaintTriangle(std::int32_t t, int rowLow, int rowEnd) const {
        const auto& tri = mesh.triangles[t];
        const NodeCell* const p[3] = {&cells[tri[0]], &cells[tri[1]], &cells[tri[2]]};
        const int first = std::max(rowLow, Min3(p[0]->row, p[1]->row, p[2]->row) >> 1);
        const int end = std::min(rowEnd, (Max3(p[0]->row, p[1]->row, p[2]->row) + 1) >> 1);
        const int lo = Min3(p[0]->column, p[1]->column, p[2]->column) >> 1;
        const int stop = (Max3(p[0]->column, p[1]->column, p[2]->column) + 1) >> 1;
        if (first >= end || lo >= stop) return; // no centre in the box
        const std::int64_t bx = p[1]->x - p[0]->x, by = p[1]->y - p[0]->y, cx = p[2]->x - p[0]->x,
                           cy = p[2]->y - p[0]->y;
        // |bx|, ... <= 2^30 on the grid, so the area fits 62 bits.
        const std::int64_t area = bx * cy - cx * by;
        if (area <= 0) return; // clockwise or flat: no centre is inside
        const int width = stop - lo, height = end - first;

        // Corners within kTinySpan / 2 of the first on each axis lie within
        // kTinySpan of each other.
        using U = std::uint64_t;
        constexpr U kHalf = kTinySpan / 2;
        const bool near = ((static_cast<U>(bx + kHalf) | static_cast<U>(by + kHalf) |
                            static_cast<U>(cx + kHalf) | static_cast<U>(cy + kHalf)) < kTinySpan);
        if (width <= kTiny && height <= kTiny && near) {
            const unsigned inside =
                TinyInside(*p[0], bx, by, cx, cy, area, first, lo, width, height);
            if (inside == 0) return;
            PaintCentres(Shade(p, area, bx, by, cx, cy), first, lo, inside);
            return;
        }
        PaintLarge(p, area, bx, by, cx, cy, first, end, lo, width);
    }

    // A triangle past TinyInside's reach, rows [first, end) and columns
    // [lo, lo + width) of its box. Out of line, so that the small triangles'
    // path keeps its registers.
    [[gnu::noinline]] void PaintLarge(const NodeCell* const p[3], std::int64_t area,
                                      std::int64_t bx, std::int64_t by, std::int64_t cx,
                                      std::int64_t cy, int first, int end, int lo,
                                      int width) const {
        const Shading s = Shade(p, area, bx, by, cx, cy);

        // The edge functions, their steps and partial sums at the rows and
        // columns tested, which lie within the triangle's box and a row or a
        // column either side, stay below
        // 2 * gridWidth * gridHeight * kOne + gridWidth * rows.step + gridHeight * cols.step
        // [fixed point] (|dx| <= gridWidth, |Py - py| <= gridHeight * kOne + rows.step, and
        // so on); below 2^62 (double's rounding is far smaller than the margin) they fit 64 bits.
        const std::int32_t yLow = Min3(p[0]->y, p[1]->y, p[2]->y);
        const std::int32_t yHigh = Max3(p[0]->y, p[1]->y, p[2]->y);
        const double gridWidth =
            static_cast<double>(Max3(p[0]->x, p[1]->x, p[2]->x) - Min3(p[0]->x, p[1]->x, p[2]->x));
        const double gridHeight = static_cast<double>(yHigh - yLow);
        const double bound = 2 * gridWidth * gridHeight * kOne +
                             gridWidth * static_cast<double>(rows.step) +
                             gridHeight * static_cast<double>(cols.step);
        const bool small = bound < 0x1p62;
        if (width <= kNarrow) {
            return small ? PaintNarrow<std::int64_t>(p, first, end, lo, width, s)
                         : PaintNarrow<Wide>(p, first, end, lo, width, s);
        }
        const int top = p[0]->y == yHigh ? 0 : p[1]->y == yHigh ? 1 : 2;
        const int bottom = p[0]->y == yLow && top != 0 ? 0 : p[1]->y == yLow && top != 1 ? 1 : 2;
        const int middle = 3 - top - bottom;
        const int split = p[middle]->row >> 1;
        const int middleRow = p[middle]->row & 1 ? split : -1;
        if (small) {
            PaintRows<std::int64_t>(p, top, middle, bottom, first, end, lo, width, split, middleRow,
                                    s);
        } else {
            PaintRows<Wide>(p, top, middle, bottom, first, end, lo, width, split, middleRow, s);
        }
    }
};

// Asks for the cells of triangle t, kAhead before it is painted: the cells
// of neighbouring triangles lie anywhere when the nodes come in no spatial
// order, and waiting for each in turn takes as long as the painting. Inlined
// by force, since a call whose only effect is a prefetch counts as having
// none and would be dropped.
[[gnu::always_inline]] inline void PrefetchCells(const FieldMesh& mesh, const NodeCell* cells,
                                                 std::int32_t t) {
    const auto& tri = mesh.triangles[t];
    for (int v = 0; v < 3; ++v) __builtin_prefetch(&cells[tri[v]]);
}

} // namespace

// [triangles] painted on one thread between looks at the cancel flag.
constexpr std::int32_t kCancelPoll = 1 << 14;

// The nodes' cells first, then the triangles row by row. With more threads
// the rows fall into strips (four a thread, so that a thread whose strips
// hold few triangles takes more of them); each strip is painted by one
// thread, its triangles in mesh order, so the pixels do not depend on the
// number of threads.
void PaintField(const FieldMesh& mesh, const FieldFrame& frame, const FieldScale& scale,
                FieldStyle style, int threads, std::span<std::uint32_t> pixels) {
    const Axis cols = MakeAxis(frame.gridLeft, frame.gridPerPixel, frame.width);
    const Axis rows = MakeAxis(-frame.gridTop, frame.gridPerPixel, frame.height);
    if (cols.count == 0 || rows.count == 0 || mesh.triangles.empty()) return;
    const Palette palette(scale);
    // Not cleared: every cell is written before any is read.
    const auto cells = std::make_unique_for_overwrite<NodeCell[]>(mesh.nodes.size());
    const Painter painter{mesh,
                          frame,
                          palette,
                          style,
                          cols,
                          rows,
                          1 / frame.gridPerPixel,
                          cells.get(),
                          pixels.data(),
                          static_cast<std::size_t>(frame.width)};
    const auto nodeCount = static_cast<std::int32_t>(mesh.nodes.size());
    const auto triangleCount = static_cast<std::int32_t>(mesh.triangles.size());
    threads = std::clamp(threads, 1, rows.count);
    const int stripRows = std::max(8, (rows.count + 4 * threads - 1) / (4 * threads));
    const int strips = (rows.count + stripRows - 1) / stripRows;
    threads = std::min(threads, strips);
    if (threads == 1) {
        painter.FillCells(0, nodeCount, cells.get());
        for (std::int32_t t = 0; t < triangleCount; ++t) {
            if (t % kCancelPoll == 0 && CancelRequested()) return;
            if (t + kAhead < triangleCount) PrefetchCells(mesh, cells.get(), t + kAhead);
            painter.PaintTriangle(t, 0, rows.count);
        }
        return;
    }

    // buckets[c * strips + s]: the triangles of chunk c that reach strip s.
    // The chunks go to whichever threads could be started, each to one, and
    // a strip is painted chunk by chunk, so which thread took which chunk
    // changes no pixel.
    std::vector<std::vector<std::int32_t>> buckets(static_cast<std::size_t>(threads) * strips);
    const auto part = [&](std::int32_t count, int k) {
        return static_cast<std::int32_t>(std::int64_t{count} * k / threads);
    };
    std::atomic<int> nextCells{0}, nextChunk{0}, nextStrip{0};
    std::atomic<bool> outOfMemory{false};
    std::barrier<> phase(threads);
    const CancelFlag* const cancel = CurrentCancelFlag();
    const auto work = [&] {
        const CancelScope scope(cancel);
        for (int c; (c = nextCells.fetch_add(1)) < threads;)
            painter.FillCells(part(nodeCount, c), part(nodeCount, c + 1), cells.get());
        phase.arrive_and_wait();
        try {
            for (int c; (c = nextChunk.fetch_add(1)) < threads;) {
                const std::int32_t chunkEnd = part(triangleCount, c + 1);
                for (std::int32_t t = part(triangleCount, c); t < chunkEnd; ++t) {
                    if (t + kAhead < chunkEnd) PrefetchCells(mesh, cells.get(), t + kAhead);
                    int first, end;
                    painter.TriangleRows(t, first, end);
                    for (int s = first / stripRows; first < end && s <= (end - 1) / stripRows;
                         ++s) {
                        buckets[static_cast<std::size_t>(c) * strips + s].push_back(t);
                    }
                }
            }
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        }
        phase.arrive_and_wait();
        if (outOfMemory) return;
        for (int s; !CancelRequested() && (s = nextStrip.fetch_add(1)) < strips;) {
            const int low = s * stripRows, end = std::min(low + stripRows, rows.count);
            for (int chunk = 0; chunk < threads; ++chunk) {
                const std::vector<std::int32_t>& list =
                    buckets[static_cast<std::size_t>(chunk) * strips + s];
                for (std::size_t k = 0; k < list.size(); ++k) {
                    if (k + kAhead < list.size())
                        PrefetchCells(mesh, cells.get(), list[k + kAhead]);
                    painter.PaintTriangle(list[k], low, end);
                }
            }
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(static_cast<std::size_t>(threads) - 1);
    try {
        while (static_cast<int>(pool.size()) + 1 < threads) pool.emplace_back(work);
    } catch (const std::system_error&) {
        // The threads that could not be started leave the barrier.
        for (int k = static_cast<int>(pool.size()) + 1; k < threads; ++k) phase.arrive_and_drop();
    }
    work();
    for (std::thread& thread : pool) thread.join();
    if (outOfMemory) throw std::bad_alloc();
}
