// The batch renderer's window mode: the nodes placed in order, the compose
// command and the paint, drawn by the shell's drawing core on memory DCs
// exactly as the main window draws them, and the client area written as PNG.
#pragma once

#include "batch/node_lines.h"

#include <string>
#include <vector>

struct BatchJob {
    std::vector<BatchNode> nodes; // at least 3
    int clientWidth;
    int clientHeight;
    std::string outputPath; // as OutputFile takes it: "-" for standard output
    int threads;            // that write the PNG, at least 1
    bool printTriangles;    // the triangle table on standard output, one row a line
};

// Appends the nodes to appState as right clicks and accepted values would.
void PlaceNodes(const std::vector<BatchNode>& nodes);

// Leaves in appState.backBuffer what the window's client area of
// clientWidth by clientHeight shows after the nodes' clicks and values and
// the command: the composed back buffer with the paint's overlay drawn into
// it. Returns an empty text, or what went wrong (then with no back buffer).
std::string DrawWindowPicture(const std::vector<BatchNode>& nodes, int clientWidth,
                              int clientHeight);

// DrawWindowPicture, the PNG (through OutputFile) and the triangle table;
// releases the back buffer. Returns an empty text, or what went wrong; the
// table is not printed then, and an earlier file at the output stays.
std::string RenderBatchJob(const BatchJob& job);
