// The data mode on arbitrary text: the reader accepts only finite numbers,
// on lines in order, or names a line of the text, alike on one thread and on
// three in blocks of 7 bytes; what it accepts meshes (with and without
// merging) into counter-clockwise triangles of its nodes, and a small picture
// in the smooth and the window style is the same on one thread and on three.
#include "batch/data_job.h"
#include "batch/data_mesh.h"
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

// The picture of text, or empty when it is refused.
std::vector<std::uint32_t> Draw(const std::string& text, DataStyle style, int threads) {
    DataJob job{};
    job.width = 24;
    job.height = 16;
    job.threads = threads;
    job.style = style;
    job.levelCount = 7;
    job.maxEdge = std::numeric_limits<double>::infinity();
    job.colourStops = {{0, 0, 0}, {255, 0, 0}, {255, 255, 255}};
    job.reading.threads = threads;
    std::string copy = text;
    HBITMAP bitmap = nullptr;
    if (!DrawDataJob(copy, "fuzz", job, bitmap).empty()) return {};
    const BitmapPixels pixels = GetBitmapPixels(bitmap);
    std::vector<std::uint32_t> picture(pixels.pixels, pixels.pixels + 24 * 16);
    DeleteObject(bitmap);
    return picture;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // At most: a CR before an LF ends no line of its own.
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n') +
                                                std::count(text.begin(), text.end(), '\r')) +
                       1;
    DataNodes nodes, chunked;
    std::int64_t skipped = 0, chunkedSkipped = 0;
    const std::string error = ReadDataLines(text, {{}, true, 1}, nodes, skipped);
    Require(ReadDataLines(text, {{}, true, 3}, chunked, chunkedSkipped, 7) == error,
            "three threads in blocks of 7 bytes read another result");
    if (!error.empty()) {
        Require(error.starts_with("line "), "a refusal that names no line");
        Require(std::strtoul(error.c_str() + 5, nullptr, 10) - 1 < lines, "no such line");
        return 0;
    }
    Require(chunked.x == nodes.x && chunked.value == nodes.value && chunked.line == nodes.line &&
                chunkedSkipped == skipped,
            "three threads in blocks of 7 bytes read other nodes");
    for (std::size_t k = 0; k < nodes.x.size(); ++k) {
        Require(std::isfinite(nodes.x[k]) && std::isfinite(nodes.y[k]) &&
                    std::isfinite(nodes.value[k]),
                "a number that is not finite");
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
        Require(merged + static_cast<std::int64_t>(mesh.nodes.size()) ==
                    static_cast<std::int64_t>(nodes.x.size()),
                "merged and kept nodes do not add up");
        Require(!mesh.triangles.empty(), "a mesh without triangles");
        const auto n = static_cast<std::int32_t>(mesh.nodes.size());
        for (const auto& t : mesh.triangles) {
            for (const std::int32_t v : t) Require(v >= 0 && v < n, "a corner out of range");
            Require(OrientationSign(mesh.nodes[t[0]], mesh.nodes[t[1]], mesh.nodes[t[2]]) > 0,
                    "a triangle that is not counter-clockwise");
        }
    }
    for (const DataStyle style : {DataStyle::kSmooth, DataStyle::kWindow})
        Require(Draw(text, style, 1) == Draw(text, style, 3), "three threads drew another picture");
    return 0;
}
