// The batch renderer's data mode: a data mesh drawn by the window's renderer
// onto a picture that shows the nodes' box (or a given window) with its
// aspect ratio kept, in horizontal strips on several threads.
#pragma once

#include "batch/data_mesh.h"
#include "platform/win32.h"
#include "render/world_to_device.h"

#include <string>

struct DataView {
    ViewRect viewRect;
    WorldWindow world;
};

// The picture of width by height pixels shows the box [x0, x1] by [y0, y1]
// (x0 < x1, y0 < y1, in the mesh's shifted units) centred, with equal scales
// on both axes and a margin of min(width, height) / 40 pixels where the
// box's longer side meets the picture's edge; y grows upward. False when
// the window's bounds are beyond a float's range or their floats coincide.
bool FitWorldWindow(double x0, double y0, double x1, double y1, int width, int height,
                    DataView& view);

struct DataPicture {
    int width;
    int height;
    DataView view;
    bool drawMarks; // node crosses, markers and the mesh outline as the window draws them
    int threads;    // at least 1
};

// A new black width by height bitmap holding what DrawNewTechIsoclines draws
// of the mesh's triangles (in their order) with the window's seven levels
// and colours, then the marks when asked for. With more than one thread the
// picture is drawn in strips of rows, each through a DC of its own whose
// meta region is the strip, from the triangles and nodes whose pixels can
// reach it: the pixels are those of one thread. Null when the bitmap cannot
// be made.
HBITMAP DrawDataPicture(const DataMesh& mesh, const DataPicture& picture);
