// Reading the node lines of the batch renderer, and the messages about them.
#include "batch/node_lines.h"

#include "platform/text/free_format.h"
#include "shell/compose.h"
#include "state/app_state.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace {

// Turns text input into checked nodes and builds the messages that refuse it. ReadNodeLines loads
// a bounded amount of input, lets LineSplitter cut it into lines and hands each line that is
// neither blank nor a comment to ReadNode, which takes words off its front. An empty string means
// success all the way up; other text is the error, and ReadNodeLines puts the line number before
// it. That number also stays in the node, so that DescribeTriangulationFailure can later point
// back at the input.
constexpr std::string_view kSpace = " \t";
constexpr std::size_t kQuotedBytes = 40;
// The message in ReadNodeLines spells the bound out as "1 MiB", so changing the constant must stop
// the build until that text is changed too.
static_assert(kMaxNodeInputBytes == 1 << 20);

std::string_view NextWord(std::string_view& rest) {
    const std::size_t start = rest.find_first_not_of(kSpace);
    if (start == std::string_view::npos) return rest = {};
    rest.remove_prefix(start);
    // The last word has no blank after it; min turns npos into the length of what is left.
    const std::size_t end = std::min(rest.find_first_of(kSpace), rest.size());
    const std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end);
    return word;
}

bool ReadPixel(std::string_view word, std::int32_t& pixel) {
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), pixel);
    // from_chars stops at the first character it cannot use, so "12.5" parses as 12 with end at
    // the dot. Requiring end at the word's end refuses it; an empty word fails through error.
    return error == std::errc() && end == word.data() + word.size();
}

// The checks of one line in the order a user meets them: the click, then the value.
std::string ReadNode(std::string_view line, int width, int height, BatchNode& node) {
    // The order matters: each call takes its word off line, so x comes first, then y, and line
    // keeps the value's text.
    const std::string_view xWord = NextWord(line), yWord = NextWord(line);
    if (!ReadPixel(xWord, node.x) || !ReadPixel(yWord, node.y))
        return "expected \"x y value\" with whole-pixel x and y";
    // Appended, not concatenated: GCC 12 at -O3 warns falsely on a literal
    // put before a std::string.
    if (node.x < 0 || node.x >= width || node.y < 0 || node.y >= height)
        return std::string("(")
            .append(std::to_string(node.x))
            .append(", ")
            .append(std::to_string(node.y))
            .append(") is outside the ")
            .append(std::to_string(width))
            .append(" by ")
            .append(std::to_string(height))
            .append(" client area");
    const std::size_t start = line.find_first_not_of(kSpace);
    if (start == std::string_view::npos) return "no value after x and y";
    const std::string_view text = line.substr(start);
    int status = 0;
    ReadFreeFormatReal(text, node.value, status);
    if (status == 0) return {};
    return std::string("the value ")
        .append(QuoteForMessage(text))
        .append(status == -2 ? " is out of the range of a float"
                             : " does not read as a real number");
}

} // namespace

bool LineSplitter::Next(std::string_view& line) {
    if (rest.empty()) return false;
    const char* const begin = rest.data();
    const char* const end = begin + rest.size();
    const auto find = [&](char c) {
        const void* found = std::memchr(begin, c, rest.size());
        return found != nullptr ? static_cast<const char*>(found) : end;
    };
    // Both pointers stay valid between calls because rest only ever shrinks from the front of the
    // same text. A search that finds nothing stores end, which is never before begin, so it isn't
    // repeated.
    if (lf == nullptr || lf < begin) lf = find('\n');
    if (cr == nullptr || cr < begin) cr = find('\r');
    const char* const stop = std::min(lf, cr);
    line = {begin, static_cast<std::size_t>(stop - begin)};
    // In "a\r\nb", cr is at 1 and lf at 2, so both are stepped over and rest becomes "b". Without
    // lf != end, a CR as the last byte with no LF after it would look like a pair and push next
    // past the end.
    const bool crlf = stop == cr && stop + 1 == lf && lf != end;
    const char* const next = stop == end ? end : stop + 1 + crlf;
    rest = {next, static_cast<std::size_t>(end - next)};
    return true;
}

std::string ReadNodeLines(std::istream& in, int clientWidth, int clientHeight,
                          std::vector<BatchNode>& nodes) {
    nodes.clear();
    // One byte past the bound tells whether the input goes on.
    std::string text;
    for (char block[1 << 16]; in && text.size() <= kMaxNodeInputBytes;) {
        in.read(block, static_cast<std::streamsize>(
                           std::min(sizeof block, kMaxNodeInputBytes + 1 - text.size())));
        // The last read usually comes up short and sets the stream's fail state, yet its bytes
        // count; gcount says how many there are.
        text.append(block, static_cast<std::size_t>(in.gcount()));
    }
    const bool goesOn = text.size() > kMaxNodeInputBytes;
    const std::string_view read = std::string_view(text).substr(0, kMaxNodeInputBytes);
    std::string_view rest = read;
    if (rest.starts_with(kByteOrderMark)) rest.remove_prefix(kByteOrderMark.size());
    int number = 0;
    const auto describeBound = [&] {
        return "line " + std::to_string(number) +
               ": the input goes on past 1 MiB, far more than 30 nodes need (--data reads any "
               "number)";
    };
    LineSplitter lines(rest);
    for (std::string_view line; lines.Next(line);) {
        // Skipped lines count too, so the number matches what an editor shows.
        ++number;
        // A line up to the bound's end may go on past it.
        if (goesOn && line.data() + line.size() == read.data() + read.size())
            return describeBound();
        const std::size_t first = line.find_first_not_of(kSpace);
        if (first == std::string_view::npos || line[first] == '#') continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        if (static_cast<int>(nodes.size()) == kMaxNodes)
            return where + "more than " + std::to_string(kMaxNodes) + " nodes";
        BatchNode node{};
        node.line = number;
        if (std::string error = ReadNode(line, clientWidth, clientHeight, node); !error.empty())
            return where + error;
        nodes.push_back(node);
    }
    if (!goesOn) return {};
    // Getting here means the last line within the bound was complete, so the input goes on in the
    // line after it.
    ++number;
    return describeBound();
}

std::string QuoteForMessage(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text.substr(0, kQuotedBytes)) {
        // Where char is signed, a byte such as 0xE9 would be negative and print with more than two
        // hex digits.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted.append(1, '\\').append(1, c);
        } else if (byte < 0x20 || byte > 0x7E) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted.append(text.size() > kQuotedBytes ? "...\"" : "\"");
}

std::string DescribeTriangulationFailure(std::int32_t status, const std::vector<BatchNode>& nodes) {
    const std::string failure = kTriangulationErrorText;
    if (status == -2) return failure + ": all nodes lie on one line";
    // The status names the earlier node; the repeat is the first later node
    // at its position, since the triangulation stops at the first repeat.
    if (status > 0) {
        // status counts nodes from 1: for status 2 the earlier node is nodes[1], and the search
        // starts at nodes[2].
        const BatchNode& first = nodes[status - 1];
        for (std::size_t k = status; k < nodes.size(); ++k)
            if (nodes[k].x == first.x && nodes[k].y == first.y)
                return failure + ": lines " + std::to_string(first.line) + " and " +
                       std::to_string(nodes[k].line) + " are both at (" + std::to_string(first.x) +
                       ", " + std::to_string(first.y) + ")";
    }
    return failure;
}
