// Snapping, merging and triangulating the data mode's nodes.
#include "batch/data_mesh.h"

#include "common/cancel.h"
#include "shell/compose.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// The shortest text that reads back as the same double.
std::string FormatReal(double real) {
    char text[32];
    // The shortest form of a double takes at most 24 characters, as in -2.2250738585072014e-308,
    // so text always has room and error needs no check.
    const auto [end, error] = std::to_chars(text, text + sizeof text, real);
    return std::string(text, end);
}

// Both coordinates go through FormatReal, so two points that differ only in the last bit still
// read differently in a message.
std::string FormatPoint(double x, double y) {
    std::string text = "(";
    text.append(FormatReal(x)).append(", ").append(FormatReal(y)).append(")");
    return text;
}

std::uint64_t PositionKey(GridPoint p) {
    // Equal keys mean equal grid points. The cast to 32 bits comes first so that a negative y
    // cannot spread its sign into the half that holds x: (1, -1) gives 0x00000001FFFFFFFF.
    return std::uint64_t(std::uint32_t(p.x)) << 32 | std::uint32_t(p.y);
}

// "line 7" or "node 6"; plural, "lines 3 and 6" or "nodes 2 and 5".
std::string NameNode(const DataNodeColumns& nodes, std::size_t k) {
    return nodes.line.empty() ? "node " + std::to_string(k)
                              : "line " + std::to_string(nodes.line[k]);
}
std::string NameNodes(const DataNodeColumns& nodes, std::size_t a, std::size_t b) {
    return nodes.line.empty()
               ? "nodes " + std::to_string(a) + " and " + std::to_string(b)
               : "lines " + std::to_string(nodes.line[a]) + " and " + std::to_string(nodes.line[b]);
}

// The first node whose x, y or value is not finite, named, or an empty text.
std::string FindNonFinite(const DataNodeColumns& nodes) {
    // The table refers to the columns rather than copying them. The search goes node by node and
    // within a node x, y, value, so the error names the earliest bad node whichever column it is
    // in.
    const struct {
        const RealColumn& column;
        const char* name;
    } columns[] = {{nodes.x, "x"}, {nodes.y, "y"}, {nodes.value, "the value"}};
    for (std::size_t k = 0; k < nodes.count; ++k)
        for (const auto& c : columns)
            if (!std::isfinite(c.column[k]))
                return NameNode(nodes, k) + ": " + c.name + " " + FormatReal(c.column[k]) +
                       " is not a finite number";
    return {};
}

// Keeps the first node of every grid point, with the mean value of all its
// nodes, in the nodes' order: grid compacted, values and source (the input
// index of each node kept) written. Returns how many nodes were merged away.
std::int64_t MergeDuplicatePositions(std::vector<GridPoint>& grid, const RealColumn& value,
                                     std::vector<double>& values,
                                     std::vector<std::size_t>& source) {
    // Sorting by key and then by node turns each shared position into one run whose first entry is
    // its earliest node. With positions A, B, A and values 1, 5, 3 the result is values 2, 5,
    // source 0, 1 and one node merged away.
    struct Entry {
        std::uint64_t key;
        std::size_t node;
    };
    std::vector<Entry> entries(grid.size());
    for (std::size_t k = 0; k < grid.size(); ++k) entries[k] = {PositionKey(grid[k]), k};
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.key != b.key ? a.key < b.key : a.node < b.node;
    });
    // Indexed by input node; only the entries of kept nodes are filled, and only those are read
    // back below.
    std::vector<double> mean(grid.size());
    std::vector<bool> kept(grid.size(), true);
    std::int64_t merged = 0;
    // Each pass takes the run [first, end) of one key. The values are added in node order, so the
    // rounding of the sum does not depend on how the sort moved them.
    for (std::size_t first = 0, end; first < entries.size(); first = end) {
        double sum = value[entries[first].node];
        for (end = first + 1; end < entries.size() && entries[end].key == entries[first].key;
             ++end) {
            sum += value[entries[end].node];
            kept[entries[end].node] = false;
        }
        mean[entries[first].node] = sum / static_cast<double>(end - first);
        merged += static_cast<std::int64_t>(end - first - 1);
    }
    entries = {};
    const std::size_t count = grid.size() - static_cast<std::size_t>(merged);
    values.resize(count);
    source.resize(count);
    // Compacts in place: to never runs ahead of k, so grid[to] overwrites only points already
    // copied or dropped.
    for (std::size_t k = 0, to = 0; k < grid.size(); ++k)
        if (kept[k]) {
            grid[to] = grid[k];
            values[to] = mean[k];
            source[to++] = k;
        }
    grid.resize(count);
    return merged;
}

// The two earliest nodes at grid point p.
std::string DescribeSharedPosition(const DataNodeColumns& nodes, const std::vector<GridPoint>& grid,
                                   GridPoint p) {
    // Neither search has an end test: at least two entries of grid must equal p. The indices found
    // also name input nodes, so grid must still be in input order with nothing merged away.
    std::size_t a = 0;
    while (grid[a].x != p.x || grid[a].y != p.y) ++a;
    std::size_t b = a + 1;
    while (grid[b].x != p.x || grid[b].y != p.y) ++b;
    std::string message = NameNodes(nodes, a, b) + " are at the same position ";
    const double ax = nodes.x[a], ay = nodes.y[a], bx = nodes.x[b], by = nodes.y[b];
    // Two different input positions can snap to one grid point; then both are shown, as a single
    // point would not explain the clash.
    message += ax == bx && ay == by ? FormatPoint(ax, ay)
                                    : "on the grid of 2^-30 of the nodes' box, " +
                                          FormatPoint(ax, ay) + " and " + FormatPoint(bx, by);
    return message + "; " + std::string(nodes.mergeOption) +
           " makes them one node with their mean value";
}

constexpr char kCancelled[] = "cancelled";

} // namespace

std::string BuildDataMesh(const DataNodeColumns& nodes, bool mergeDuplicates, DataMesh& mesh,
                          std::int64_t& merged) {
    // Set before the first return, so that an early error also leaves merged at 0.
    merged = 0;
    mesh.source.clear();
    const std::size_t count = nodes.count;
    if (count < 3) return "fewer than 3 nodes; a triangulation needs at least 3";
    // Has to precede the box: a NaN fails every comparison, so std::min and std::max could pass
    // over it and leave a box that looks valid.
    if (std::string error = FindNonFinite(nodes); !error.empty()) return error;
    double minX = nodes.x[0], maxX = minX, minY = nodes.y[0], maxY = minY;
    for (std::size_t k = 1; k < count; ++k) {
        minX = std::min(minX, nodes.x[k]);
        maxX = std::max(maxX, nodes.x[k]);
        minY = std::min(minY, nodes.y[k]);
        maxY = std::max(maxY, nodes.y[k]);
    }
    // The sides can overflow although every coordinate is finite: x from -1e308 to 1e308 gives an
    // infinite extent, refused below.
    mesh.extentX = maxX - minX;
    mesh.extentY = maxY - minY;
    if (!std::isfinite(mesh.extentX) || !std::isfinite(mesh.extentY))
        return "the nodes span more than a double holds, " + FormatPoint(minX, minY) + " to " +
               FormatPoint(maxX, maxY);
    if (!FitGridFrame(minX, minY, maxX, maxY, mesh.frame))
        return "fewer than 3 nodes at distinct positions";

    std::vector<GridPoint> grid(count);
    for (std::size_t k = 0; k < count; ++k)
        grid[k] = SnapToGrid(mesh.frame, nodes.x[k], nodes.y[k]);
    if (CancelRequested()) return kCancelled;
    // From here on index k of grid is a mesh node, no longer necessarily input node k; mesh.source
    // holds the way back.
    if (mergeDuplicates)
        merged = MergeDuplicatePositions(grid, nodes.value, mesh.values, mesh.source);
    // The merge fills source even when it found no duplicates. That list would only map each node
    // to itself, so it is dropped.
    if (merged == 0) mesh.source.clear();
    // Checked again because merging can shrink the count: four nodes at two positions pass the
    // first test and fail here. The upper limit likewise applies to the merged nodes, not to the
    // input.
    if (grid.size() < 3) return "fewer than 3 nodes at distinct positions";
    if (static_cast<std::int64_t>(grid.size()) > kMaxDataNodes)
        return "more than " + std::to_string(kMaxDataNodes) + " nodes";
    if (CancelRequested()) return kCancelled;

    const ExactMeshResult result = TriangulateExactly(grid, mesh.triangles);
    if (result.status == ExactMeshStatus::kCancelled) return kCancelled;
    if (result.status == ExactMeshStatus::kSamePosition)
        return DescribeSharedPosition(nodes, grid, grid[static_cast<std::size_t>(result.first)]);
    // Cancellation and a shared position have returned by now, so whatever else kept the mesh from
    // being built is reported as nodes on one line.
    if (result.status != ExactMeshStatus::kBuilt)
        return std::string(kTriangulationErrorText) + ": all nodes lie on one line";
    // Moved only now, as the message for a shared position still searches grid.
    mesh.nodes = std::move(grid);
    // With mergeDuplicates the values were already written by the merge, even if it merged
    // nothing.
    if (!mergeDuplicates) {
        mesh.values.resize(count);
        for (std::size_t k = 0; k < count; ++k) mesh.values[k] = nodes.value[k];
    }
    // At least three values exist here, so both iterators point at an element.
    const auto [low, high] = std::minmax_element(mesh.values.begin(), mesh.values.end());
    mesh.valueMin = *low;
    mesh.valueMax = *high;
    return {};
}

std::string BuildDataMesh(DataNodes& nodes, bool mergeDuplicates, DataMesh& mesh,
                          std::int64_t& merged) {
    const auto column = [](const std::vector<double>& reals) {
        return RealColumn{reinterpret_cast<const std::byte*>(reals.data()), sizeof(double), false};
    };
    // The columns only point into the vectors of nodes, so nodes must not change until the mesh is
    // built.
    const DataNodeColumns columns{nodes.x.size(),      column(nodes.x), column(nodes.y),
                                  column(nodes.value), nodes.line,      "--merge-duplicates"};
    std::string error = BuildDataMesh(columns, mergeDuplicates, mesh, merged);
    // Done after the build, which reads these vectors through columns, and on failure too; the
    // error text is a string of its own.
    nodes = {};
    return error;
}
