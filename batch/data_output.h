// The data mode's pictures through cairo: the isolines and the legend over
// the PNG's pixels, and the SVG and PDF files, whose bands, isolines, colour
// bar, frame and texts are vectors.
#pragma once

#include "batch/data_layout.h"
#include "batch/output_file.h"
#include "field/contours.h"
#include "field/field_picture.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class DataOutput {
    kPng,
    kSvg,
    kPdf,
    kGeoJson,
};

// The output kind that name names: png, svg, pdf or geojson, in any case;
// false for another name.
bool NameDataOutput(std::string_view name, DataOutput& output);

// The output kind that path's extension names (.png, .svg, .pdf or
// .geojson, in any case); false for another or none.
bool ChooseDataOutputByExtension(const std::string& path, DataOutput& output);

// What a picture is drawn from.
struct DataScene {
    FieldMesh mesh;   // the shown triangles
    FieldScale scale; // the smooth and bands styles' levels and colours
    bool bands;       // the bands style
    // The field's pixels on the grid: pixel (i, j) of the field's rectangle
    // is pixel (layout.field.x + i, layout.field.y + j) of the picture.
    FieldFrame frame;
    DataLayout layout;
    DataDecor decor;
};

// The bands style's colour of a band of TraceBands on scale: the outer
// colours beyond the levels, else halfway between its levels' colours,
// rounded as PaintField rounds it.
FieldColour BandColour(const FieldScale& scale, const FieldBand& band);

// Draws over page (layout.width by layout.height, 0xFFRRGGBB, row-major,
// the field's pixels in place) the isolines (with decor.isolines: those of
// isolines, clipped to the field) and the legend and title (as decor asks),
// anti-aliased, on threads (at least 1) that share the isolines' rows: the
// pixels are the same for every count. They stay opaque. Returns an empty
// text, or what went wrong in cairo; page is then undefined.
std::string DrawDataOverlay(const DataScene& scene, const std::vector<LevelIsolines>& isolines,
                            int threads, std::span<std::uint32_t> page);

// Writes the picture to output as SVG or PDF of layout.width by layout.height
// points, a point a pixel: the background (black in the field, white around
// it), the field (the bands style: the polygons of bands as one fill path a
// band, in the winding rule, which their counter-clockwise outers and
// clockwise holes fill; the smooth style: fieldPixels, the painted field,
// embedded as a picture), then what DrawDataOverlay draws, as paths and text.
// Returns an empty text, or what went wrong.
std::string WriteDataVectors(const DataScene& scene, DataOutput kind,
                             std::span<const std::uint32_t> fieldPixels,
                             const std::vector<FieldBand>& bands,
                             const std::vector<LevelIsolines>& isolines, const OutputFile& output);
