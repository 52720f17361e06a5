// The legend's numbers: the texts of the levels beside the colour bar and the
// ticks of the frame along x and y, chosen as plotting libraries choose them.
#pragma once

#include <span>
#include <string>
#include <vector>

// The texts of values (finite, strictly increasing): each rounded to N
// significant digits as %.Ng rounds it, with the least N from 1 to 17 that
// tells all of them apart (17 always does, as it reads back every double),
// and written in the fewer characters of plain and exponent notation
// (0.2, 50, 512500, 1e-07), as std::to_chars writes the rounded double.
std::vector<std::string> FormatLevelTexts(std::span<const double> values);

// The ticks of an axis: every multiple of step within [low, high], from the
// lowest up, and their texts.
struct AxisTicks {
    double step; // 1, 2 or 5 times a power of ten
    std::vector<double> values;
    std::vector<std::string> texts;
};

// The most ticks an axis takes.
constexpr int kMaxAxisTicks = 8;

// The ticks of [low, high] (none unless both are finite and low < high)
// with the least step that gives at most kMaxAxisTicks of them: at least 3,
// as the round step below it gives more, and about five to eight as a rule.
// A tick is k times the step, computed as an integer times or over an exact
// power of ten, so that 0.3 is the double nearest 0.3. The texts have as
// many decimals as the step (0.2 gives "0.4", 500 gives "513000"), or,
// where those would not be distinct or take more than 15 digits, they are
// the texts of FormatLevelTexts.
AxisTicks ChooseAxisTicks(double low, double high);
