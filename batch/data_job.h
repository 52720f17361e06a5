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

#include <cstdio>
#include <string>
#include <string_view>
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
    // DrawDataMesh's bitmap keeps the field's pixels that nothing paints (no
    // shown triangle holds their centre, no mark covers them) at 0x00000000,
    // the others opaque; the PNG shows them black either way.
    bool transparentOutside;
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
    std::string outputPath; // as OutputFile takes it: "-" for standard output
};

// The picture of the nodes of text (named inputName in messages, released
// as soon as it is read) as the PNG shows it: a new bitmap of job.width by
// job.height, or null and what went wrong. Without a legend and a title
// the field fills it; with either, the field's rectangle of the layout. Nodes
// merged, lines left out and a world window that misses all nodes are
// reported on standard error. Memory that runs out is a message: "not enough
// memory for N nodes", N those read.
std::string DrawDataJob(std::string& text, const std::string& inputName, const DataJob& job,
                        HBITMAP& bitmap);

// Renders the nodes read from input block by block (named inputName in
// messages) into job.outputPath as job.output says. Returns an empty text,
// or what went wrong: "cannot read" the input and the system's reason when
// reading fails, else as DrawDataJob; an earlier file at the output stays
// then. Reports on standard error what DrawDataJob reports.
std::string RenderDataJob(std::FILE* input, const std::string& inputName, const DataJob& job);

// The colour stops of a named map: window (the window's seven levels'
// colours), viridis, cividis or gray; empty for another name.
std::vector<FieldColour> NamedDataColours(std::string_view name);

// The default of the thread count: one for each CPU the process may run on
// (its affinity, which taskset or a container's CPU set narrows).
int DefaultThreadCount();

// The levels of the picture: job.levels, or job.levelCount spread over the
// mesh's values (around the one value of a constant field).
std::vector<double> ChooseLevels(const DataJob& job, const DataMesh& mesh);

// The triangles to paint: those with no edge longer than maxEdge [data units].
std::vector<std::array<std::int32_t, 3>> ShownTriangles(const DataMesh& mesh, double maxEdge);

// DrawDataJob and RenderDataJob on a mesh already built (BuildDataMesh),
// named inputName in messages.
std::string DrawDataMesh(const DataMesh& mesh, const std::string& inputName, const DataJob& job,
                         HBITMAP& bitmap);
std::string RenderDataMesh(const DataMesh& mesh, const std::string& inputName, const DataJob& job);
