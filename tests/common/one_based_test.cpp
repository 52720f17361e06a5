/*
 * Checks that indices run from 1 to the capacity while storage starts at 0, and that a view made
 * from an array writes into that array's own elements.
 */
#include "common/one_based.h"

#include <gtest/gtest.h>

TEST(FixedArray, ElementOneIsTheFirstStoredElement) {
    FixedArray<int, 3> a{};
    a[1] = 10;
    a[3] = 30;
    EXPECT_EQ(a.elements[0], 10);
    EXPECT_EQ(a.elements[2], 30);
    EXPECT_EQ(a[2], 0);
}

TEST(ArrayView, ViewsCallerStorageWithItsCapacity) {
    FixedArray<int, 4> a{};
    ArrayView<int> v = a;
    v[4] = 7;
    EXPECT_EQ(a[4], 7);
    EXPECT_EQ(v.Capacity(), 4);
    ArrayView<const int> readOnly = v;
    EXPECT_EQ(readOnly[4], 7);
}

#ifdef DALVENOR_BOUNDS_CHECKS
// The capacity of 4 is still valid, so 0 and 5 are the nearest failing indices.
TEST(ArrayViewDeathTest, IndexOutsideCapacityAborts) {
    FixedArray<int, 4> a{};
    ArrayView<int> v = a;
    EXPECT_DEATH(v[0] = 1, "index 0 outside 1..4");
    EXPECT_DEATH(v[5] = 1, "index 5 outside 1..4");
    EXPECT_DEATH(a[5] = 1, "index 5 outside 1..4");
}
#endif
