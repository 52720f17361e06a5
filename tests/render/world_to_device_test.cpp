#include "render/world_to_device.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

TEST(WorldToDevice, ClientWindowGivesTheIdentity) {
    const WorldToDevice m = ComputeWorldToDevice({0, 0, 400, 300}, {0, 400, 300, 0});
    EXPECT_EQ(m.xScale, 1.0);
    EXPECT_EQ(m.yScale, 1.0);
    EXPECT_EQ(m.xOffset, 0.0);
    EXPECT_EQ(m.yOffset, 0.0);
    EXPECT_EQ(MapToDevice(m, 10.5, 20.5), (DevicePoint{11, 21}));
    EXPECT_EQ(MapToDevice(m, -0.5, 3.49), (DevicePoint{-1, 3}));
}

TEST(WorldToDevice, HalfSizeWorldDoublesTheScale) {
    const WorldToDevice m = ComputeWorldToDevice({0, 0, 200, 100}, {0, 100, 50, 0});
    EXPECT_EQ(m.xScale, 2.0);
    EXPECT_EQ(m.yScale, 2.0);
    EXPECT_EQ(m.xOffset, 0.0);
    EXPECT_EQ(m.yOffset, 0.0);
}

TEST(WorldToDevice, WorldCornersLandOnTheViewCorners) {
    // y up in the world: worldBottom at the view's bottom, worldTop at its top.
    const ViewRect view{10, 20, 110, 70};
    const WorldToDevice m = ComputeWorldToDevice(view, {-5, 15, -1, 4});
    EXPECT_EQ(MapToDevice(m, -5, 4), (DevicePoint{10, 20}));
    EXPECT_EQ(MapToDevice(m, 15, -1), (DevicePoint{110, 70}));
}

TEST(RoundHalfAway, HalvesGoAwayFromZero) {
    const struct {
        double u;
        int expected;
    } cases[] = {{2.5, 3},      {-2.5, -3}, {0.5, 1},  {-0.5, -1}, {2.4999, 2},
                 {-2.4999, -2}, {0.0, 0},   {-0.0, 0}, {7.0, 7},   {-7.5, -8}};
    for (const auto& c : cases) EXPECT_EQ(RoundHalfAway(c.u), c.expected) << c.u;
}

namespace {

// The nearest integer by the distances to the floor and the ceiling, both
// exact here; not the C library's round, which the Windows runtime gets wrong
// next to one half (0.49999999999999994 gives 1 there).
double NearestHalfAway(double u) {
    const double below = std::floor(u), above = std::ceil(u);
    if (u - below != above - u) return u - below < above - u ? below : above;
    return u < 0 ? below : above;
}

} // namespace

// The doubles next to the halves, the ends of the 32-bit range, and a spread
// of random values.
TEST(RoundHalfAway, AgreesWithTheNearestInteger) {
    std::vector<double> values = {
        0.49999999999999994, -0.49999999999999994, 1.5,           -1.5,  2147483647.0,
        -2147483648.0,       2147483646.5,         -2147483647.5, 1e-300};
    for (double half = 0.5; half < 1e6; half = half * 3 + 1) {
        values.push_back(std::nextafter(half, 0.0));
        values.push_back(std::nextafter(half, 1e9));
        values.push_back(-std::nextafter(half, 0.0));
    }
    std::mt19937_64 random(14);
    std::uniform_real_distribution<double> spread(-2.1e9, 2.1e9), near(-64, 64);
    for (int k = 0; k < 100000; ++k) values.push_back(k % 2 ? spread(random) : near(random));
    for (double u : values)
        ASSERT_EQ(RoundHalfAway(u), static_cast<std::int32_t>(NearestHalfAway(u))) << u;
}
