// The one menu command's drawing: triangulate, list, spread the levels,
// render, mark.
#pragma once

#include "common/one_based.h"
#include "platform/win32.h"

#include <cstdint>

// The command's identifier on the main window's menu.
constexpr UINT kComposeCommandId = 2;

// What the command reports when the triangulation fails.
inline constexpr char kTriangulationErrorText[] = "Error in triangulation";

// Levels 1..levelCount (at least 2) spread evenly from valueMin to valueMax.
void SpreadIsoLevels(float valueMin, float valueMax, int levelCount, ArrayView<float> isoLevels);

// Composes appState's nodes into its back buffer and returns the
// triangulation's status; ownerWindow owns the renderer's messages (null
// without a window). When the status is not 0 the picture and the derived
// arrays stay as the previous compose left them. The caller reports the
// failure and asks for the repaint.
std::int32_t ComposeMesh(HWND ownerWindow);
