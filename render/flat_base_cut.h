// The flat-base cut: a mesh triangle becomes one or two flat-base triangles,
// each handed to the apex-high or the apex-low handler. The fill and the edge
// drawing share this one rule, and the one that refuses a flat-base triangle.
#pragma once

#include "common/one_based.h"
#include "render/render_types.h"
#include "render/world_to_device.h"

#include <utility>

inline FlatBaseTriangle MakeFlatBase(const MeshVertex& apex, const MeshVertex& base2,
                                     const MeshVertex& base3) {
    return {apex.x,  base2.x,    base3.x,     apex.y,     base2.y,
            base3.y, apex.value, base2.value, base3.value};
}

// The point on the edge from low to high where the linear value equals middle's,
// rounded to single precision when stored.
MeshVertex CutPoint(const MeshVertex& high, const MeshVertex& middle, const MeshVertex& low);

// Equality tests compare the stored reals exactly; the first that holds decides.
// With three different values the apex-high part goes first.
template <typename ApexHigh, typename ApexLow>
void CutFlatBase(const MeshVertex& p1, const MeshVertex& p2, const MeshVertex& p3,
                 ApexHigh&& apexHigh, ApexLow&& apexLow) {
    const auto handOver = [&](const MeshVertex& apex, const MeshVertex& b2, const MeshVertex& b3) {
        const FlatBaseTriangle t = MakeFlatBase(apex, b2, b3);
        if (apex.value > b2.value)
            apexHigh(t);
        else
            apexLow(t);
    };
    if (p2.value == p1.value) return handOver(p3, p1, p2);
    if (p3.value == p1.value) return handOver(p2, p1, p3);
    if (p3.value == p2.value) return handOver(p1, p2, p3);

    const MeshVertex* a = &p1; // largest value
    const MeshVertex* b = &p2; // middle value
    const MeshVertex* c = &p3; // smallest value
    if (a->value < b->value) std::swap(a, b);
    if (b->value < c->value) std::swap(b, c);
    if (a->value < b->value) std::swap(a, b);
    const MeshVertex s = CutPoint(*a, *b, *c);
    apexHigh(MakeFlatBase(*a, *b, s));
    apexLow(MakeFlatBase(*c, *b, s));
}

struct ValueRange {
    float zmin;
    float zmax;
};

ValueRange RangeOf(const FlatBaseTriangle& triangle);

// The device corners of a flat-base triangle that has bands to draw, in vertex
// order. False, with corners unspecified, when its value range is a single
// value or lies outside (L1, Ln) but for its ends, or when two corners fall on
// one pixel.
bool MapDrawnCorners(const FlatBaseTriangle& triangle, ArrayView<const float> isoLevels,
                     int levelCount, const WorldToDevice& worldToDevice, DevicePoint (&corners)[3]);
