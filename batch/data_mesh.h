// The data mode's mesh: the nodes on the exact triangulation's grid over
// their bounding box, nodes at one grid point refused or merged, values in
// double, and the Delaunay triangles.
#pragma once

#include "batch/data_lines.h"
#include "mesh/exact_triangulation.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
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
    // With nodes merged, node k is input node source[k] (the first at its
    // position); empty when none were: node k is input node k.
    std::vector<std::size_t> source;
};

// The most nodes a mesh takes: the triangulation counts them in 32 bits.
constexpr std::int64_t kMaxDataNodes = 350'000'000;

// Reals laid out as a NumPy array may hold them, read in place: real k is
// at data + k * stride [bytes], a double, or a float when isFloat.
struct RealColumn {
    const std::byte* data;
    std::ptrdiff_t stride; // [bytes], any sign
    bool isFloat;

    double operator[](std::size_t k) const {
        const std::byte* at = data + static_cast<std::ptrdiff_t>(k) * stride;
        if (isFloat) {
            float real;
            std::memcpy(&real, at, sizeof real);
            return real;
        }
        double real;
        std::memcpy(&real, at, sizeof real);
        return real;
    }
};

// The nodes the mesh is built from: node k (counted from 0) is (x[k], y[k])
// with value[k], k < count. Messages name node k by line[k] ("line 7") when
// lines are given, else by k itself ("node 6"), and mergeOption is what they
// name as the way to merge nodes at one position.
struct DataNodeColumns {
    std::size_t count;
    RealColumn x;
    RealColumn y;
    RealColumn value;
    std::span<const std::int32_t> line;
    std::string_view mergeOption;
};

// Builds mesh from nodes, which stay as they are. Nodes on one grid point
// are one position: an error naming both nodes, or with mergeDuplicates one
// node with the mean of their values, at the first one's place, the number
// of the others given in merged (0 otherwise). Returns an empty text, or
// what went wrong: fewer than 3 nodes, more than kMaxDataNodes, a number
// that is not finite, a box beyond a double's range, nodes at one position,
// all nodes on one line, or "cancelled" when the calling thread's cancel
// flag was raised (common/cancel.h); mesh is unspecified then.
std::string BuildDataMesh(const DataNodeColumns& nodes, bool mergeDuplicates, DataMesh& mesh,
                          std::int64_t& merged);

// The same for the command's nodes, which it consumes (their vectors are
// released), naming their lines and --merge-duplicates.
std::string BuildDataMesh(DataNodes& nodes, bool mergeDuplicates, DataMesh& mesh,
                          std::int64_t& merged);

// A grid distance in data units.
inline double GridToData(const DataMesh& mesh, double grid) {
    return std::ldexp(grid, -mesh.frame.exponent);
}
