// The one menu command: triangulate, list, spread the levels, render, mark.
#pragma once

#include "platform/win32.h"

#include <cstdint>

// The text of the box that a failed triangulation shows.
inline constexpr char kTriangulationErrorText[] = "Error in triangulation";

// The command without its error box, for callers that report the failure
// themselves: returns the triangulation's status. When it is not 0 the
// picture and the derived arrays stay as the previous compose left them.
std::int32_t ComposeMesh(HWND hwnd);

// ComposeMesh, and the box with kTriangulationErrorText when it fails.
void ComposeAndDrawMesh(HWND hwnd);
