// Levels, resampled colour ramps and the published colour maps.
#include "field/colour_maps.h"

#include "colour_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

// Pins down how contour levels are spread and how colour ramps are built from a few stops or a
// published table. Levels must hit both limits bit for bit, while those between may differ by
// rounding. Resampling is tested first on small ramps with worked results, then on a map fetched
// by name, so a failure in NamedColourMap can also show in the resampling tests. The tests share
// no state and run in any order.
TEST(SpreadLevels, EndsExactlyAtBothLimitsAndStepsEvenly) {
    struct Case {
        double low, high;
        int count;
    } cases[] = {{0, 1, 2},
                 {-3.5, 7.25, 7},
                 {0.1, 0.7, 7},
                 {0.1, 0.3, 3},
                 {-1e6, 1e-3, 301},
                 {1e-300, 3e-300, 5},
                 {12345.678, 12345.679, 11}};
    for (const Case& c : cases) {
        const std::vector<double> levels = SpreadLevels(c.low, c.high, c.count);
        ASSERT_EQ(levels.size(), static_cast<std::size_t>(c.count));
        EXPECT_EQ(levels.front(), c.low);
        EXPECT_EQ(levels.back(), c.high) << c.low << " to " << c.high;
        // Each level within a few roundings of its place on the even spread.
        const double step = (c.high - c.low) / (c.count - 1);
        // Scaled to the larger limit, since rounding grows with magnitude: for -1e6 to 1e-3 it is
        // 4e-10, against a step of about 3333.
        const double rounding = 4e-16 * std::max(std::fabs(c.low), std::fabs(c.high));
        // Starts at 1 to have a lower neighbour; level 0 was already compared exactly.
        for (int k = 1; k < c.count; ++k) {
            EXPECT_LT(levels[k - 1], levels[k]);
            EXPECT_NEAR(levels[k], c.low + k * step, rounding) << k;
        }
    }
}

TEST(ResampleColours, InterpolatesBetweenStopsAndRounds) {
    const std::vector<FieldColour> gray = {{0, 0, 0}, {255, 255, 255}};
    const std::vector<FieldColour> three = {{0, 0, 0}, {90, 30, 3}, {255, 255, 255}};
    struct Case {
        // Held by reference: the last case's braced stops become a temporary, which lives as long
        // as the array because aggregate brace initialisation extends it.
        const std::vector<FieldColour>& stops;
        int count;
        std::vector<FieldColour> expected;
    } cases[] = {
        {gray, 2, gray},
        {gray,
         6,
         {{0, 0, 0},
          {51, 51, 51},
          {102, 102, 102},
          {153, 153, 153},
          {204, 204, 204},
          {255, 255, 255}}},
        // Thirds of the way: 2/3 of (90, 30, 3), then (90, 30, 3) + 1/3 of the rest.
        {three, 4, {{0, 0, 0}, {60, 20, 2}, {145, 105, 87}, {255, 255, 255}}},
        {three, 3, three},
        // A half rounds up: 127.5 is 128.
        {{{10, 200, 0}, {20, 100, 255}}, 3, {{10, 200, 0}, {15, 150, 128}, {20, 100, 255}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResampleColours(c.stops, c.count), c.expected) << c.count << " colours";
    }
    // Every step of a 256-colour gray ramp is one unit.
    const std::vector<FieldColour> ramp = ResampleColours(gray, 256);
    for (int k = 0; k < 256; ++k) {
        EXPECT_EQ(ramp[k], (FieldColour{std::uint8_t(k), std::uint8_t(k), std::uint8_t(k)}));
    }
}

TEST(ResampleColours, KeepsAPublishedMapAsItIsAndItsEnds) {
    const std::span<const FieldColour> viridis = NamedColourMap("viridis");
    // As many colours as entries puts each position on a stop, so nothing is interpolated and the
    // copy must be exact.
    const std::vector<FieldColour> same = ResampleColours(viridis, 256);
    // The four-iterator form also fails when the lengths differ.
    EXPECT_TRUE(std::equal(same.begin(), same.end(), viridis.begin(), viridis.end()));
    const std::vector<FieldColour> seven = ResampleColours(viridis, 7);
    ASSERT_EQ(seven.size(), 7u);
    EXPECT_EQ(seven.front(), viridis.front());
    EXPECT_EQ(seven.back(), viridis.back());
    // Position 2 of 6 lies at entry 85 of 255 exactly.
    EXPECT_EQ(seven[2], viridis[85]);
}

TEST(NamedColourMap, PublishedTables) {
    struct Case {
        const char* name;
        std::size_t size;
        FieldColour first, middle, last; // middle: entry 128
        int largestStep;                 // between neighbouring entries, any channel
    } cases[] = {
        {"viridis", 256, {68, 1, 84}, {33, 145, 140}, {253, 231, 37}, 3},
        {"cividis", 256, {0, 34, 78}, {125, 124, 120}, {254, 232, 56}, 4},
    };
    for (const Case& c : cases) {
        const std::span<const FieldColour> map = NamedColourMap(c.name);
        // An unknown name gives an empty span, so this must stop the test before front() and
        // map[128] read from it.
        ASSERT_EQ(map.size(), c.size) << c.name;
        EXPECT_EQ(map.front(), c.first) << c.name;
        EXPECT_EQ(map[128], c.middle) << c.name;
        EXPECT_EQ(map.back(), c.last) << c.name;
        // A mistyped entry would stand out of these smooth ramps.
        int step = 0;
        for (std::size_t k = 1; k < map.size(); ++k) {
            // The channels promote to int before subtracting, so a falling channel gives a
            // negative difference for abs rather than wrapping round.
            step = std::max({step, std::abs(map[k].red - map[k - 1].red),
                             std::abs(map[k].green - map[k - 1].green),
                             std::abs(map[k].blue - map[k - 1].blue)});
        }
        // Equality, not an upper bound: an edit that makes the steepest step smaller fails too.
        EXPECT_EQ(step, c.largestStep) << c.name;
    }
    // Gray is stored as its two ends only; the shades between come from ResampleColours.
    const std::span<const FieldColour> gray = NamedColourMap("gray");
    ASSERT_EQ(gray.size(), 2u);
    EXPECT_EQ(gray.front(), (FieldColour{0, 0, 0}));
    EXPECT_EQ(gray.back(), (FieldColour{255, 255, 255}));
    // Lookup is case-sensitive and has no fallback map: "Viridis" and "grey" find nothing, though
    // "viridis" and "gray" exist.
    for (const char* name : {"Viridis", "grey", "jet", ""}) {
        EXPECT_TRUE(NamedColourMap(name).empty()) << name;
    }
}
