// The batch renderer's input: one node a line, "x y value", read and checked
// as the window would take it from clicks and typed values.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

struct BatchNode {
    std::int32_t x;
    std::int32_t y;
    float value;
};

// Blank lines and lines starting with # are skipped. x and y are whole
// client pixels, 0 <= x < clientWidth and 0 <= y < clientHeight; the rest of
// the line is the value's text, read by the value dialog's own reader with
// the dialog's refusals. At most 30 nodes. Returns an empty text, or the
// message for the first bad line, which starts with "line N: ".
std::string ReadNodeLines(std::istream& in, int clientWidth, int clientHeight,
                          std::vector<BatchNode>& nodes);
