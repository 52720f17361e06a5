// The state record: its capacities and layout, checked as this file compiles,
// and its zero-filled start.
#include "state/app_state.h"

#include <gtest/gtest.h>

#include <cstddef>

// The capacities follow the node limit.
static_assert(kMaxNodes == 30);
static_assert(decltype(appState.adjNode)::kCapacity == 168);
static_assert(decltype(appState.adjNext)::kCapacity == 168);
static_assert(decltype(appState.adjLast)::kCapacity == 30);
static_assert(decltype(appState.triangleTable)::kCapacity == 60);
static_assert(decltype(appState.meshTriangles)::kCapacity >= TriangleRows(kMaxNodes));
static_assert(decltype(appState.levelColours)::kCapacity == 7);
static_assert(decltype(appState.tipText)::kCapacity == 100);

// The mapping is stored in its fixed order.
static_assert(offsetof(WorldToDevice, yOffset) < offsetof(WorldToDevice, yScale));
static_assert(offsetof(WorldToDevice, yScale) < offsetof(WorldToDevice, xOffset));
static_assert(offsetof(WorldToDevice, xOffset) < offsetof(WorldToDevice, xScale));

TEST(AppState, StartsZeroFilled) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&appState);
    std::size_t nonZero = 0;
    for (std::size_t i = 0; i < sizeof appState; ++i) nonZero += bytes[i] != 0;
    EXPECT_EQ(nonZero, 0u);
    EXPECT_EQ(appState.nodeCount, 0);
    EXPECT_EQ(appState.worldToDevice.xScale, 0.0);
    EXPECT_EQ(appState.backBuffer, nullptr);
}
