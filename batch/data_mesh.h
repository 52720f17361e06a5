// The data mode's mesh: the nodes on the exact triangulation's grid over
// their bounding box, nodes at one grid point refused or merged, values in
// double, and the Delaunay triangles.
#pragma once

#include "batch/data_lines.h"
#include "mesh/exact_triangulation.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// Node k of the mesh lies at nodes[k] on frame's grid with values[k];
// triangles are counter-clockwise index triples of the nodes (from 0).
struct DataMesh {
    GridFrame frame;
    double extentX; // the box's sides [data units]
    double extentY;
    std::vector<GridPoint> nodes;
    std::vector<double> values;
    std::vector<std::array<std::int32_t, 3>> triangles;
    double valueMin;
    double valueMax;
};

// The most nodes a mesh takes: the triangulation counts them in 32 bits.
constexpr std::int64_t kMaxDataNodes = 350'000'000;

// Builds mesh from nodes, which it consumes (their vectors are released).
// Nodes on one grid point are one position: an error naming both lines, or
// with mergeDuplicates one node with the mean of their values, at the first
// one's place, the number of the others given in merged (0 otherwise).
// Returns an empty text, or what went wrong: fewer than 3 nodes, more than
// kMaxDataNodes, a box beyond a double's range, nodes at one position, or
// all nodes on one line.
std::string BuildDataMesh(DataNodes& nodes, bool mergeDuplicates, DataMesh& mesh,
                          std::int64_t& merged);

// A grid distance in data units.
inline double GridToData(const DataMesh& mesh, double grid) {
    return std::ldexp(grid, -mesh.frame.exponent);
}
