// Levels and colour maps of the data mode's picture.
#pragma once

#include "field/field_picture.h"

#include <span>
#include <string_view>
#include <vector>

// count levels (at least 2) spread evenly from low to high (low < high):
// level k (from 0) is low + k * (high - low) / (count - 1), the last one high.
std::vector<double> SpreadLevels(double low, double high, int count);

// count colours (at least 2) sampled evenly along stops (at least 2),
// linear between neighbouring stops channel by channel and rounded to
// nearest (a half up): the first and the last colour are the first and the
// last stop, and stops of count colours come back as they are.
std::vector<FieldColour> ResampleColours(std::span<const FieldColour> stops, int count);

// The stops of a published colour map by name: "viridis", "cividis" (both
// as matplotlib tabulates them, 256 entries) or "gray" (black to white);
// empty for another name.
std::span<const FieldColour> NamedColourMap(std::string_view name);
