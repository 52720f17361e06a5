// The data mode's contours as GeoJSON (RFC 7946), in the data's own
// coordinates: the bands as MultiPolygons, the isolines as MultiLineStrings.
#pragma once

#include "batch/data_mesh.h"
#include "batch/output_file.h"
#include "field/contours.h"
#include "field/field_picture.h"

#include <string>
#include <vector>

// Writes to output one FeatureCollection: first each band of bands a Feature
// with a MultiPolygon and the properties "lower" and "upper" (null where
// infinite) and "fill" (its colour in the bands style, "#rrggbb"), then each
// level of isolines a Feature with a MultiLineString (empty when the level
// has no line) and the property "level". Grid points of mesh's frame become
// (originX + GridToData(x), originY + GridToData(y)); outer rings keep their
// counter-clockwise turn and holes their clockwise one, and every ring and
// closed isoline repeats its first position at its end, as GeoJSON wants.
// Numbers are the shortest texts that read back as the same double (whole
// property values with ".0", as reals). Returns
// an empty text, or what went wrong.
std::string WriteDataGeoJson(const DataMesh& mesh, const FieldScale& scale,
                             const std::vector<FieldBand>& bands,
                             const std::vector<LevelIsolines>& isolines, const OutputFile& output);
