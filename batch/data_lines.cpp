// Reading the data mode's node lines.
#include "batch/data_lines.h"

#include "batch/node_lines.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr int kFields = 3;
constexpr const char* kFieldNames[kFields] = {"x", "y", "the value"};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool EndsField(char c) {
    return IsBlank(c) || c == ',' || c == ';';
}

// Splits line into at most kFields + 1 fields; an empty text, or why the
// fields are not kFields numbers' worth.
std::string SplitFields(std::string_view line, std::string_view (&fields)[kFields + 1],
                        int& count) {
    count = 0;
    std::size_t i = 0;
    const auto skipBlanks = [&] {
        while (i < line.size() && IsBlank(line[i])) ++i;
    };
    skipBlanks();
    while (true) {
        const std::size_t start = i;
        while (i < line.size() && !EndsField(line[i])) ++i;
        if (i == start) return "an empty field";
        fields[count++] = line.substr(start, i - start);
        if (count > kFields) return "more than three fields (x, y and value)";
        skipBlanks();
        if (i == line.size()) break;
        if (line[i] == ',' || line[i] == ';') {
            ++i;
            skipBlanks();
        }
    }
    if (count < kFields) return "fewer than three fields (x, y and value)";
    return {};
}

enum class RealStatus { kRead, kNotNumber, kNotFinite, kOutOfRange };

RealStatus ReadReal(std::string_view field, double& real) {
    const char* first = field.data();
    const char* end = first + field.size();
    // from_chars takes a '-' but no '+'; one sign only.
    if (end - first > 1 && *first == '+' && first[1] != '-') ++first;
    const auto [stop, error] = std::from_chars(first, end, real);
    if (stop != end || (error != std::errc() && error != std::errc::result_out_of_range))
        return RealStatus::kNotNumber;
    if (error == std::errc::result_out_of_range) return RealStatus::kOutOfRange;
    if (!std::isfinite(real)) return RealStatus::kNotFinite;
    if (std::fabs(real) > std::numeric_limits<float>::max()) return RealStatus::kOutOfRange;
    return RealStatus::kRead;
}

std::string DescribeBadReal(int field, std::string_view text, RealStatus status) {
    std::string message = std::string(kFieldNames[field]).append(" ").append(QuoteForMessage(text));
    switch (status) {
    case RealStatus::kNotNumber:
        return message.append(" does not read as a real number");
    case RealStatus::kNotFinite:
        return message.append(" is not a finite number");
    case RealStatus::kOutOfRange:
    case RealStatus::kRead:
        break;
    }
    return message.append(" is out of the range of a float");
}

// A header is the first line with content whose first field is no number.
bool IsHeader(std::string_view line) {
    std::string_view fields[kFields + 1];
    int count = 0;
    SplitFields(line, fields, count);
    double real = 0;
    return count > 0 && ReadReal(fields[0], real) == RealStatus::kNotNumber;
}

std::string ReadNode(std::string_view line, DataNodes& nodes) {
    std::string_view fields[kFields + 1];
    int count = 0;
    if (std::string error = SplitFields(line, fields, count); !error.empty()) return error;
    double reals[kFields];
    for (int k = 0; k < kFields; ++k)
        if (const RealStatus status = ReadReal(fields[k], reals[k]); status != RealStatus::kRead)
            return DescribeBadReal(k, fields[k], status);
    nodes.x.push_back(reals[0]);
    nodes.y.push_back(reals[1]);
    nodes.value.push_back(static_cast<float>(reals[2]));
    return {};
}

} // namespace

std::string ReadDataLines(std::string_view text, DataNodes& nodes) {
    nodes = {};
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    // One count of the lines saves the vectors' regrowth at millions of nodes.
    const std::size_t lines =
        static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    // Line numbers are counted in 32 bits.
    constexpr std::size_t kMaxLines = std::numeric_limits<std::int32_t>::max();
    if (lines > kMaxLines)
        return "line " + std::to_string(kMaxLines + 1) + ": more lines than the reader counts";
    nodes.x.reserve(lines);
    nodes.y.reserve(lines);
    nodes.value.reserve(lines);
    nodes.line.reserve(lines);
    bool headerPossible = true;
    for (std::int32_t number = 1; !text.empty(); ++number) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.ends_with('\r')) line.remove_suffix(1);
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#') continue;
        if (std::exchange(headerPossible, false) && IsHeader(line)) continue;
        if (std::string error = ReadNode(line, nodes); !error.empty())
            return "line " + std::to_string(number) + ": " + error;
        nodes.line.push_back(number);
    }
    return {};
}
