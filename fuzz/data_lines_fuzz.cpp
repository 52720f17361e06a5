// The data mode on arbitrary text: the reader accepts only finite numbers
// within a float's range, on lines in order, or names a line of the text;
// what it accepts meshes (with and without merging) into triangles of its
// nodes, and a small picture of the mesh is the same on one thread and on three.
#include "batch/data_mesh.h"
#include "batch/data_render.h"
#include "platform/gdi/bitmap_pixels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "data_lines_fuzz: %s\n", what);
    std::abort();
}

bool InFloatRange(double real) {
    return std::isfinite(real) && std::fabs(real) <= std::numeric_limits<float>::max();
}

std::vector<std::uint32_t> Draw(const DataMesh& mesh, int threads) {
    DataPicture picture{24, 16, {}, true, threads};
    if (!FitWorldWindow(0, 0, mesh.extentX, mesh.extentY, picture.width, picture.height,
                        picture.view))
        return {};
    const HBITMAP bitmap = DrawDataPicture(mesh, picture);
    Require(bitmap != nullptr, "no picture");
    const BitmapPixels pixels = GetBitmapPixels(bitmap);
    std::vector<std::uint32_t> copy(pixels.pixels, pixels.pixels + 24 * 16);
    DeleteObject(bitmap);
    return copy;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    DataNodes nodes;
    const std::string error = ReadDataLines(text, nodes);
    if (!error.empty()) {
        Require(error.starts_with("line "), "a refusal that names no line");
        Require(std::strtoul(error.c_str() + 5, nullptr, 10) - 1 < lines, "no such line");
        return 0;
    }
    for (std::size_t k = 0; k < nodes.x.size(); ++k) {
        Require(InFloatRange(nodes.x[k]) && InFloatRange(nodes.y[k]), "a position out of range");
        Require(std::isfinite(nodes.value[k]), "a value that is not finite");
        Require(nodes.line[k] >= 1 && static_cast<std::size_t>(nodes.line[k]) <= lines &&
                    (k == 0 || nodes.line[k] > nodes.line[k - 1]),
                "line numbers out of order");
    }
    if (nodes.x.size() > 2000) return 0;
    for (const bool merge : {false, true}) {
        DataNodes copy = nodes;
        DataMesh mesh;
        std::int64_t merged = 0;
        if (!BuildDataMesh(copy, merge, mesh, merged).empty()) continue;
        Require(merged + static_cast<std::int64_t>(mesh.vertices.size()) ==
                    static_cast<std::int64_t>(nodes.x.size()),
                "merged and kept nodes do not add up");
        Require(!mesh.triangles.empty(), "a mesh without triangles");
        const auto n = static_cast<std::int32_t>(mesh.vertices.size());
        for (const MeshTriangle& t : mesh.triangles)
            for (const std::int32_t v : t.vertex)
                Require(v >= 1 && v <= n, "a corner out of range");
        for (const MeshVertex& v : mesh.vertices)
            Require(v.x >= 0 && v.y >= 0 && v.x <= mesh.extentX * (1 + 1e-6) &&
                        v.y <= mesh.extentY * (1 + 1e-6),
                    "a node outside the box");
        Require(Draw(mesh, 1) == Draw(mesh, 3), "three threads drew another picture");
    }
    return 0;
}
