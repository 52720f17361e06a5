// The batch renderer's input: one node a line, "x y value", read and checked
// as the window would take it from clicks and typed values; and the messages
// that quote it or name its lines.
#pragma once

#include <cstddef>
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

// The most input the window's nodes are read from [bytes]: far more than 30
// node lines need, and all that an endless input costs.
inline constexpr std::size_t kMaxNodeInputBytes = std::size_t{1} << 20;

// The lines of a text one by one, each without its line end: LF, CR or
// CRLF. Both input readers count lines so.
struct LineSplitter {
    explicit LineSplitter(std::string_view text) : rest(text) {}

    // Takes the next line off rest; false when rest is empty.
    bool Next(std::string_view& line);

    std::string_view rest;
    // The next LF and CR in rest, or its end; null before the first search.
    // Each is looked for again once passed, so a text costs one pass however
    // its lines end.
    const char* lf = nullptr;
    const char* cr = nullptr;
};

// A UTF-8 byte-order mark at the start is skipped. Blank lines and lines
// starting with # (after blanks) are skipped. x and y are whole client
// pixels, 0 <= x < clientWidth and 0 <= y < clientHeight; the rest of the
// line is the value's text, read by the value dialog's own reader with the
// dialog's refusals. At most 30 nodes, and at most kMaxNodeInputBytes read
// from in: the line that goes on past them is refused. Returns an empty
// text, or the message for the first bad line, which starts with "line N: ".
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
