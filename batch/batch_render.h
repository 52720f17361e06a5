// The batch renderer's run: the real main window on the platform that is
// running, the nodes placed in order, the compose command and one paint, and
// the client area written as PNG.
#pragma once

#include "batch/node_lines.h"

#include <string>
#include <vector>

struct BatchJob {
    std::vector<BatchNode> nodes; // at least 3
    int clientWidth;
    int clientHeight;
    std::string outputPath;
    bool printTriangles; // the triangle table on standard output, one row a line
};

// Returns an empty text, or what went wrong; nothing is written then.
std::string RenderBatchJob(const BatchJob& job);
