// Level texts and axis ticks.
#include "batch/data_axes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace {

std::string Print(const char* format, int digits, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, digits, value);
    return text;
}

bool AllDistinct(const std::vector<std::string>& texts) {
    return std::set<std::string>(texts.begin(), texts.end()).size() == texts.size();
}

// 10^exponent for |exponent| <= 22, where the double is exact.
double PowerOfTen(int exponent) {
    double power = 1;
    for (int k = 0; k < std::abs(exponent); ++k) power *= 10;
    return exponent < 0 ? 1 / power : power;
}

} // namespace

std::vector<std::string> FormatLevelTexts(std::span<const double> values) {
    std::vector<std::string> texts(values.size());
    for (int digits = 1; digits <= 17; ++digits) {
        for (std::size_t k = 0; k < values.size(); ++k) texts[k] = Print("%.*g", digits, values[k]);
        if (AllDistinct(texts)) break;
    }
    // Distinct texts are distinct doubles, whose shortest texts differ too.
    for (std::string& text : texts) {
        char shortest[32];
        const auto [end, error] =
            std::to_chars(shortest, shortest + sizeof shortest, std::strtod(text.c_str(), nullptr));
        text.assign(shortest, end);
    }
    return texts;
}

AxisTicks ChooseAxisTicks(double low, double high) {
    AxisTicks ticks{};
    if (!(std::isfinite(low) && std::isfinite(high) && high - low > 0)) return ticks;
    // The least step is at least a ninth of the range: start at a hundredth
    // of it or below and go up.
    int exponent = static_cast<int>(std::floor(std::log10(high - low))) - 2;
    for (;; ++exponent)
        for (const int mantissa : {1, 2, 5}) {
            // Exact powers of ten keep k * m * 10^e the double nearest it.
            const bool exact = std::abs(exponent) <= 22;
            const auto times = [&](double k) {
                return !exact         ? k * mantissa * std::pow(10.0, exponent)
                       : exponent < 0 ? k * mantissa / PowerOfTen(-exponent)
                                      : k * mantissa * PowerOfTen(exponent);
            };
            const double step = times(1);
            const double first = std::ceil(low / step), last = std::floor(high / step);
            if (!(last - first + 1 <= kMaxAxisTicks)) continue;
            ticks.step = step;
            // Counted, as k + 1 is k beyond 2^53.
            for (int i = 0; i <= static_cast<int>(last - first); ++i) {
                // + 0 turns a -0 (the ceiling of -0.5) into 0.
                const double value = times(first + i) + 0.0;
                // Beyond 2^53 steps from 0 neighbours can round to one double.
                if (ticks.values.empty() || value != ticks.values.back())
                    ticks.values.push_back(value);
            }
            const int decimals = exponent < 0 ? -exponent : 0;
            double largest = 0;
            for (const double v : ticks.values) largest = std::max(largest, std::fabs(v));
            if (decimals <= 15 && largest < 1e15) {
                for (const double v : ticks.values)
                    ticks.texts.push_back(Print("%.*f", decimals, v));
                if (AllDistinct(ticks.texts)) return ticks;
            }
            ticks.texts = FormatLevelTexts(ticks.values);
            return ticks;
        }
}
