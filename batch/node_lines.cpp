// Reading the node lines of the batch renderer.
#include "batch/node_lines.h"

#include "platform/text/free_format.h"
#include "state/app_state.h"

#include <charconv>
#include <string_view>

namespace {

constexpr std::string_view kSpace = " \t";

std::string_view NextWord(std::string_view& rest) {
    const std::size_t start = rest.find_first_not_of(kSpace);
    if (start == std::string_view::npos) return rest = {};
    rest.remove_prefix(start);
    const std::size_t end = std::min(rest.find_first_of(kSpace), rest.size());
    const std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end);
    return word;
}

bool ReadPixel(std::string_view word, std::int32_t& pixel) {
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), pixel);
    return error == std::errc() && end == word.data() + word.size();
}

// The checks of one line in the order a user meets them: the click, then the value.
std::string ReadNode(std::string_view line, int width, int height, BatchNode& node) {
    const std::string_view xWord = NextWord(line), yWord = NextWord(line);
    if (!ReadPixel(xWord, node.x) || !ReadPixel(yWord, node.y))
        return "expected \"x y value\" with whole-pixel x and y";
    // Appended, not concatenated: GCC 12 at -O3 warns falsely on a literal
    // put before a std::string.
    if (node.x < 0 || node.x >= width || node.y < 0 || node.y >= height)
        return std::string("(")
            .append(xWord)
            .append(", ")
            .append(yWord)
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
    return std::string("the value \"")
        .append(text)
        .append(status == -2 ? "\" is out of the range of a float"
                             : "\" does not read as a real number");
}

} // namespace

std::string ReadNodeLines(std::istream& in, int clientWidth, int clientHeight,
                          std::vector<BatchNode>& nodes) {
    nodes.clear();
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t first = line.find_first_not_of(kSpace);
        if (first == std::string::npos || line[first] == '#') continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        if (static_cast<int>(nodes.size()) == kMaxNodes)
            return where + "more than " + std::to_string(kMaxNodes) + " nodes";
        BatchNode node{};
        if (std::string error = ReadNode(line, clientWidth, clientHeight, node); !error.empty())
            return where + error;
        nodes.push_back(node);
    }
    return {};
}
