// The data mode's input: one node a line, x, y and value as real numbers in
// the data's own units, fields separated by blanks, tabs, commas or
// semicolons, an optional header line first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Node k (counted from 0) is (x[k], y[k]) with value[k], read from input line
// line[k] (counted from 1).
struct DataNodes {
    std::vector<double> x;
    std::vector<double> y;
    std::vector<float> value;
    std::vector<std::int32_t> line;
};

// Reads every node of text into nodes (emptied first). A UTF-8 byte-order
// mark at the start, blank lines and lines starting with # are skipped, and
// so is the first other line when its first field is not a number (a header
// of names). Every other line holds exactly three fields, each a real number
// as std::from_chars reads it (an optional leading +), finite and within the
// range of a float; a separator is a run of blanks and tabs, or one comma or
// semicolon with blanks and tabs either side. Returns an empty text, or the
// message for the first bad line, which starts with "line N: " (nodes are
// then incomplete).
std::string ReadDataLines(std::string_view text, DataNodes& nodes);
