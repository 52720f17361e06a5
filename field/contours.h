// The data mode's contours as geometry: each level's isolines, joined across
// triangles into polylines, and each band's region, the union of its
// triangles' pieces traced into polygons with holes. Both come from the same
// triangles and linear interpolation as PaintField's pixels, in grid
// coordinates: a triangle PaintField paints nothing of (clockwise, flat, or
// naming a node beyond nodes or values) is left out, and its neighbours see
// the outline there. Values are finite, levels finite and strictly
// increasing. More than 1431655765 triangles or 2^30 levels throw
// std::length_error.
#pragma once

#include "field/field_picture.h"

#include <span>
#include <vector>

struct ContourPoint {
    double x; // [grid steps]
    double y;
};

// An isoline: a ring (closed, its first point not repeated at the end) or an
// open line, which ends on the outline of the mesh's triangles (its hull, or
// the edge of a mask).
struct Isoline {
    std::vector<ContourPoint> points;
    bool closed;
};

struct LevelIsolines {
    double level;
    std::vector<Isoline> lines;
};

// The isolines of every level (strictly increasing), one entry a level in
// order; its lines are empty where the level crosses no triangle. A point of
// an isoline lies on a triangle edge whose ends' values straddle the level
// (one below it, the other at it or above), where the edge's linear
// interpolation equals it, computed from the end with the lower node index:
// the same point from both triangles of the edge, and the same as in
// TraceBands' rings. A node whose value equals the level counts as above it,
// so that a line neither breaks nor doubles at it (where it is a saddle, a
// line may pass it twice). A line along an edge whose two ends both equal the
// level is drawn once, and only where the edge parts values below from values
// above: the third corners of its two triangles lie one below and one at or
// above the level, or, on the outline, its triangle's lies below. A line that
// shrinks to a point (a peak at the level) is left out. Every line keeps the
// values at or above the level on its left, so a ring round a peak runs
// counter-clockwise; no point follows itself. The result is the same for
// every run. Beyond one pass over all triangles, time and memory follow the
// triangles the levels cross: 4 bytes a node, 4 a triangle for each level
// that crosses it, and some 60 for each one the level in hand crosses.
std::vector<LevelIsolines> TraceIsolines(const FieldMesh& mesh, std::span<const double> levels);

// A ring of a polygon: closed, its first point not repeated at the end.
using ContourRing = std::vector<ContourPoint>;

struct BandPolygon {
    ContourRing outer;              // counter-clockwise
    std::vector<ContourRing> holes; // clockwise, each inside outer
};

// The region of one band (see TraceBands), as polygons whose interiors are
// disjoint.
struct FieldBand {
    double lower;
    double upper;
    std::vector<BandPolygon> polygons;
};

// The bands of levels (strictly increasing, at least two; fewer give no
// bands), as PaintField's bands style colours them: band k holds lower =
// levels[k] <= v < upper = levels[k + 1], the last one v <= upper too; where
// the field goes beyond the levels, a band below (lower = -infinity, v <
// levels[0]) and one above (upper = +infinity, v > the last level) come
// first and last. A triangle whose three values are equal lies in the band of
// that value. Bands that hold no area are left out. The polygons of all bands
// tile the union of the mesh's triangles: their signed areas add up to its
// area. No ring passes a node twice or has a zero-length edge or a repeated
// closing point; the rings of one band do not cross, and touch only at nodes
// (where a node lies exactly at a level, or the outline passes a node twice):
// two polygons at a point, a hole its outer ring, or two holes. A ring's
// points are the crossing points of TraceIsolines (bit for bit) and the nodes
// of the outline and of edges at a level, with collinear points along an edge
// kept. The result is the same for every run. It works on its own copy of the
// painted triangles with their neighbours: some 30 bytes a triangle and 30 a
// node, and 8 more a triangle when boxes leave a hole's outer ring open.
std::vector<FieldBand> TraceBands(const FieldMesh& mesh, std::span<const double> levels);
