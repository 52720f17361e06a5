// Where the parts of a data mode picture lie: the title above, the field, the
// frame's tick labels left of and below it, the colour bar and its level
// texts right of it; and the field's fit in the rectangle that is left.
#pragma once

#include "batch/data_axes.h"
#include "batch/data_render.h"
#include "field/field_picture.h"

#include <span>
#include <string>
#include <vector>

// What a picture shows beside and over its field.
struct DataDecor {
    bool isolines; // every level's isolines over the field
    FieldColour isolineColour;
    bool legend;       // the colour bar with the level texts and the frame with ticks
    std::string title; // above the field; empty for none
};

// A rectangle of pixels: columns x .. x + width - 1, rows y .. y + height - 1.
struct PixelBox {
    int x;
    int y;
    int width;
    int height;
};

// The font of every text, found through fontconfig.
constexpr char kLegendFont[] = "DejaVu Sans";

struct DataLayout {
    int width; // the picture's [pixels]
    int height;
    // The field's rectangle: the whole picture without a legend or a title.
    PixelBox field;
    // The fit of the data into the field's rectangle: device x of shifted x
    // is field.x + (x - fit.left) * fit.scale, device y is
    // field.y + (fit.top - y) * fit.scale.
    DataFit fit;
    bool fitted; // false when FitDataView found no finite fit; the rest is then undefined
    // The data's own coordinates are the shifted ones plus this.
    double originX;
    double originY;
    // With a legend or a title:
    double fontSize;      // [pixels]
    double tickLength;    // [pixels]
    double gap;           // between a tick and its text [pixels]
    PixelBox bar;         // the colour bar, lowest level at its bottom
    double titleSize;     // [pixels]
    double titleBaseline; // [pixels from the top]
    // The ticks of the frame's sides in the data's units, each within its
    // side; with a legend.
    AxisTicks xTicks;
    AxisTicks yTicks;
    std::vector<std::string> levelTexts; // FormatLevelTexts of the levels
    std::vector<int> labelledLevels;     // the levels whose texts fit beside the bar
};

// Lays out a picture of width by height for the box [x0, x1] by [y0, y1]
// (shifted units, x0 < x1, y0 < y1, origin added for the data's own) and
// levels (strictly increasing, at least two). Without a legend or a title
// the field is the whole picture and the fit is FitDataView's of it, with no
// font looked up; otherwise the parts take what their texts need at a font
// size of a fiftieth of the picture's smaller side (9 to 24 pixels) and the
// field takes the rest. Returns an empty text (with fitted false when the
// fit is not finite), or what went wrong: the font missing, or no room left
// for the field.
std::string LayOutDataPicture(int width, int height, double x0, double y0, double x1, double y1,
                              double originX, double originY, const DataDecor& decor,
                              std::span<const double> levels, DataLayout& layout);

// Empty when fontconfig finds kLegendFont itself (not a substitute), or why not.
std::string FindLegendFont();
