// The data mode's input: one node a line, x, y and value as real numbers in
// the data's own units, fields separated by blanks, tabs, commas or
// semicolons, an optional header line first.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Node k (counted from 0) is (x[k], y[k]) with value[k], read from input line
// line[k] (counted from 1).
struct DataNodes {
    std::vector<double> x;
    std::vector<double> y;
    std::vector<double> value;
    std::vector<std::int32_t> line;
};

struct DataReading {
    // The fields of x, y and the value, each a header name or a field number
    // counted from 1; all empty: a line holds exactly these three fields.
    std::array<std::string, 3> columns;
    // Lines whose x, y or value is missing are left out instead of refused.
    bool skipMissing;
    int threads; // at least 1; the result is the same for every count
};

// Reads every node of text into nodes (emptied first). A UTF-8 byte-order
// mark at the start, blank lines and lines starting with # (after blanks)
// are skipped, and so is the first other line when its x field is not a
// number (a header of names); with a column chosen by name that line is the
// header and must name it. A separator is a run of blanks and tabs, or one
// comma or semicolon with blanks and tabs either side; a field may stand in
// double quotes. A number is what std::from_chars reads (an optional leading
// +), finite and within a double's range (tiny ones underflow to their
// nearest double). A field that is empty, NA, N/A, NaN or null is missing.
// Returns an empty text, or the message for the first bad line, which
// starts with "line N: " (nodes are then incomplete); UTF-16 input and
// numbers with a decimal comma are named as such. skipped is the number of
// lines left out for a missing field.
std::string ReadDataLines(std::string_view text, const DataReading& reading, DataNodes& nodes,
                          std::int64_t& skipped);
