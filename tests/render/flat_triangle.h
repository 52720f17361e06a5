// Flat-base triangles for the renderer's tests, corner by corner: the apex
// (x1, y1), then the two base corners, which share the base value.
#pragma once

#include "render/render_types.h"

inline FlatBaseTriangle Flat(float x1, float y1, float x2, float y2, float x3, float y3, float apex,
                             float base) {
    return {x1, x2, x3, y1, y2, y3, apex, base, base};
}
