// The batch renderer's run: the real main window on the platform that is
// running, the nodes placed in order, the compose command and one paint, and
// the client area written as PNG.
#pragma once

#include "batch/node_lines.h"
#include "platform/win32.h"

#include <string>
#include <vector>

struct BatchJob {
    std::vector<BatchNode> nodes; // at least 3
    int clientWidth;
    int clientHeight;
    std::string outputPath;
    bool printTriangles; // the triangle table on standard output, one row a line
};

// The main window, made by the program's own creation code with a frame
// that leaves the given client size; null when that size cannot be made.
HWND CreateWindowForClient(int clientWidth, int clientHeight);

// Appends the nodes to appState as right clicks and accepted values would.
void PlaceNodes(const std::vector<BatchNode>& nodes);

// Returns an empty text, or what went wrong; nothing is written then.
std::string RenderBatchJob(const BatchJob& job);
