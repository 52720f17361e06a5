// The data mode from input text to PNG: read, shift and triangulate, map,
// draw and write.
#pragma once

#include <string>

struct DataJob {
    int width;
    int height;
    // The data window shown, x0 < x1 and y0 < y1; otherwise the nodes' box.
    bool hasWorld;
    double worldX0, worldY0, worldX1, worldY1;
    bool mergeDuplicates;
    bool drawMarks;
    int threads; // at least 1
    std::string outputPath;
};

// Renders the nodes of text (named inputName in messages, released as soon
// as it is read) into job.outputPath. Returns an empty text, or what went
// wrong; nothing is written then. Nodes merged are reported on standard error.
std::string RenderDataJob(std::string& text, const std::string& inputName, const DataJob& job);
