// The Delaunay test of a quadrilateral's diagonal, and the diagonal swap.
// The test is defined here, where the swaps around every inserted node can
// inline it; for whole-pixel coordinates every intermediate value of it is an
// exact double.
#pragma once

#include "common/one_based.h"
#include "mesh/triangulation.h"

#include <cstdint>

// io1, in2, io2, in1 is a quadrilateral in counterclockwise order with the
// diagonal io1-io2: true when in2 lies inside the circle through in1, io1
// and io2 by more than swapTolerance. Four cocircular nodes keep their diagonal.
inline bool ShouldSwapDiagonal(std::int32_t in1, std::int32_t in2, std::int32_t io1,
                               std::int32_t io2, ArrayView<const float> nodeX,
                               ArrayView<const float> nodeY, float swapTolerance) {
    const double x1 = nodeX[io1], y1 = nodeY[io1], x2 = nodeX[io2], y2 = nodeY[io2];
    const double xa = nodeX[in1], ya = nodeY[in1], xb = nodeX[in2], yb = nodeY[in2];
    // Cosines and sines of the angles at in1 and in2 facing the diagonal, both
    // scaled by the lengths of the angle's sides.
    const double c1 = (x1 - xa) * (x2 - xa) + (y1 - ya) * (y2 - ya);
    const double c2 = (x1 - xb) * (x2 - xb) + (y1 - yb) * (y2 - yb);
    const double s1 = (x1 - xa) * (y2 - ya) - (x2 - xa) * (y1 - ya);
    const double s2 = (x2 - xb) * (y1 - yb) - (x1 - xb) * (y2 - yb);
    // Both angles obtuse: swap; both at most right: keep; else the sine of
    // their sum decides. Evaluated without branches, whose outcome no
    // predictor can learn here.
    const bool obtuse1 = c1 < 0, obtuse2 = c2 < 0;
    const bool sumAbove180 = s1 * c2 + c1 * s2 < -static_cast<double>(swapTolerance);
    return (obtuse1 & obtuse2) | ((obtuse1 ^ obtuse2) & sumAbove180);
}

// Replaces the diagonal io1-io2 by in1-in2, reusing the two slots; returns the
// slot of in1 in the list of in2. Drawn counterclockwise with x to the right
// and y up; each list runs counterclockwise around its node:
//
//       before                after
//
//         in1                  in1
//        /   \                / | \     slot 1: io2 in io1's list, after in2,
//       /     \              /  |  \    becomes in2 in in1's list, after io1
//    io1 ----- io2        io1   |   io2
//       \     /              \  |  /    slot 2: io1 in io2's list, after in1,
//        \   /                \ | /     becomes in1 in in2's list, after io2
//         in2                  in2      (the slot returned)
std::int32_t SwapDiagonal(std::int32_t in1, std::int32_t in2, std::int32_t io1, std::int32_t io2,
                          Triangulation& mesh);
