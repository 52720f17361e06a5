// The data mode from input text to its output: read, snap and triangulate,
// lay out and map, paint, trace the contours and write PNG, SVG, PDF or
// GeoJSON.
#pragma once

#include "batch/data_layout.h"
#include "batch/data_lines.h"
#include "batch/data_mesh.h"
#include "batch/data_output.h"
#include "field/field_picture.h"
#include "platform/win32.h"

#include <string>
#include <vector>

enum class DataStyle {
    kSmooth, // the field's colour linear between the levels' colours
    kBands,  // one colour a band between two levels
    kWindow, // the window's renderer on the data's mesh
};

struct DataJob {
    int width;
    int height;
    // The data window shown, x0 < x1 and y0 < y1; otherwise the nodes' box.
    bool hasWorld;
    double worldX0, worldY0, worldX1, worldY1;
    bool mergeDuplicates;
    bool drawMarks;
    int threads; // at least 1
    DataStyle style;
    // The levels given, strictly increasing, at least two; when empty,
    // levelCount (at least 2) levels spread from the smallest value to the
    // largest.
    std::vector<double> levels;
    int levelCount;
    // Colours resampled to the levels (at least two); with kWindow the
    // window's own seven levels and colours hold instead.
    std::vector<FieldColour> colourStops;
    // Triangles with an edge longer than this [data units] stay unpainted.
    double maxEdge;
    DataReading reading;
    // The isolines, the legend and the title; none with kWindow or drawMarks
    // outside a PNG.
    DataDecor decor;
    // kGeoJson writes the contours alone: the options of the picture
    // (width, height, the world, the style, the marks, decor) play no part.
    // kWindow and drawMarks draw with the window's renderer: kPng only.
    DataOutput output;
    std::string outputPath;
};

// The picture of the nodes of text (named inputName in messages, released
// as soon as it is read) as the PNG shows it: a new bitmap of job.width by
// job.height, or null and what went wrong. Without a legend and a title
// the field fills it; with either, the field's rectangle of the layout. Nodes
// merged and lines left out are reported on standard error.
std::string DrawDataJob(std::string& text, const std::string& inputName, const DataJob& job,
                        HBITMAP& bitmap);

// Renders the nodes of text (named inputName in messages, released as soon
// as it is read) into job.outputPath as job.output says. Returns an empty text, or what went
// wrong; nothing is written then. Nodes merged and lines left out are
// reported on standard error.
std::string RenderDataJob(std::string& text, const std::string& inputName, const DataJob& job);

// DrawDataJob and RenderDataJob on a mesh already built (BuildDataMesh),
// named inputName in messages.
std::string DrawDataMesh(const DataMesh& mesh, const std::string& inputName, const DataJob& job,
                         HBITMAP& bitmap);
std::string RenderDataMesh(const DataMesh& mesh, const std::string& inputName, const DataJob& job);
