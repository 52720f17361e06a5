// The conformance scenes: lines in every direction, polygons with a pen, with
// the hollow brush and in the solid fill's one colour, the node marks and
// small ellipses, larger ellipses, clip regions, gradient triangles free and
// clipped, and the whole isocline picture of the 30-node scene with the
// shell's overlay.
#include "tests/conformance/gdi_scenes.h"

#include "common/words.h"
#include "platform/gdi/bitmap_pixels.h"
#include "render/isoclines.h"
#include "shell/node_marks.h"
#include "state/app_state.h"
#include "tests/conformance/composed_window.h"
#include "tests/render/render_fixtures.h"
#include "tests/render/scene30.h"

#include <cmath>

namespace {

void WithPen(HDC dc, COLORREF colour, auto&& draw) {
    const HPEN pen = CreatePen(PS_SOLID, 1, colour);
    const HGDIOBJ previous = SelectObject(dc, pen);
    draw();
    SelectObject(dc, previous);
    DeleteObject(pen);
}

void WithBrush(HDC dc, HBRUSH brush, auto&& draw) {
    const HGDIOBJ previous = SelectObject(dc, brush);
    draw();
    SelectObject(dc, previous);
}

void Line(HDC dc, int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

// Ends on a circle at every 7.5 degrees, from the centre and back towards it,
// so that every octant, both directions and slopes with exact half-pixel
// minor coordinates (2:1, 4:1) are drawn; then zero-length and axis lines.
void DrawLines(HDC dc) {
    const COLORREF colours[3] = {MakeColour(255, 0, 0), MakeColour(0, 255, 0),
                                 MakeColour(80, 80, 255)};
    for (int k = 0; k < 48; ++k) {
        const double a = k * 3.14159265358979323846 / 24;
        const int x = 60 + static_cast<int>(std::lround(50 * std::cos(a)));
        const int y = 60 + static_cast<int>(std::lround(50 * std::sin(a)));
        WithPen(dc, colours[k % 3], [&] {
            if (k % 2 == 0)
                Line(dc, 60, 60, x, y);
            else
                Line(dc, x, y, 60, 60);
        });
    }
    WithPen(dc, MakeColour(255, 255, 255), [&] {
        const int ends[][4] = {{125, 5, 125, 5},   {125, 10, 135, 15}, {135, 20, 125, 25},
                               {125, 30, 129, 31}, {129, 36, 125, 35}, {125, 40, 126, 42},
                               {128, 50, 128, 70}, {138, 70, 138, 50}, {2, 115, 40, 115},
                               {40, 118, 2, 118}};
        for (const auto& e : ends) Line(dc, e[0], e[1], e[2], e[3]);
    });
}

// A triangle, a concave arrow and a self-crossing star (ALTERNATE leaves its
// centre empty), each with a pen of another colour, then the same outlines
// with the hollow brush, and the solid fill's pen and brush of one colour.
constexpr POINT kTriangle[3] = {{5, 5}, {40, 12}, {15, 38}};
constexpr POINT kArrow[7] = {{50, 20}, {70, 5}, {90, 20}, {78, 20}, {78, 40}, {62, 40}, {62, 20}};
constexpr POINT kStar[5] = {{115, 2}, {127, 38}, {96, 15}, {134, 15}, {103, 38}};

void DrawShapes(HDC dc, int dy) {
    for (const auto& shape : {std::span<const POINT>(kTriangle), std::span<const POINT>(kArrow),
                              std::span<const POINT>(kStar)}) {
        POINT moved[7];
        for (size_t k = 0; k < shape.size(); ++k) moved[k] = {shape[k].x, shape[k].y + dy};
        Polygon(dc, moved, static_cast<int>(shape.size()));
    }
}

void DrawPolygons(HDC dc) {
    SetPolyFillMode(dc, ALTERNATE);
    const HBRUSH blue = CreateSolidBrush(MakeColour(0, 0, 200));
    WithPen(dc, MakeColour(255, 255, 0), [&] { WithBrush(dc, blue, [&] { DrawShapes(dc, 0); }); });
    WithPen(dc, MakeColour(0, 255, 255), [&] {
        WithBrush(dc, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)), [&] { DrawShapes(dc, 45); });
    });
    const HBRUSH solid = CreateSolidBrush(MakeColour(200, 100, 50));
    WithPen(dc, MakeColour(200, 100, 50),
            [&] { WithBrush(dc, solid, [&] { DrawShapes(dc, 90); }); });
    DeleteObject(blue);
    DeleteObject(solid);
}

// The node crosses, markers and mesh outline of the shell, and ellipses of the
// sizes that the rules name: the 6 by 6 marker box, 1 by 1 and 2 by 2.
void DrawNodeMarks(HDC dc) {
    AppState& s = appState;
    s.worldToDevice = {0, 1, 0, 1};
    const MeshVertex nodes[4] = {{10, 10, 0}, {50, 12, 0}, {30, 45, 0}, {70, 50, 0}};
    s.nodeCount = 4;
    for (int i = 1; i <= 4; ++i) {
        s.nodeX[i] = nodes[i - 1].x;
        s.nodeY[i] = nodes[i - 1].y;
    }
    const MeshTriangle triangles[2] = {{{1, 3, 2}}, {{2, 3, 4}}};
    DrawNodeCrosses(dc, 4, {nodes, 4}, MakeColour(-16, -16, -16));
    DrawMeshOutline(dc, s.nodeX, s.nodeY, {triangles, 2}, 2, MakeColour(-16, -16, -16));
    DrawNodeMarkers(dc);
    s.nodeCount = 0;
    const HBRUSH red = CreateSolidBrush(MakeColour(255, 0, 0));
    WithPen(dc, MakeColour(0, 255, 0), [&] {
        WithBrush(dc, red, [&] {
            Ellipse(dc, 5, 60, 11, 66);
            Ellipse(dc, 15, 60, 16, 61);
            Ellipse(dc, 20, 60, 22, 62);
            Ellipse(dc, 25, 60, 28, 63);
        });
    });
    DeleteObject(red);
}

// Ellipses larger than any the program draws, where the rules leave the shape open.
void DrawLargeEllipses(HDC dc) {
    const HBRUSH red = CreateSolidBrush(MakeColour(255, 0, 0));
    WithPen(dc, MakeColour(0, 255, 0), [&] {
        WithBrush(dc, red, [&] {
            Ellipse(dc, 2, 2, 22, 14);
            Ellipse(dc, 25, 2, 32, 21);
        });
    });
    DeleteObject(red);
}

// The clip region of a flat-base triangle, as the band fill makes it, and a
// hexagon: brush fills and lines see only the region.
void DrawClipRegions(HDC dc) {
    const POINT hexagon[6] = {{30, 5}, {55, 18}, {55, 42}, {30, 55}, {5, 42}, {5, 18}};
    const HRGN region = CreatePolygonRgn(hexagon, 6, ALTERNATE);
    SelectClipRgn(dc, region);
    const HBRUSH grey = CreateSolidBrush(MakeColour(128, 128, 128));
    const RECT all{0, 0, 120, 60};
    FillRect(dc, &all, grey);
    WithPen(dc, MakeColour(255, 0, 0), [&] {
        for (int k = 0; k < 60; k += 7) Line(dc, 0, k, 60, 60 - k);
    });
    SelectClipRgn(dc, nullptr);
    DeleteObject(region);

    const POINT outline[6] = {{64, 4}, {116, 10}, {117, 11}, {90, 56}, {89, 56}, {63, 5}};
    const HRGN inflated = CreatePolygonRgn(outline, 6, ALTERNATE);
    SelectClipRgn(dc, inflated);
    FillRect(dc, &all, grey);
    SelectClipRgn(dc, nullptr);
    DeleteObject(inflated);
    DeleteObject(grey);
}

// A strip as the meta region, as the batch renderer's data mode draws each
// strip: the clip regions above and lines across everything after clipping
// ends, each within the strip only.
void DrawInMetaRegion(HDC dc) {
    const HRGN strip = CreateRectRgn(0, 17, 120, 41);
    SelectClipRgn(dc, strip);
    DeleteObject(strip);
    SetMetaRgn(dc);
    DrawClipRegions(dc);
    WithPen(dc, MakeColour(0, 255, 255), [&] {
        for (int k = 0; k < 120; k += 9) Line(dc, k, 0, 119 - k, 59);
    });
}

TRIVERTEX Vertex(LONG x, LONG y, COLOR16 r, COLOR16 g, COLOR16 b) {
    return {x, y, r, g, b, 0};
}

// A quad from red to blue cut along its diagonal, triangles in both
// orientations and with far, sliver and off-canvas corners, and one clipped
// to a hexagon.
void DrawGradients(HDC dc) {
    TRIVERTEX quad[4] = {Vertex(5, 5, 0xFF00, 0, 0), Vertex(60, 5, 0xFF00, 0, 0),
                         Vertex(5, 30, 0, 0, 0xFF00), Vertex(60, 30, 0, 0, 0xFF00)};
    GRADIENT_TRIANGLE halves[2] = {{0, 1, 3}, {0, 2, 3}};
    GradientFill(dc, quad, 4, halves, 2, GRADIENT_FILL_TRIANGLE);

    TRIVERTEX v[3] = {Vertex(70, 4, 0xFF00, 0xFF00, 0), Vertex(125, 20, 0, 0x6000, 0xFF00),
                      Vertex(80, 40, 0x1234, 0xFF00, 0x8800)};
    GRADIENT_TRIANGLE one = {0, 1, 2};
    GradientFill(dc, v, 3, &one, 1, GRADIENT_FILL_TRIANGLE);
    GRADIENT_TRIANGLE reversed = {2, 1, 0};
    for (TRIVERTEX& p : v) p.y += 40;
    GradientFill(dc, v, 3, &reversed, 1, GRADIENT_FILL_TRIANGLE);

    TRIVERTEX sliver[3] = {Vertex(5, 40, 0xFF00, 0, 0xFF00), Vertex(60, 42, 0, 0xFF00, 0),
                           Vertex(6, 44, 0x8000, 0x8000, 0x8000)};
    GradientFill(dc, sliver, 3, &one, 1, GRADIENT_FILL_TRIANGLE);
    TRIVERTEX spread[3] = {Vertex(-300, 120, 0xFF00, 0, 0), Vertex(40, 50, 0, 0xFF00, 0),
                           Vertex(65, 500, 0, 0, 0xFF00)};
    GradientFill(dc, spread, 3, &one, 1, GRADIENT_FILL_TRIANGLE);

    const POINT hexagon[6] = {{95, 85}, {125, 95}, {125, 115}, {95, 125}, {70, 115}, {70, 95}};
    const HRGN region = CreatePolygonRgn(hexagon, 6, ALTERNATE);
    SelectClipRgn(dc, region);
    TRIVERTEX clipped[3] = {Vertex(60, 80, 0xFF00, 0, 0), Vertex(130, 90, 0, 0xFF00, 0),
                            Vertex(90, 130, 0, 0, 0xFF00)};
    GradientFill(dc, clipped, 3, &one, 1, GRADIENT_FILL_TRIANGLE);
    SelectClipRgn(dc, nullptr);
    DeleteObject(region);
}

// The renderer's whole picture, then the shell's crosses, markers and outline
// over it, as the window shows it after a compose.
void DrawIsoclines(HDC dc) {
    const std::vector<float> levels = EvenLevels(kScene, 30);
    AppState& s = appState;
    DrawNewTechIsoclines({kScene, 30}, 30, {kSceneTriangles, 40}, 40, {levels.data(), 7}, 7,
                         {kWindowColours, 7}, dc, nullptr, {0, 0, 400, 400}, 0, 400, 400, 0,
                         s.worldToDevice);
    DrawNodeCrosses(dc, 30, {kScene, 30}, MakeColour(-16, -16, -16));
    s.nodeCount = 30;
    for (int i = 1; i <= 30; ++i) {
        s.nodeX[i] = kScene[i - 1].x;
        s.nodeY[i] = kScene[i - 1].y;
    }
    DrawNodeMarkers(dc);
    DrawMeshOutline(dc, s.nodeX, s.nodeY, {kSceneTriangles, 40}, 40, MakeColour(-16, -16, -16));
    s.nodeCount = 0;
}

// The window after nine right clicks and the compose command, on the nodes of
// the shared example picture.
void DrawComposedExample(HDC dc) {
    const PlacedNode nodes[9] = {{40, 40, 10},  {200, 25, 4},  {360, 60, -2},
                                 {120, 150, 7}, {280, 140, 0}, {60, 280, -5},
                                 {200, 230, 3}, {350, 290, 8}, {190, 310, -1}};
    DrawComposedClient(dc, nodes, 400, 351);
}

constexpr GdiScene kScenes[] = {
    {"lines", 140, 120, DrawLines},
    {"polygons", 140, 130, DrawPolygons},
    {"node_marks", 80, 70, DrawNodeMarks},
    {"large_ellipses", 40, 25, DrawLargeEllipses},
    {"clip_regions", 120, 60, DrawClipRegions},
    {"meta_region", 120, 60, DrawInMetaRegion},
    {"gradients", 130, 130, DrawGradients},
    {"isoclines", 400, 400, DrawIsoclines},
    {"composed_example", 400, 351, DrawComposedExample},
};

} // namespace

std::span<const GdiScene> ListGdiScenes() {
    return kScenes;
}

std::vector<std::uint32_t> DrawOnBitmap(int width, int height,
                                        const std::function<void(HDC)>& draw) {
    // A fresh memory DC holds a one-bit bitmap, and a bitmap compatible with it
    // is one-bit too: the screen's DC, where there is one, gives the true format.
    const HDC screen = GetDC(nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen ? screen : dc, width, height);
    if (screen) ReleaseDC(nullptr, screen);
    std::vector<std::uint32_t> pixels;
    if (bitmap != nullptr) {
        const HGDIOBJ previous = SelectObject(dc, bitmap);
        const RECT all{0, 0, width, height};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        draw(dc);
        const BitmapPixels p = GetBitmapPixels(bitmap);
        if (p.pixels != nullptr && p.width == width && p.height == height)
            pixels.assign(p.pixels, p.pixels + static_cast<size_t>(p.width) * p.height);
        SelectObject(dc, previous);
        DeleteObject(bitmap);
    }
    DeleteDC(dc);
    return pixels;
}

std::vector<std::uint32_t> DrawGdiScene(const GdiScene& scene) {
    return DrawOnBitmap(scene.width, scene.height, scene.draw);
}
