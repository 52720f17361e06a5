// MoveToEx and LineTo, and the pen line that Polygon outlines with.
#include "platform/gdi/lines.h"

#include "platform/gdi/exact_arithmetic.h"
#include "platform/gdi/span_painting.h"

#include <cstdlib>

namespace {

// The pixels i in [first, end) of a line whose major coordinate is
// majorStart + i * majorStep, restricted to majors in [low, high); the minor
// coordinate is the exact minorStart + i * minorDelta / n rounded to nearest,
// ties toward minus infinity: minorStart + ceil((2 i minorDelta - n) / 2n).
struct LineWalk {
    std::int64_t first;
    std::int64_t end;
    RationalWalk<std::int64_t> walk;
};

// False when no pixel's major lies in [low, high).
bool StartLineWalk(std::int64_t majorStart, std::int64_t majorStep, std::int64_t minorDelta,
                   std::int64_t n, std::int64_t low, std::int64_t high, LineWalk& line) {
    line.first =
        std::max<std::int64_t>(majorStep > 0 ? low - majorStart : majorStart - high + 1, 0);
    line.end = std::min(majorStep > 0 ? high - majorStart : majorStart - low + 1, n);
    if (line.first >= line.end) return false;
    if (line.first > 0) {
        line.walk = StartRationalWalk<std::int64_t>(Int128{2} * line.first * minorDelta - n,
                                                    Int128{2} * minorDelta, Int128{2} * n);
        return true;
    }
    // From the first pixel, without a division: -n = -1 (2n) + n, and the
    // step 2 minorDelta, with |minorDelta| <= n, is -1, 0 or 1 times 2n plus
    // a remainder below 2n.
    const std::int64_t divisor = 2 * n;
    const std::int64_t below = minorDelta < 0 ? 1 : 0;
    std::int64_t stepQuotient = -below;
    std::int64_t stepRemainder = 2 * minorDelta + (divisor & -below);
    const std::int64_t whole = stepRemainder >= divisor ? 1 : 0;
    stepQuotient += whole;
    stepRemainder -= divisor & -whole;
    line.walk = {-1, n, stepQuotient, stepRemainder, divisor};
    return true;
}

// The minor coordinate's offset from minorStart at pixel i.
std::int64_t MinorOffset(std::int64_t minorDelta, std::int64_t n, std::int64_t i) {
    return CeilOfWalk(
        StartRationalWalk<std::int64_t>(Int128{2} * i * minorDelta - n, 0, Int128{2} * n));
}

// Visits the pixels of a started walk as (major, minor).
template <typename Visit>
void VisitLine(LineWalk line, std::int64_t majorStart, std::int64_t majorStep,
               std::int64_t minorStart, Visit&& visit) {
    for (std::int64_t i = line.first; i < line.end; ++i) {
        visit(majorStart + i * majorStep, minorStart + CeilOfWalk(line.walk));
        StepRationalWalk(line.walk);
    }
}

// Visits the pixels of the line in the range of majors as (major, minor).
template <typename Visit>
void WalkLine(std::int64_t majorStart, std::int64_t majorStep, std::int64_t minorStart,
              std::int64_t minorDelta, std::int64_t n, std::int64_t low, std::int64_t high,
              Visit&& visit) {
    if (LineWalk line; StartLineWalk(majorStart, majorStep, minorDelta, n, low, high, line))
        VisitLine(line, majorStart, majorStep, minorStart, visit);
}

// A line of the box's majors in [majorLow, majorHigh) and minors in
// [minorLow, minorHigh), whose pixels lie at major * majorStride + minor *
// minorStride from origin. The minor coordinate moves one way along the line,
// from minorStart toward minorStart + minorDelta, so when the first and last
// pixels in the range of majors lie within the minors, all do, and each pixel
// is one store and one step of a walk of the minor's ceiling; else each pixel
// is checked. The walk runs as kWalks walks of every kWalks-th pixel, so that
// a pixel need not wait for the step of the one before.
void DrawLineInBox(std::uint32_t* origin, std::int64_t majorStride, std::int64_t minorStride,
                   std::int64_t majorStart, std::int64_t majorStep, std::int64_t minorStart,
                   std::int64_t minorDelta, std::int64_t n, std::int64_t majorLow,
                   std::int64_t majorHigh, std::int64_t minorLow, std::int64_t minorHigh,
                   std::uint32_t pixel) {
    LineWalk line;
    if (!StartLineWalk(majorStart, majorStep, minorDelta, n, majorLow, majorHigh, line)) return;
    const auto inside = [&](std::int64_t minor) { return minor >= minorLow && minor < minorHigh; };
    const std::int64_t firstMinor = minorStart + CeilOfWalk(line.walk);
    if (!inside(firstMinor) || !(inside(minorStart + minorDelta) ||
                                 inside(minorStart + MinorOffset(minorDelta, n, line.end - 1)))) {
        VisitLine(line, majorStart, majorStep, minorStart,
                  [&](std::int64_t major, std::int64_t minor) {
                      if (inside(minor)) origin[major * majorStride + minor * minorStride] = pixel;
                  });
        return;
    }
    constexpr int kWalks = 2;
    CeilingWalk<std::int64_t> walk = CeilingWalkOf(line.walk);
    CeilingWalk<std::int64_t> walks[kWalks];
    std::int64_t at[kWalks];
    at[0] = (majorStart + line.first * majorStep) * majorStride + firstMinor * minorStride;
    const std::int64_t advance = majorStep * majorStride + walk.stepQuotient * minorStride;
    for (int k = 0; k < kWalks; ++k) {
        walks[k] = walk;
        if (k + 1 < kWalks) at[k + 1] = at[k] + advance + (minorStride & StepCeilingWalk(walk));
    }
    // kWalks steps of q d + r are kWalks q d + kWalks r, the latter at most
    // kWalks - 1 divisors and a remainder.
    std::int64_t wideQuotient = kWalks * walk.stepQuotient;
    std::int64_t wideRemainder = kWalks * walk.stepRemainder;
    for (; wideRemainder >= walk.divisor; wideRemainder -= walk.divisor) ++wideQuotient;
    for (CeilingWalk<std::int64_t>& each : walks) {
        each.stepQuotient = wideQuotient;
        each.stepRemainder = wideRemainder;
    }
    const std::int64_t wideAdvance = kWalks * majorStep * majorStride + wideQuotient * minorStride;
    const std::int64_t count = line.end - line.first;
    std::int64_t i = 0;
    for (; i + kWalks <= count; i += kWalks)
        for (int k = 0; k < kWalks; ++k) {
            origin[at[k]] = pixel;
            at[k] += wideAdvance + (minorStride & StepCeilingWalk(walks[k]));
        }
    for (int k = 0; i + k < count; ++k) origin[at[k]] = pixel;
}

} // namespace

void DrawPenLine(HDC__& dc, POINT from, POINT to) {
    std::int64_t dx = std::int64_t{to.x} - from.x;
    std::int64_t dy = std::int64_t{to.y} - from.y;
    std::int64_t n = std::max(std::llabs(dx), std::llabs(dy));
    if (n == 0) return;
    std::uint32_t pixel = dc.pen->pixel;
    const bool steep = std::llabs(dy) > std::llabs(dx);
    // Where the drawable pixels fill a box, each pixel of the line is stored
    // after two comparisons, with no clip look-up.
    if (PixelBox box; FindDrawableBox(dc, box)) {
        std::uint32_t* origin = dc.bitmap->pixels.data();
        const std::int64_t width = dc.bitmap->width;
        if (steep)
            DrawLineInBox(origin, width, 1, from.y, dy > 0 ? 1 : -1, from.x, dx, n, box.top,
                          box.bottom, box.left, box.right, pixel);
        else
            DrawLineInBox(origin, 1, width, from.x, dx > 0 ? 1 : -1, from.y, dy, n, box.left,
                          box.right, box.top, box.bottom, pixel);
        return;
    }
    if (steep) {
        RowRange rows = ClipRows(dc);
        WalkLine(from.y, dy > 0 ? 1 : -1, from.x, dx, n, rows.first, rows.end,
                 [&](std::int64_t y, std::int64_t x) {
                     ClipSpan(dc, y, x, x + 1, [&](int row, int left, int) {
                         BitmapRow(*dc.bitmap, row)[left] = pixel;
                     });
                 });
        return;
    }
    // Pixels on one row are gathered into a run, painted when the row changes.
    std::int64_t runY = 0, runLeft = 0, runRight = 0;
    WalkLine(from.x, dx > 0 ? 1 : -1, from.y, dy, n, 0, dc.bitmap->width,
             [&](std::int64_t x, std::int64_t y) {
                 if (y == runY && (x == runRight || x + 1 == runLeft)) {
                     runLeft = std::min(runLeft, x);
                     runRight = std::max(runRight, x + 1);
                     return;
                 }
                 FillClippedSpan(dc, runY, runLeft, runRight, pixel);
                 runY = y;
                 runLeft = x;
                 runRight = x + 1;
             });
    FillClippedSpan(dc, runY, runLeft, runRight, pixel);
}

// Without a previous position asked for, nothing but the move happens.
BOOL WINAPI MoveToEx(HDC handle, int x, int y, POINT* previous) {
    HDC__* dc = FindDC(handle);
    if (!dc) return FALSE;
    if (previous) *previous = dc->position;
    dc->position = {x, y};
    return TRUE;
}

// From the current position to (x, y), the end pixel left out; (x, y) becomes the current position.
BOOL WINAPI LineTo(HDC handle, int x, int y) {
    HDC__* dc = FindDC(handle);
    if (!dc) return FALSE;
    DrawPenLine(*dc, dc->position, {x, y});
    dc->position = {x, y};
    return TRUE;
}
