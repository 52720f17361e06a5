// Free-format text: reading one real number from a text, and writing a record
// of text and number items into a fixed-length text.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

// Reads the first item of text as a real number. Leading blanks are skipped;
// the number is an optional sign, digits with an optional decimal point (".5"
// and "5." both count, at least one digit), and an optional exponent: E or e,
// an optional sign and digits. It ends at a blank or at the end of the text;
// what follows the blank is not looked at. status: 0 with value set; -1 when
// the text holds only blanks or its first item is no such number (nothing
// else may touch it, so "2.5V", "nan" and "inf" are refused); -2 when the
// number is beyond the range of a float, or so small that it would become 0.
// value is left as it was when status is not 0.
void ReadFreeFormatReal(std::string_view text, float& value, int& status);

enum class FreeFormatKind { kText, kInteger, kReal };

struct FreeFormatItem {
    FreeFormatKind kind;
    std::string_view text;
    std::int32_t integer;
    float real;
};

constexpr FreeFormatItem TextItem(std::string_view text) {
    return {FreeFormatKind::kText, text, 0, 0.0f};
}
constexpr FreeFormatItem IntegerItem(std::int32_t integer) {
    return {FreeFormatKind::kInteger, {}, integer, 0.0f};
}
constexpr FreeFormatItem RealItem(float real) {
    return {FreeFormatKind::kReal, {}, 0, real};
}

// Fills record with blanks, then writes the items from its start. Text items
// stand as given; integers are written plainly, reals in the shortest decimal
// form that reads back as the same float (fixed or with exponent, whichever is
// shorter). A number is set off by one blank from a neighbouring item unless
// the record starts there or a blank already stands there. status: 0; -1 when
// the items do not fit, in which case record holds those that fit entirely and
// blanks after them.
void WriteFreeFormatRecord(std::span<char> record, std::initializer_list<FreeFormatItem> items,
                           int& status);
