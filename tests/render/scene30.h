// The fixed 30-node scene of the golden image and of the conformance test: the
// nodes, their triangles and the seven levels spread over their values.
#pragma once

#include "render/render_types.h"

#include <algorithm>
#include <vector>

// A jittered 6 by 5 grid; nodes 8, 9, 14, 15 share one value (two solid
// triangles) and nodes 21, 22 another (triangles with two equal corners).
inline const MeshVertex kScene[30] = {
    {31, 15, 3.48f},    {98, 37, 8.03f},    {161, 14, 6.94f},   {223, 17, 1.66f},
    {314, 31, -6.03f},  {378, 37, -6.41f},  {36, 111, 4.19f},   {93, 124, 5.73f},
    {153, 108, 5.73f},  {238, 106, 1.98f},  {316, 113, -1.37f}, {380, 117, -1.3f},
    {34, 190, 3.25f},   {89, 205, 5.73f},   {170, 209, 5.73f},  {246, 195, 4.12f},
    {314, 206, 6.18f},  {384, 189, 4.86f},  {26, 284, 3.38f},   {85, 285, -0.48f},
    {166, 282, 0.28f},  {237, 296, 0.28f},  {296, 298, 11.2f},  {369, 296, 12.97f},
    {33, 370, 4.08f},   {86, 362, 0.03f},   {171, 367, 1.38f},  {243, 372, 8.2f},
    {308, 367, 13.79f}, {379, 379, 14.77f},
};

// Each grid cell cut along one diagonal, alternating like a chequerboard.
inline const MeshTriangle kSceneTriangles[40] = {
    {{1, 2, 8}},    {{1, 8, 7}},    {{2, 3, 8}},    {{3, 9, 8}},    {{3, 4, 10}},   {{3, 10, 9}},
    {{4, 5, 10}},   {{5, 11, 10}},  {{5, 6, 12}},   {{5, 12, 11}},  {{7, 8, 13}},   {{8, 14, 13}},
    {{8, 9, 15}},   {{8, 15, 14}},  {{9, 10, 15}},  {{10, 16, 15}}, {{10, 11, 17}}, {{10, 17, 16}},
    {{11, 12, 17}}, {{12, 18, 17}}, {{13, 14, 20}}, {{13, 20, 19}}, {{14, 15, 20}}, {{15, 21, 20}},
    {{15, 16, 22}}, {{15, 22, 21}}, {{16, 17, 22}}, {{17, 23, 22}}, {{17, 18, 24}}, {{17, 24, 23}},
    {{19, 20, 25}}, {{20, 26, 25}}, {{20, 21, 27}}, {{20, 27, 26}}, {{21, 22, 27}}, {{22, 28, 27}},
    {{22, 23, 29}}, {{22, 29, 28}}, {{23, 24, 29}}, {{24, 30, 29}},
};

// Seven levels spread evenly from the smallest to the largest value.
inline std::vector<float> EvenLevels(const MeshVertex* vertices, int count) {
    float lo = vertices[0].value, hi = vertices[0].value;
    for (int k = 0; k < count; ++k) {
        lo = std::min(lo, vertices[k].value);
        hi = std::max(hi, vertices[k].value);
    }
    const double step = (static_cast<double>(hi) - lo) / 6;
    std::vector<float> levels;
    for (int k = 0; k < 7; ++k) levels.push_back(static_cast<float>(k * step + lo));
    return levels;
}
