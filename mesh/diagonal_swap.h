// The Delaunay test of a quadrilateral's diagonal, and the diagonal swap.
#pragma once

#include "common/one_based.h"
#include "mesh/triangulation.h"

#include <cstdint>

// io1, in2, io2, in1 is a quadrilateral in counterclockwise order with the
// diagonal io1-io2: true when in2 lies inside the circle through in1, io1
// and io2 by more than swapTolerance. Four cocircular nodes keep their diagonal.
bool ShouldSwapDiagonal(std::int32_t in1, std::int32_t in2, std::int32_t io1, std::int32_t io2,
                        ArrayView<const float> nodeX, ArrayView<const float> nodeY,
                        float swapTolerance);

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
