// The compose command: triangulate the nodes placed so far, list the
// triangles, spread the iso-levels over the value range, render into the
// back buffer and mark the nodes.
#include "shell/compose.h"

#include "common/words.h"
#include "mesh/delaunay.h"
#include "mesh/triangle_list.h"
#include "render/isoclines.h"
#include "shell/node_marks.h"
#include "state/app_state.h"

namespace {

void SpreadNodeLevels(AppState& s) {
    s.valueMin = s.valueMax = s.nodeValue[1];
    for (int i = 1; i <= s.nodeCount; ++i) {
        s.meshVertices[i] = {s.nodeX[i], s.nodeY[i], s.nodeValue[i]};
        if (s.nodeValue[i] < s.valueMin) s.valueMin = s.nodeValue[i];
        if (s.nodeValue[i] > s.valueMax) s.valueMax = s.nodeValue[i];
    }
    SpreadIsoLevels(s.valueMin, s.valueMax, s.levelCount, s.isoLevels);
}

} // namespace

void SpreadIsoLevels(float valueMin, float valueMax, int levelCount, ArrayView<float> isoLevels) {
    // Evaluated in double, rounded to float by the store: level 1 is valueMin
    // exactly, the last one valueMax up to that rounding.
    const double step = (double{valueMax} - valueMin) / (levelCount - 1);
    for (int k = 1; k <= levelCount; ++k)
        isoLevels[k] = static_cast<float>((k - 1) * step + valueMin);
}

std::int32_t ComposeMesh(HWND ownerWindow) {
    AppState& s = appState;
    Triangulation mesh{s.adjNode, s.adjNext, s.adjLast, 0};
    std::int32_t status = 0;
    TriangulateNodes(s.nodeCount, s.nodeX, s.nodeY, mesh, s.swapTolerance, status);
    // The lists of the nodes not reached are not a triangulation: the
    // picture and the derived arrays stay as the previous compose left them.
    if (status != 0) return status;
    ListTriangles(s.nodeCount, mesh, s.triangleCount, s.triangleTable, status);
    for (int t = 1; t <= s.triangleCount; ++t)
        s.meshTriangles[t] = {
            {s.triangleTable[t][1], s.triangleTable[t][2], s.triangleTable[t][3]}};
    SpreadNodeLevels(s);
    DrawNewTechIsoclines(s.meshVertices, s.nodeCount, s.meshTriangles, s.triangleCount, s.isoLevels,
                         s.levelCount, s.levelColours, s.backBuffer, ownerWindow, s.viewRect,
                         s.worldLeft, s.worldRight, s.worldBottom, s.worldTop, s.worldToDevice);
    DrawNodeCrosses(s.backBuffer, s.nodeCount, s.meshVertices, MakeColour(-16, -16, -16));
    return 0;
}
