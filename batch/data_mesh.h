// The data mode's mesh: the nodes in single precision relative to the
// origin of their bounding box, nodes at one position refused or merged,
// and the Delaunay triangulation's triangles.
#pragma once

#include "batch/data_lines.h"
#include "render/render_types.h"

#include <cstdint>
#include <string>
#include <vector>

// Node i of the mesh is vertices[i - 1]; its x and y are the data's less
// originX and originY, held as floats: the box spans [0, extentX] by
// [0, extentY], so a float keeps 2^-24 of the box's extent whatever the
// coordinates' magnitude (survey coordinates of 500,000 m would keep only
// 3 cm without the shift).
struct DataMesh {
    double originX;
    double originY;
    double extentX;
    double extentY;
    std::vector<MeshVertex> vertices;
    std::vector<MeshTriangle> triangles;
    float valueMin;
    float valueMax;
};

// The most nodes a mesh takes: their triangulation's slots must count in 32 bits.
constexpr std::int64_t kMaxDataNodes = 350'000'000;

// Builds mesh from nodes, which it consumes (their vectors are released).
// Nodes whose shifted floats coincide are one position: an error naming
// both lines, or with mergeDuplicates one node with the mean of their values
// at the first one's place, the number of the others given in merged (0
// otherwise).
// Returns an empty text, or what went wrong: fewer than 3 nodes, more than
// kMaxDataNodes, a box wider than an eighth of a float's range, nodes at one position, or all
// nodes on one line (or a node that the triangulation cannot locate).
std::string BuildDataMesh(DataNodes& nodes, bool mergeDuplicates, DataMesh& mesh,
                          std::int64_t& merged);
