// The batch renderer's input: one node a line, "x y value", read and checked
// as the window would take it from clicks and typed values; and the messages
// that quote it or name its lines.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

struct BatchNode {
    std::int32_t x;
    std::int32_t y;
    float value;
    int line = 0; // the input line it was read from, counted from 1
};

// The UTF-8 byte-order mark, which both input readers skip at the start.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A UTF-8 byte-order mark at the start is skipped. Blank lines and lines
// starting with # are skipped. x and y are whole
// client pixels, 0 <= x < clientWidth and 0 <= y < clientHeight; the rest of
// the line is the value's text, read by the value dialog's own reader with
// the dialog's refusals. At most 30 nodes. Returns an empty text, or the
// message for the first bad line, which starts with "line N: ".
std::string ReadNodeLines(std::istream& in, int clientWidth, int clientHeight,
                          std::vector<BatchNode>& nodes);

// text in double quotes for a message: its first 40 bytes, then "..." when
// there are more; bytes outside printable ASCII as \xNN, a quote or a
// backslash after a backslash.
std::string QuoteForMessage(std::string_view text);

// The message for a triangulation of nodes that ended with status (not 0):
// the window's "Error in triangulation", then the two lines at the same
// position (status j > 0), or that all nodes lie on one line (-2).
std::string DescribeTriangulationFailure(std::int32_t status, const std::vector<BatchNode>& nodes);
