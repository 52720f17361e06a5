#include "state/app_state.h"

#include <gtest/gtest.h>

#include <cstddef>

TEST(AppState, CapacitiesFollowTheNodeLimit) {
    EXPECT_EQ(kMaxNodes, 30);
    EXPECT_EQ(decltype(appState.adjNode)::kCapacity, 168);
    EXPECT_EQ(decltype(appState.adjNext)::kCapacity, 168);
    EXPECT_EQ(decltype(appState.adjLast)::kCapacity, 30);
    EXPECT_EQ(decltype(appState.triangleTable)::kCapacity, 60);
    EXPECT_GE(decltype(appState.meshTriangles)::kCapacity, TriangleRows(kMaxNodes));
    EXPECT_EQ(decltype(appState.levelColours)::kCapacity, 7);
    EXPECT_EQ(decltype(appState.tipText)::kCapacity, 100);
}

TEST(AppState, StartsZeroFilled) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&appState);
    std::size_t nonZero = 0;
    for (std::size_t i = 0; i < sizeof appState; ++i) nonZero += bytes[i] != 0;
    EXPECT_EQ(nonZero, 0u);
    EXPECT_EQ(appState.nodeCount, 0);
    EXPECT_EQ(appState.worldToDevice.xScale, 0.0);
    EXPECT_EQ(appState.backBuffer, nullptr);
}

TEST(AppState, MappingIsStoredInItsFixedOrder) {
    EXPECT_LT(offsetof(WorldToDevice, yOffset), offsetof(WorldToDevice, yScale));
    EXPECT_LT(offsetof(WorldToDevice, yScale), offsetof(WorldToDevice, xOffset));
    EXPECT_LT(offsetof(WorldToDevice, xOffset), offsetof(WorldToDevice, xScale));
}
