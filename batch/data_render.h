// The data mode's view of the data, and its window style: the mesh drawn by
// the window's renderer (and the window's node marks, in every style) in
// horizontal strips on several threads.
#pragma once

#include "batch/data_mesh.h"
#include "platform/win32.h"
#include "render/world_to_device.h"

#include <array>
#include <cstdint>
#include <span>

// Where the picture lies on the data: device x of x (in the box's shifted
// units) is (x - left) * scale, device y is (top - y) * scale; pixel i spans
// [i, i + 1) and its centre is i + 0.5.
struct DataFit {
    double left;
    double top;
    double scale; // [pixels a data unit]
};

// The fit of the box [x0, x1] by [y0, y1] (x0 < x1, y0 < y1) into a picture
// of width by height pixels: centred, with equal scales on both axes and a
// margin of min(width, height) / 40 pixels where the box's longer side meets
// the picture's edge; y grows upward. False when it is not finite.
bool FitDataView(double x0, double y0, double x1, double y1, int width, int height, DataFit& fit);

// The window renderer's view of the fit: its world window in floats.
struct DataView {
    ViewRect viewRect;
    WorldWindow world;
};

// False when the window's bounds are beyond a float's range or their floats
// coincide.
bool MakeWindowView(const DataFit& fit, int width, int height, DataView& view);

struct DataPicture {
    int width;
    int height;
    DataView view;
    bool drawField; // the window's band fill and edges
    bool drawMarks; // node crosses, markers and the mesh outline as the window draws them
    int threads;    // at least 1
};

// Draws into bitmap (width by height) what DrawNewTechIsoclines draws of
// triangles (in their order, corners in the shifted floats of the mesh's
// nodes) with the window's seven levels and colours when drawField, then
// the marks when asked for. With more than one thread the picture is drawn
// in strips of rows, each through a DC of its own whose meta region is the
// strip, from the triangles and nodes whose pixels can reach it: the pixels
// are those of one thread. False when a DC cannot be made.
bool DrawDataPicture(const DataMesh& mesh, std::span<const std::array<std::int32_t, 3>> triangles,
                     const DataPicture& picture, HBITMAP bitmap);
