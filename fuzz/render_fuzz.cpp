// The renderer on arbitrary small meshes: up to 12 whole-pixel vertices near
// or far from a small bitmap, triangles of any corners (repeated, clockwise,
// flat), values of any finite size or few distinct ones, and 1 to 7 levels
// spread as the compose spreads them. Nothing is drawn outside the triangles'
// device boxes grown by the fill's clip margin of one pixel, and every object
// the renderer creates is deleted.
#include "fuzz/fuzz_input.h"
#include "platform/gdi/bitmap_pixels.h"
#include "platform/gdi/object_counts.h"
#include "render/isoclines.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kMaxVertices = 12;
constexpr int kMaxTriangles = 24;
constexpr int kMaxLevels = 7;

constexpr LevelColour kLevelColours[kMaxLevels] = {
    {0xFF00, 0x0000, 0x0000, 0}, {0xFF00, 0x6000, 0x6000, 0}, {0x0000, 0x0000, 0xFF00, 0},
    {0x6000, 0x6000, 0xFF00, 0}, {0xFF00, 0x0000, 0xFF00, 0}, {0xFF00, 0xFF00, 0x0000, 0},
    {0x0000, 0xFF00, 0xFF00, 0},
};

void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "render_fuzz: %s\n", what);
    std::abort();
}

float TakeCoordinate(FuzzInput& in) {
    const std::uint8_t b = TakeByte(in);
    // Mostly in and around the bitmap; now and then anywhere a click can lie.
    return b < 0xF0 ? static_cast<float>(b % 112 - 24)
                    : static_cast<float>(static_cast<std::int16_t>(TakeWord(in)));
}

float TakeValue(FuzzInput& in, bool fewValues) {
    if (fewValues) return static_cast<float>(TakeByte(in) % 5) - 2.0f;
    const float f = TakeFloat(in);
    return std::isfinite(f) ? f : 0.0f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in{data, size};
    const int width = 1 + TakeByte(in) % 64, height = 1 + TakeByte(in) % 64;
    const int vertexCount = 3 + TakeByte(in) % (kMaxVertices - 2);
    const int triangleCount = 1 + TakeByte(in) % kMaxTriangles;
    const int levelCount = 1 + TakeByte(in) % kMaxLevels;
    const bool fewValues = TakeByte(in) & 1;

    std::vector<MeshVertex> vertices(vertexCount);
    for (MeshVertex& v : vertices)
        v = {TakeCoordinate(in), TakeCoordinate(in), TakeValue(in, fewValues)};
    std::vector<MeshTriangle> triangles(triangleCount);
    for (MeshTriangle& t : triangles)
        for (std::int32_t& corner : t.vertex) corner = 1 + TakeByte(in) % vertexCount;

    float low = vertices[0].value, high = low;
    for (const MeshVertex& v : vertices)
        low = std::min(low, v.value), high = std::max(high, v.value);
    std::vector<float> levels(levelCount, low);
    const double step = levelCount > 1 ? (double{high} - low) / (levelCount - 1) : 0.0;
    for (int k = 0; k < levelCount; ++k) levels[k] = static_cast<float>(k * step + low);

    const HDC dc = CreateCompatibleDC(nullptr);
    const HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
    const HGDIOBJ previous = SelectObject(dc, bitmap);
    const GdiObjectCounts before = CountLiveGdiObjects();
    WorldToDevice mapping{};
    DrawNewTechIsoclines({vertices.data(), vertexCount}, vertexCount,
                         {triangles.data(), triangleCount}, triangleCount,
                         {levels.data(), levelCount}, levelCount, {kLevelColours, kMaxLevels}, dc,
                         nullptr, {0, 0, width, height}, 0.0f, static_cast<float>(width),
                         static_cast<float>(height), 0.0f, mapping);
    Require(CountLiveGdiObjects() == before, "the renderer left objects alive");
    Require(mapping.xScale == 1 && mapping.yScale == 1 && mapping.xOffset == 0 &&
                mapping.yOffset == 0,
            "the identity world window gave another mapping");

    // Corners are whole pixels and the mapping the identity: device corners
    // are the vertices themselves.
    const BitmapPixels p = GetBitmapPixels(bitmap);
    std::vector<bool> covered(static_cast<std::size_t>(width) * height, false);
    for (const MeshTriangle& t : triangles) {
        const MeshVertex& a = vertices[t.vertex[0] - 1];
        const MeshVertex& b = vertices[t.vertex[1] - 1];
        const MeshVertex& c = vertices[t.vertex[2] - 1];
        const int left = std::max(0, static_cast<int>(std::min({a.x, b.x, c.x})) - 1);
        const int right = std::min(width - 1, static_cast<int>(std::max({a.x, b.x, c.x})) + 1);
        const int top = std::max(0, static_cast<int>(std::min({a.y, b.y, c.y})) - 1);
        const int bottom = std::min(height - 1, static_cast<int>(std::max({a.y, b.y, c.y})) + 1);
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                covered[static_cast<std::size_t>(y) * width + x] = true;
    }
    for (std::size_t k = 0; k < covered.size(); ++k)
        Require(covered[k] || p.pixels[k] == 0xFF000000u,
                "a pixel outside every triangle's box drawn");

    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return 0;
}
