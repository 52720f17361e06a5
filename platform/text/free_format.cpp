// Free-format reading of one real number and writing of a text record.
#include "platform/text/free_format.h"

#include <algorithm>
#include <charconv>

namespace {

// Returns i itself when no digit stands there, so the callers tell a missing digit from the
// unchanged index.
std::size_t SkipDigits(std::string_view text, std::size_t i) {
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i;
}

std::size_t SkipSign(std::string_view text, std::size_t i) {
    return i < text.size() && (text[i] == '+' || text[i] == '-') ? i + 1 : i;
}

// [sign] (digits [. [digits]] | . digits) [(E|e) [sign] digits], nothing else.
bool IsFreeFormatNumber(std::string_view item) {
    std::size_t i = SkipSign(item, 0);
    const std::size_t integerEnd = SkipDigits(item, i);
    std::size_t digits = integerEnd - i;
    i = integerEnd;
    if (i < item.size() && item[i] == '.') {
        const std::size_t fractionEnd = SkipDigits(item, i + 1);
        // Digits on both sides of the point count together: ".5" has 0 + 1 and "5." has 1 + 0,
        // while "." has none and is refused below.
        digits += fractionEnd - (i + 1);
        i = fractionEnd;
    }
    if (digits == 0) return false;
    if (i < item.size() && (item[i] == 'E' || item[i] == 'e')) {
        const std::size_t exponentStart = SkipSign(item, i + 1);
        i = SkipDigits(item, exponentStart);
        // An exponent needs a digit of its own: in "1e+" both indices are 3.
        if (i == exponentStart) return false;
    }
    // Anything left over refuses the item: "2.5V" stops at 3 of 4 characters.
    return i == item.size();
}

// The result points into out, so it holds only as long as that buffer does and until the next
// number is written there.
std::string_view FormatNumber(const FreeFormatItem& item, std::span<char> out) {
    const std::to_chars_result written =
        item.kind == FreeFormatKind::kInteger
            ? std::to_chars(out.data(), out.data() + out.size(), item.integer)
            : std::to_chars(out.data(), out.data() + out.size(), item.real);
    return {out.data(), written.ptr};
}

} // namespace

void ReadFreeFormatReal(std::string_view text, float& value, int& status) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        status = -1;
        return;
    }
    // Without a later blank find gives npos, and substr cuts the oversized count at the end of the
    // text.
    std::string_view item = text.substr(first, text.find(' ', first) - first);
    // Checked before from_chars, which would itself accept "inf" and "nan" and would stop quietly
    // at trailing characters. After this check only a range error can remain.
    if (!IsFreeFormatNumber(item)) {
        status = -1;
        return;
    }
    // from_chars takes a minus sign but no plus sign.
    if (item.front() == '+') item.remove_prefix(1);
    float number = 0.0f;
    const std::from_chars_result read =
        std::from_chars(item.data(), item.data() + item.size(), number);
    status = read.ec == std::errc() ? 0 : -2;
    if (status == 0) value = number;
}

void WriteFreeFormatRecord(std::span<char> record, std::initializer_list<FreeFormatItem> items,
                           int& status) {
    std::fill(record.begin(), record.end(), ' ');
    status = 0;
    std::size_t used = 0;
    bool afterNumber = false;
    for (const FreeFormatItem& item : items) {
        const bool isNumber = item.kind != FreeFormatKind::kText;
        char digits[32];
        const std::string_view text = isNumber ? FormatNumber(item, digits) : item.text;
        // An empty text leaves afterNumber as it was, so a text that follows it is still set off
        // from the number before.
        if (text.empty()) continue;
        // "A", 12, "B" gives "A 12 B", but two neighbouring texts join without a blank.
        const bool separate =
            (isNumber || afterNumber) && used > 0 && record[used - 1] != ' ' && text.front() != ' ';
        // The blank counts as one character, and the test comes before anything of the item is
        // written: in a record of 4, "AB" and 12 need 2 + 1 + 2 = 5, so "AB" and two blanks
        // remain.
        if (used + separate + text.size() > record.size()) {
            status = -1;
            return;
        }
        if (separate) record[used++] = ' ';
        std::copy(text.begin(), text.end(), record.begin() + used);
        used += text.size();
        afterNumber = isNumber;
    }
}
