// The data mode's input: one node a line, x, y and value as real numbers in
// the data's own units, fields separated by blanks, tabs, commas or
// semicolons, an optional header line first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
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

// The input, a block at a time: fills the front of block with the next bytes
// and sets got to their count, 0 at the end (fewer than block holds need not
// mean the end); false when reading failed.
using DataInput = std::function<bool(std::span<char> block, std::size_t& got)>;

// The bytes read at a time [bytes]; the block's whole lines are read on the
// threads while the partial last one waits for the next block.
inline constexpr std::size_t kDataBlockBytes = std::size_t{16} << 20;
// The longest line taken [bytes], ended or not: so a line never needs more.
inline constexpr std::size_t kMaxDataLineBytes = std::size_t{1} << 20;

// Reads every node of input into nodes (emptied first), blockBytes (at least
// 1) at a time; the result is the same for every block size. A UTF-8
// byte-order mark at the start, blank lines and lines starting with # (after
// blanks) are skipped, and so is the first other line when its x field is
// not a number (a header of names); with a column chosen by name that line
// is the header and must name it. A line ends at LF, CR or CRLF. A separator
// is a run of blanks and tabs, or one comma or semicolon with blanks and tabs
// either side; a field may stand in double quotes. A number is what
// std::from_chars reads (an optional leading +), finite and within a
// double's range (tiny ones underflow to their nearest double). A field that
// is empty, NA, N/A, NaN or null is missing. Returns an empty text, "the
// input cannot be read" when input failed, or the message for the first bad
// line, which starts with "line N: " (nodes are then incomplete); UTF-16
// input, numbers with a decimal comma and lines longer than
// kMaxDataLineBytes are named as such. skipped is the number of lines left
// out for a missing field. Throws std::bad_alloc when memory runs out, nodes
// then holding the nodes read before.
std::string ReadDataLines(const DataInput& input, const DataReading& reading, DataNodes& nodes,
                          std::int64_t& skipped, std::size_t blockBytes = kDataBlockBytes);

// ReadDataLines on the bytes of text.
std::string ReadDataLines(std::string_view text, const DataReading& reading, DataNodes& nodes,
                          std::int64_t& skipped, std::size_t blockBytes = kDataBlockBytes);

// A DataInput over text, which must outlive it.
DataInput ReadFromText(std::string_view text);
