// The gradient band fill on a real DC: what it creates, the clip region it
// leaves, and that its paint stays inside the grown triangle.
#include "render/band_fill.h"

#include "flat_triangle.h"
#include "render_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using FillRoutine = void (*)(const FlatBaseTriangle&, ArrayView<const float>, int,
                             ArrayView<const LevelColour>, HDC, const WorldToDevice&);

const float kLevels[] = {0, 1, 2, 3, 4, 5, 6};

} // namespace

TEST(BandFill, RefusedTrianglesCreateNothingAndKeepTheClip) {
    const struct Case {
        const char* name;
        FillRoutine routine;
        FlatBaseTriangle t;
    } cases[] = {
        {"range at and above the top level", FillBandsApexHigh, Flat(20, 0, 0, 30, 40, 30, 9, 6)},
        {"range at and below the bottom level", FillBandsApexLow,
         Flat(20, 0, 0, 30, 40, 30, -3, 0)},
        {"three equal values", FillBandsApexLow, Flat(20, 0, 0, 30, 40, 30, 3, 3)},
        {"two corners on one pixel", FillBandsApexHigh, Flat(10, 10, 10.2f, 10.4f, 40, 30, 4, 2)},
        {"base corners on one pixel", FillBandsApexHigh, Flat(20, 0, 10, 30, 10.3f, 30.2f, 4, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(48, 48);
        ClipToRect(canvas.dc, 48, 48);
        const GdiTally tally = TallyGdiObjects([&] {
            c.routine(c.t, {kLevels, 7}, 7, {kWindowColours, 7}, canvas.dc, kIdentityMapping);
        });
        EXPECT_EQ(tally.created, GdiObjectCounts{});
        EXPECT_TRUE(HasClipRegion(canvas.dc));
        EXPECT_EQ(canvas.Pixels(), Canvas(48, 48).Pixels());
    }
}

TEST(BandFill, SingleLevelStillClipsAndReleases) {
    // No band to draw, but the region replaces the DC's clip and is removed.
    const float level[] = {3};
    for (FillRoutine routine : {FillBandsApexHigh, FillBandsApexLow}) {
        Canvas canvas(48, 48);
        ClipToRect(canvas.dc, 48, 48);
        const GdiTally tally = TallyGdiObjects([&] {
            routine(Flat(20, 0, 0, 30, 40, 30, 4, 2), {level, 1}, 1, {kWindowColours, 7}, canvas.dc,
                    kIdentityMapping);
        });
        EXPECT_EQ(tally.created, (GdiObjectCounts{0, 0, 0, 0, 1}));
        EXPECT_EQ(tally.leftAlive, GdiObjectCounts{});
        EXPECT_FALSE(HasClipRegion(canvas.dc));
        EXPECT_EQ(canvas.Pixels(), Canvas(48, 48).Pixels());
    }
}

TEST(BandFill, PaintStaysWithinOnePixelOfTheTriangle) {
    // Far limits put the gradient vertices well outside the surface; only the
    // grown triangle may be painted, and all of its inside is.
    const float levels[] = {0, 100};
    const struct Case {
        FillRoutine routine;
        FlatBaseTriangle t;
    } cases[] = {
        {FillBandsApexHigh, Flat(40, 10, 10, 50, 70, 50, 11, 10)},
        {FillBandsApexLow, Flat(40, 50, 10, 10, 70, 10, 10, 11)},
    };
    for (const Case& c : cases) {
        Canvas canvas(80, 60);
        const GdiTally tally = TallyGdiObjects([&] {
            c.routine(c.t, {levels, 2}, 2, {kWindowColours, 7}, canvas.dc, kIdentityMapping);
        });
        EXPECT_EQ(tally.created, (GdiObjectCounts{0, 0, 0, 0, 1}));
        EXPECT_EQ(tally.leftAlive, GdiObjectCounts{});
        EXPECT_FALSE(HasClipRegion(canvas.dc));
        const double yApex = c.t.y1, yBase = c.t.y2;
        int inside = 0;
        for (int y = 0; y < canvas.height; ++y) {
            for (int x = 0; x < canvas.width; ++x) {
                // Half-width of the triangle at this row; the sides have slope 3/4.
                const double h = 30.0 * (y - yApex) / (yBase - yApex);
                const double out =
                    std::max({std::fabs(x - 40.0) - h, (y - yBase) * (yBase > yApex ? 1 : -1),
                              (yApex - y) * (yBase > yApex ? 1 : -1)});
                if (out > 2)
                    EXPECT_EQ(canvas.At(x, y), kBlack) << x << "," << y;
                else if (out < -1) {
                    EXPECT_NE(canvas.At(x, y), kBlack) << x << "," << y;
                    ++inside;
                }
            }
        }
        EXPECT_GT(inside, 500);
    }
}
