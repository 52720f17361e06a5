// Drawing the data mode's picture in strips.
#include "batch/data_render.h"

#include "batch/progress_line.h"
#include "common/words.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/object_threads.h"
#include "render/isoclines.h"
#include "shell/client_area.h"
#include "shell/compose.h"
#include "shell/node_marks.h"
#include "state/app_state.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <iterator>
#include <limits>
#include <span>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Every pixel that a triangle's drawing touches lies within this many rows
// of its corners' device rows: the fill's clip grows the flat-base triangle
// by 1 pixel, and a point on an edge (a cut or a level line's end, stored as
// a float) can round to 1 pixel beyond its corners'. One more for safety.
constexpr int kTrianglePad = 3;
// A node's cross reaches 4 pixels from it, its marker 3.
constexpr int kNodePad = 4;
// Strips per thread: enough to even out strips of unequal work.
constexpr int kStripsPerThread = 4;
constexpr int kMinStripRows = 8;

// Items (triangles or nodes, counted from 1) by strip: those of strip s are
// items[start[s]] .. items[start[s + 1] - 1], in increasing order.
struct StripBuckets {
    std::vector<std::size_t> start;
    std::vector<std::int32_t> items;
};

// rowsOf(i, top, bottom) gives the rows that item i can touch.
template <typename RowsOf>
StripBuckets BucketByStrip(std::int32_t count, int strips, int stripRows, RowsOf&& rowsOf) {
    const auto stripOf = [&](std::int64_t row) {
        return static_cast<int>(std::clamp<std::int64_t>(row / stripRows, 0, strips - 1));
    };
    StripBuckets buckets;
    buckets.start.assign(strips + 1, 0);
    const auto visit = [&](auto&& place) {
        for (std::int32_t i = 1; i <= count; ++i) {
            std::int64_t top, bottom;
            rowsOf(i, top, bottom);
            if (bottom < 0 || top >= std::int64_t{strips} * stripRows) continue;
            for (int s = stripOf(top), last = stripOf(bottom); s <= last; ++s) place(s, i);
        }
    };
    visit([&](int s, std::int32_t) { ++buckets.start[s + 1]; });
    for (int s = 0; s < strips; ++s) buckets.start[s + 1] += buckets.start[s];
    buckets.items.resize(buckets.start[strips]);
    std::vector<std::size_t> next(buckets.start.begin(), buckets.start.end() - 1);
    visit([&](int s, std::int32_t i) { buckets.items[next[s]++] = i; });
    return buckets;
}

// The mesh as the window's renderer takes it: floats in the box's shifted
// units, nodes counted from 1.
struct WindowMesh {
    std::vector<MeshVertex> vertices;
    std::vector<MeshTriangle> triangles;
};

WindowMesh MakeWindowMesh(const DataMesh& mesh,
                          std::span<const std::array<std::int32_t, 3>> triangles) {
    WindowMesh window;
    window.vertices.resize(mesh.nodes.size());
    for (std::size_t k = 0; k < mesh.nodes.size(); ++k)
        window.vertices[k] = {static_cast<float>(GridToData(mesh, mesh.nodes[k].x)),
                              static_cast<float>(GridToData(mesh, mesh.nodes[k].y)),
                              static_cast<float>(mesh.values[k])};
    window.triangles.resize(triangles.size());
    for (std::size_t t = 0; t < triangles.size(); ++t)
        window.triangles[t] = {{triangles[t][0] + 1, triangles[t][1] + 1, triangles[t][2] + 1}};
    return window;
}

struct StripWork {
    const WindowMesh& mesh;
    const DataPicture& picture;
    HBITMAP bitmap;
    int strips;
    int stripRows;
    FixedArray<float, kLevelCapacity> isoLevels{};
    FixedArray<LevelColour, kLevelCapacity> levelColours{};
    WorldToDevice mapping{};
    // Device positions of the nodes, for the marks.
    std::vector<float> deviceX{};
    std::vector<float> deviceY{};
    StripBuckets triangles{};
    StripBuckets nodes{};
    // Strip s is drawn through dcs[s], clipped to it by its meta region; the
    // DCs are the main thread's, handed over to whichever thread draws the strip.
    std::vector<HDC> dcs{};
    std::atomic<int> nextStrip{0};
};

void DrawStrip(StripWork& work, int strip) {
    const WindowMesh& mesh = work.mesh;
    const DataPicture& picture = work.picture;
    const HDC dc = work.dcs[strip];
    const auto bucket = [](const StripBuckets& b, int s) {
        return std::span(b.items.data() + b.start[s], b.start[s + 1] - b.start[s]);
    };
    // One strip is the whole picture: every triangle and node, as they are.
    const bool whole = work.strips == 1;
    std::vector<MeshTriangle> triangles;
    if (!whole)
        for (std::int32_t t : bucket(work.triangles, strip))
            triangles.push_back(mesh.triangles[t - 1]);
    const auto nodeCount = static_cast<int>(mesh.vertices.size());
    const auto triangleCount = static_cast<int>(whole ? mesh.triangles.size() : triangles.size());
    const ArrayView<const MeshVertex> vertices{mesh.vertices.data(), nodeCount};
    const ArrayView<const MeshTriangle> stripTriangles{
        whole ? mesh.triangles.data() : triangles.data(), triangleCount};
    // A strip that no triangle reaches stays as it is: the renderer would
    // refuse an empty list with a message.
    if (picture.drawField && triangleCount > 0) {
        WorldToDevice mapping;
        const WorldWindow& w = picture.view.world;
        DrawNewTechIsoclines(vertices, nodeCount, stripTriangles, triangleCount, work.isoLevels,
                             kLevelCapacity, work.levelColours, dc, nullptr, picture.view.viewRect,
                             w.worldLeft, w.worldRight, w.worldBottom, w.worldTop, mapping);
    }
    if (picture.drawMarks) {
        // The strip's nodes, or all of them as they are for the whole picture.
        std::vector<MeshVertex> marked;
        std::vector<float> markedX, markedY;
        if (!whole)
            for (std::int32_t i : bucket(work.nodes, strip)) {
                marked.push_back(mesh.vertices[i - 1]);
                markedX.push_back(work.deviceX[i - 1]);
                markedY.push_back(work.deviceY[i - 1]);
            }
        const auto count = whole ? nodeCount : static_cast<int>(marked.size());
        const COLORREF light = MakeColour(-16, -16, -16);
        DrawNodeCrosses(dc, count, {whole ? mesh.vertices.data() : marked.data(), count}, light);
        DrawNodeMarkersAt(dc, count, {whole ? work.deviceX.data() : markedX.data(), count},
                          {whole ? work.deviceY.data() : markedY.data(), count});
        if (triangleCount > 0)
            DrawMeshOutline(dc, {work.deviceX.data(), nodeCount}, {work.deviceY.data(), nodeCount},
                            stripTriangles, triangleCount, light);
    }
}

// Draws strips until none is left. With handedOver, the strips' DCs are no
// thread's: each is taken over for its strip's drawing and handed back.
void RunStrips(StripWork& work, bool handedOver) {
    for (int s; (s = work.nextStrip.fetch_add(1)) < work.strips;) {
        if (handedOver) TakeOverGdiObject(work.dcs[s]);
        DrawStrip(work, s);
        if (handedOver) HandOverGdiObject(work.dcs[s]);
        AdvanceProgress();
    }
}

// One DC on bitmap per strip, with the strip as its meta region when there
// are several; false when one cannot be made.
bool MakeStripDCs(StripWork& work) {
    for (int s = 0; s < work.strips; ++s) {
        const HDC dc = CreateSurfaceDC(work.bitmap);
        if (dc == nullptr) return false;
        work.dcs.push_back(dc);
        if (work.strips == 1) break;
        const int top = s * work.stripRows;
        const HRGN rows = CreateRectRgn(0, top, work.picture.width, top + work.stripRows);
        if (rows == nullptr) return false;
        SelectClipRgn(dc, rows);
        DeleteObject(rows);
        SetMetaRgn(dc);
    }
    return true;
}

} // namespace

bool FitDataView(double x0, double y0, double x1, double y1, int width, int height, DataFit& fit) {
    const int margin = std::min(width, height) / 40;
    fit.scale = std::min((width - 2.0 * margin) / (x1 - x0), (height - 2.0 * margin) / (y1 - y0));
    fit.left = (x0 + x1) / 2 - width / fit.scale / 2;
    fit.top = (y0 + y1) / 2 + height / fit.scale / 2;
    return std::isfinite(fit.scale) && fit.scale > 0 && std::isfinite(fit.left) &&
           std::isfinite(fit.top);
}

bool MakeWindowView(const DataFit& fit, int width, int height, DataView& view) {
    view.viewRect = {0, 0, width, height};
    const double bounds[4] = {fit.left, fit.left + width / fit.scale, fit.top - height / fit.scale,
                              fit.top};
    constexpr double kFloatMax = std::numeric_limits<float>::max();
    if (!std::all_of(std::begin(bounds), std::end(bounds),
                     [](double bound) { return std::fabs(bound) <= kFloatMax; }))
        return false;
    view.world = {static_cast<float>(bounds[0]), static_cast<float>(bounds[1]),
                  static_cast<float>(bounds[2]), static_cast<float>(bounds[3])};
    return view.world.worldLeft < view.world.worldRight &&
           view.world.worldBottom < view.world.worldTop;
}

bool DrawDataPicture(const DataMesh& dataMesh,
                     std::span<const std::array<std::int32_t, 3>> shownTriangles,
                     const DataPicture& picture, HBITMAP bitmap) {
    const WindowMesh mesh = MakeWindowMesh(dataMesh, shownTriangles);
    const int strips = picture.threads == 1
                           ? 1
                           : std::clamp(picture.threads * kStripsPerThread, 1,
                                        std::max(1, picture.height / kMinStripRows));
    StripWork work{mesh, picture, bitmap, strips, (picture.height + strips - 1) / strips};
    SpreadIsoLevels(static_cast<float>(dataMesh.valueMin), static_cast<float>(dataMesh.valueMax),
                    kLevelCapacity, work.isoLevels);
    for (int k = 1; k <= kLevelCapacity; ++k) work.levelColours[k] = kLevelColours[k - 1];
    work.mapping = ComputeWorldToDevice(picture.view.viewRect, picture.view.world);
    // The node crosses map through the process-wide mapping, as the window's do.
    appState.worldToDevice = work.mapping;

    const auto nodeCount = static_cast<std::int32_t>(mesh.vertices.size());
    std::vector<std::int32_t> deviceRow(nodeCount);
    for (std::int32_t i = 0; i < nodeCount; ++i) {
        const DevicePoint p = MapToDevice(work.mapping, mesh.vertices[i].x, mesh.vertices[i].y);
        deviceRow[i] = p.y;
        if (picture.drawMarks) {
            work.deviceX.push_back(static_cast<float>(p.x));
            work.deviceY.push_back(static_cast<float>(p.y));
        }
    }
    if (strips > 1) SetProgressStage("sorting", 0);
    if (strips > 1)
        work.triangles =
            BucketByStrip(static_cast<std::int32_t>(mesh.triangles.size()), strips, work.stripRows,
                          [&](std::int32_t t, std::int64_t& top, std::int64_t& bottom) {
                              const auto& v = mesh.triangles[t - 1].vertex;
                              const auto [low, high] = std::minmax(
                                  {deviceRow[v[0] - 1], deviceRow[v[1] - 1], deviceRow[v[2] - 1]});
                              top = std::int64_t{low} - kTrianglePad;
                              bottom = std::int64_t{high} + kTrianglePad;
                          });
    if (strips > 1 && picture.drawMarks)
        work.nodes = BucketByStrip(nodeCount, strips, work.stripRows,
                                   [&](std::int32_t i, std::int64_t& top, std::int64_t& bottom) {
                                       top = std::int64_t{deviceRow[i - 1]} - kNodePad;
                                       bottom = std::int64_t{deviceRow[i - 1]} + kNodePad;
                                   });
    deviceRow = {};

    // One strip has no steps worth counting.
    SetProgressStage("drawing", strips > 1 ? strips : 0);
    const bool made = MakeStripDCs(work);
    if (made) {
        const int helperCount = std::min(picture.threads, strips) - 1;
        if (helperCount > 0)
            for (HDC dc : work.dcs) HandOverGdiObject(dc);
        std::vector<std::thread> helpers;
        // The strips wait for whichever threads could be started.
        try {
            for (int k = 0; k < helperCount; ++k)
                helpers.emplace_back(RunStrips, std::ref(work), true);
        } catch (const std::system_error&) {}
        RunStrips(work, helperCount > 0);
        for (std::thread& helper : helpers) helper.join();
        if (helperCount > 0)
            for (HDC dc : work.dcs) TakeOverGdiObject(dc);
    }
    for (HDC dc : work.dcs) DeleteDC(dc);
    return made;
}
