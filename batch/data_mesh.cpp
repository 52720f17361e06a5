// Shifting, merging and triangulating the data mode's nodes.
#include "batch/data_mesh.h"

#include "mesh/spatial_triangulation.h"
#include "shell/compose.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

namespace {

// The shortest text that reads back as the same double.
std::string FormatReal(double real) {
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, real);
    return std::string(text, end);
}

std::string FormatPoint(double x, double y) {
    std::string text = "(";
    text.append(FormatReal(x)).append(", ").append(FormatReal(y)).append(")");
    return text;
}

// The bits of a non-negative float order as its value: sorting the keys
// puts the nodes of one position together, in index order.
std::uint64_t PositionKey(float x, float y) {
    std::uint32_t xBits, yBits;
    std::memcpy(&xBits, &x, sizeof x);
    std::memcpy(&yBits, &y, sizeof y);
    return std::uint64_t{xBits} << 32 | yBits;
}

// Keeps the first node of every position, with the mean value of all its
// nodes, in the nodes' order; returns how many nodes were merged away.
std::int64_t MergeDuplicatePositions(std::vector<float>& x, std::vector<float>& y,
                                     std::vector<float>& value, std::vector<std::int32_t>& line) {
    struct Entry {
        std::uint64_t key;
        std::size_t node;
    };
    std::vector<Entry> entries(x.size());
    for (std::size_t k = 0; k < x.size(); ++k) entries[k] = {PositionKey(x[k], y[k]), k};
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.key != b.key ? a.key < b.key : a.node < b.node;
    });
    std::vector<bool> kept(x.size(), true);
    std::int64_t merged = 0;
    for (std::size_t first = 0, end; first < entries.size(); first = end) {
        double sum = value[entries[first].node];
        for (end = first + 1; end < entries.size() && entries[end].key == entries[first].key;
             ++end) {
            sum += value[entries[end].node];
            kept[entries[end].node] = false;
        }
        value[entries[first].node] = static_cast<float>(sum / static_cast<double>(end - first));
        merged += static_cast<std::int64_t>(end - first - 1);
    }
    std::size_t count = 0;
    for (std::size_t k = 0; k < x.size(); ++k)
        if (kept[k]) {
            x[count] = x[k];
            y[count] = y[k];
            value[count] = value[k];
            line[count] = line[k];
            ++count;
        }
    x.resize(count);
    y.resize(count);
    value.resize(count);
    line.resize(count);
    return merged;
}

std::string DescribeSharedPosition(const DataNodes& nodes, const std::vector<float>& x,
                                   const std::vector<float>& y, std::size_t first) {
    std::size_t second = 0;
    while (second == first || x[second] != x[first] || y[second] != y[first]) ++second;
    const std::size_t a = std::min(first, second), b = std::max(first, second);
    std::string message = "lines " + std::to_string(nodes.line[a]) + " and " +
                          std::to_string(nodes.line[b]) + " are at the same position ";
    const bool exact = nodes.x[a] == nodes.x[b] && nodes.y[a] == nodes.y[b];
    message += exact ? FormatPoint(nodes.x[a], nodes.y[a])
                     : "in single precision, " + FormatPoint(nodes.x[a], nodes.y[a]) + " and " +
                           FormatPoint(nodes.x[b], nodes.y[b]);
    return message + "; --merge-duplicates makes them one node with their mean value";
}

// The one triangulation call: the spatial order, fast at millions of nodes.
// Fills table with the triangle rows; returns the status.
std::int32_t Triangulate(const std::vector<float>& x, const std::vector<float>& y,
                         std::int32_t& triangleCount, std::vector<TriangleRow>& table) {
    const auto n = static_cast<std::int32_t>(x.size());
    std::vector<std::int32_t> adjNode(AdjacencySlots(n)), adjNext(AdjacencySlots(n)), adjLast(n);
    std::vector<std::uint64_t> order(n), sortBuffer(n);
    std::vector<float> orderedX(n), orderedY(n);
    std::vector<std::int32_t> rowOfNode(n), rowOfSlot(AdjacencySlots(n));
    table.resize(TriangleRows(n));
    Triangulation mesh{{adjNode.data(), AdjacencySlots(n)},
                       {adjNext.data(), AdjacencySlots(n)},
                       {adjLast.data(), n},
                       0};
    const SpatialScratch scratch{{order.data(), n},     {sortBuffer.data(), n},
                                 {orderedX.data(), n},  {orderedY.data(), n},
                                 {rowOfNode.data(), n}, {rowOfSlot.data(), AdjacencySlots(n)}};
    float swapTolerance = 0;
    std::int32_t status = 0;
    TriangulateNodesInSpatialOrder(n, {x.data(), n}, {y.data(), n}, scratch, mesh, swapTolerance,
                                   triangleCount, {table.data(), TriangleRows(n)}, status);
    return status;
}

} // namespace

std::string BuildDataMesh(DataNodes& nodes, bool mergeDuplicates, DataMesh& mesh,
                          std::int64_t& merged) {
    merged = 0;
    const std::size_t count = nodes.x.size();
    if (count < 3) return "fewer than 3 nodes; a triangulation needs at least 3";
    const auto [minX, maxX] = std::minmax_element(nodes.x.begin(), nodes.x.end());
    const auto [minY, maxY] = std::minmax_element(nodes.y.begin(), nodes.y.end());
    mesh.originX = *minX;
    mesh.originY = *minY;
    mesh.extentX = *maxX - *minX;
    mesh.extentY = *maxY - *minY;
    // The renderer places a band's level lines up to five value ranges beyond
    // a triangle, at most six times its extent from its corners, as floats:
    // an eighth of a float's range keeps them finite.
    constexpr double kLargestExtent = std::numeric_limits<float>::max() / 8;
    if (mesh.extentX > kLargestExtent || mesh.extentY > kLargestExtent)
        return "the nodes span more than the drawing's floats hold (an eighth of a float's "
               "range), " +
               FormatPoint(*minX, *minY) + " to " + FormatPoint(*maxX, *maxY);

    std::vector<float> x(count), y(count);
    for (std::size_t k = 0; k < count; ++k) {
        x[k] = static_cast<float>(nodes.x[k] - mesh.originX);
        y[k] = static_cast<float>(nodes.y[k] - mesh.originY);
    }
    if (mergeDuplicates) merged = MergeDuplicatePositions(x, y, nodes.value, nodes.line);
    if (x.size() < 3) return "fewer than 3 nodes at distinct positions";
    if (static_cast<std::int64_t>(x.size()) > kMaxDataNodes)
        return "more than " + std::to_string(kMaxDataNodes) + " nodes";

    std::int32_t triangleCount = 0;
    std::vector<TriangleRow> table;
    const std::int32_t status = Triangulate(x, y, triangleCount, table);
    if (status > 0)
        return DescribeSharedPosition(nodes, x, y, static_cast<std::size_t>(status - 1));
    // -2: no node off the line of the first two, or a node that could not be located.
    if (status != 0)
        return std::string(kTriangulationErrorText) +
               ": all nodes lie on one line (or a node could not be located)";
    nodes.x = {};
    nodes.y = {};

    mesh.triangles.resize(triangleCount);
    for (std::int32_t t = 0; t < triangleCount; ++t)
        mesh.triangles[t] = {{table[t][1], table[t][2], table[t][3]}};
    table = {};

    const auto n = static_cast<std::int32_t>(x.size());
    mesh.vertices.resize(n);
    mesh.valueMin = mesh.valueMax = nodes.value[0];
    for (std::int32_t k = 0; k < n; ++k) {
        mesh.vertices[k] = {x[k], y[k], nodes.value[k]};
        mesh.valueMin = std::min(mesh.valueMin, nodes.value[k]);
        mesh.valueMax = std::max(mesh.valueMax, nodes.value[k]);
    }
    nodes = {};
    return {};
}
