// Snapping, merging and triangulating the data mode's nodes.
#include "batch/data_mesh.h"

#include "shell/compose.h"

#include <algorithm>
#include <charconv>
#include <cmath>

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

std::uint64_t PositionKey(GridPoint p) {
    return std::uint64_t(std::uint32_t(p.x)) << 32 | std::uint32_t(p.y);
}

// Keeps the first node of every grid point, with the mean value of all its
// nodes, in the nodes' order; returns how many nodes were merged away.
std::int64_t MergeDuplicatePositions(std::vector<GridPoint>& grid, DataNodes& nodes) {
    struct Entry {
        std::uint64_t key;
        std::size_t node;
    };
    std::vector<Entry> entries(grid.size());
    for (std::size_t k = 0; k < grid.size(); ++k) entries[k] = {PositionKey(grid[k]), k};
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.key != b.key ? a.key < b.key : a.node < b.node;
    });
    std::vector<bool> kept(grid.size(), true);
    std::int64_t merged = 0;
    for (std::size_t first = 0, end; first < entries.size(); first = end) {
        double sum = nodes.value[entries[first].node];
        for (end = first + 1; end < entries.size() && entries[end].key == entries[first].key;
             ++end) {
            sum += nodes.value[entries[end].node];
            kept[entries[end].node] = false;
        }
        nodes.value[entries[first].node] = sum / static_cast<double>(end - first);
        merged += static_cast<std::int64_t>(end - first - 1);
    }
    std::size_t count = 0;
    for (std::size_t k = 0; k < grid.size(); ++k)
        if (kept[k]) {
            grid[count] = grid[k];
            nodes.x[count] = nodes.x[k];
            nodes.y[count] = nodes.y[k];
            nodes.value[count] = nodes.value[k];
            nodes.line[count] = nodes.line[k];
            ++count;
        }
    grid.resize(count);
    nodes.x.resize(count);
    nodes.y.resize(count);
    nodes.value.resize(count);
    nodes.line.resize(count);
    return merged;
}

// The two earliest lines of the nodes at grid point p.
std::string DescribeSharedPosition(const DataNodes& nodes, const std::vector<GridPoint>& grid,
                                   GridPoint p) {
    std::size_t a = 0;
    while (grid[a].x != p.x || grid[a].y != p.y) ++a;
    std::size_t b = a + 1;
    while (grid[b].x != p.x || grid[b].y != p.y) ++b;
    std::string message = "lines " + std::to_string(nodes.line[a]) + " and " +
                          std::to_string(nodes.line[b]) + " are at the same position ";
    const bool exact = nodes.x[a] == nodes.x[b] && nodes.y[a] == nodes.y[b];
    message += exact ? FormatPoint(nodes.x[a], nodes.y[a])
                     : "on the grid of 2^-30 of the nodes' box, " +
                           FormatPoint(nodes.x[a], nodes.y[a]) + " and " +
                           FormatPoint(nodes.x[b], nodes.y[b]);
    return message + "; --merge-duplicates makes them one node with their mean value";
}

} // namespace

std::string BuildDataMesh(DataNodes& nodes, bool mergeDuplicates, DataMesh& mesh,
                          std::int64_t& merged) {
    merged = 0;
    const std::size_t count = nodes.x.size();
    if (count < 3) return "fewer than 3 nodes; a triangulation needs at least 3";
    const auto [minX, maxX] = std::minmax_element(nodes.x.begin(), nodes.x.end());
    const auto [minY, maxY] = std::minmax_element(nodes.y.begin(), nodes.y.end());
    mesh.extentX = *maxX - *minX;
    mesh.extentY = *maxY - *minY;
    if (!std::isfinite(mesh.extentX) || !std::isfinite(mesh.extentY))
        return "the nodes span more than a double holds, " + FormatPoint(*minX, *minY) + " to " +
               FormatPoint(*maxX, *maxY);
    if (!FitGridFrame(*minX, *minY, *maxX, *maxY, mesh.frame))
        return "fewer than 3 nodes at distinct positions";

    std::vector<GridPoint> grid(count);
    for (std::size_t k = 0; k < count; ++k)
        grid[k] = SnapToGrid(mesh.frame, nodes.x[k], nodes.y[k]);
    if (mergeDuplicates) merged = MergeDuplicatePositions(grid, nodes);
    if (grid.size() < 3) return "fewer than 3 nodes at distinct positions";
    if (static_cast<std::int64_t>(grid.size()) > kMaxDataNodes)
        return "more than " + std::to_string(kMaxDataNodes) + " nodes";

    const ExactMeshResult result = TriangulateExactly(grid, mesh.triangles);
    if (result.status == ExactMeshStatus::kSamePosition)
        return DescribeSharedPosition(nodes, grid, grid[static_cast<std::size_t>(result.first)]);
    if (result.status != ExactMeshStatus::kBuilt)
        return std::string(kTriangulationErrorText) + ": all nodes lie on one line";
    mesh.nodes = std::move(grid);
    const auto [low, high] = std::minmax_element(nodes.value.begin(), nodes.value.end());
    mesh.valueMin = *low;
    mesh.valueMax = *high;
    mesh.values = std::move(nodes.value);
    nodes = {};
    return {};
}
