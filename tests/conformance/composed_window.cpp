// The composed client picture through the shell's own routines.
#include "tests/conformance/composed_window.h"

#include "shell/compose.h"
#include "shell/node_marks.h"
#include "state/app_state.h"
#include "tests/render/render_fixtures.h"

void DrawComposedClient(HDC dc, std::span<const PlacedNode> nodes, int width, int height) {
    AppState& s = appState;
    s = AppState{};
    // World coordinates are client pixels, as the window sets them up.
    s.worldRight = static_cast<float>(width);
    s.worldBottom = static_cast<float>(height);
    s.viewRect = {0, 0, width, height};
    s.clientRect = {0, 0, width, height};
    s.levelCount = 7;
    for (int k = 1; k <= 7; ++k) s.levelColours[k] = kWindowColours[k - 1];
    for (const PlacedNode& node : nodes) {
        ++s.nodeCount;
        s.nodeX[s.nodeCount] = static_cast<float>(node.x);
        s.nodeY[s.nodeCount] = static_cast<float>(node.y);
        s.nodeValue[s.nodeCount] = node.value;
    }
    s.backBuffer = dc;
    ComposeMesh(nullptr);
    DrawPaintOverlay(dc);
    s = AppState{};
}
