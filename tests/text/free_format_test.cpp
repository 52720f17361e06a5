// Free-format reading of a real number and writing of a record.
#include "platform/text/free_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

using namespace std::literals;

namespace {

// Checks the reader and the writer of free-format text against tables of cases, and joins them in
// a round trip that reads back what was written. The reader reports 0 for a number, -1 for text
// that is not one and -2 for one outside float's range. On a refusal the value must stay as it
// was, which this marker makes visible. The writer fills the whole record, with blanks after the
// last item.
constexpr float kUntouched = -777.0f;

struct ReadCase {
    const char* text;
    int status;
    float value;
};

// The text as the value dialog hands it over: 100 characters, blank-padded.
std::string Padded(const char* text) {
    std::string padded(text);
    padded.resize(100, ' ');
    return padded;
}

std::string Written(std::span<char> record) {
    return {record.data(), record.size()};
}

} // namespace

TEST(ReadFreeFormatReal, ReadsTheFirstItemAsANumberOrRefusesIt) {
    // A blank ends the item, so "2.5 volts" reads as 2.5 while "2.5volts" is refused. The range is
    // judged after rounding: 3.4028235e38 rounds to the largest float, 3.4028236e38 lies beyond
    // it. 1e-40 is still a denormal float, but 1e-50 would round to zero and gives -2.
    const ReadCase cases[] = {
        {"2.5 volts", 0, 2.5f},
        {"  -3", 0, -3.0f},
        {"1.5e2", 0, 150.0f},
        {"0", 0, 0.0f},
        {"+7", 0, 7.0f},
        {".5", 0, 0.5f},
        {"5.", 0, 5.0f},
        {"-.25E+1", 0, -2.5f},
        {"1E-2", 0, 0.01f},
        {"12 abc", 0, 12.0f},
        {"3.4028235e38", 0, std::numeric_limits<float>::max()},
        {"1e-40", 0, 1e-40f},
        {"", -1, kUntouched},
        {"abc", -1, kUntouched},
        {"nan", -1, kUntouched},
        {"inf", -1, kUntouched},
        {"-inf", -1, kUntouched},
        {".", -1, kUntouched},
        {"-", -1, kUntouched},
        {"e5", -1, kUntouched},
        {"1e", -1, kUntouched},
        {"1e+", -1, kUntouched},
        {"2.5volts", -1, kUntouched},
        {"1,5", -1, kUntouched},
        {"1.2.3", -1, kUntouched},
        {"0x10", -1, kUntouched},
        {"--1", -1, kUntouched},
        {"1e39", -2, kUntouched},
        {"-1e39", -2, kUntouched},
        {"3.4028236e38", -2, kUntouched},
        {"1e-50", -2, kUntouched},
    };
    for (const ReadCase& c : cases) {
        // Read bare and padded, since an item may end at the end of the text as well as at a
        // blank.
        for (const std::string& text : {std::string(c.text), Padded(c.text)}) {
            float value = kUntouched;
            // 99 is none of the expected results, so a status left unset fails the test.
            int status = 99;
            ReadFreeFormatReal(text, value, status);
            EXPECT_EQ(status, c.status) << "'" << c.text << "'";
            EXPECT_EQ(value, c.value) << "'" << c.text << "'";
        }
    }
}

TEST(ReadFreeFormatReal, BlanksOnlyAreRefused) {
    float value = kUntouched;
    int status = 0;
    ReadFreeFormatReal(Padded(""), value, status);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(value, kUntouched);
}

TEST(ReadFreeFormatReal, ANumberFillingTheWholeTextEndsAtItsEnd) {
    // 100 characters with no blank behind the number: the length alone stops the reader, and 99
    // leading zeros do not make the number too long.
    const std::string text = std::string(99, '0') + "7";
    float value = 0.0f;
    int status = 99;
    ReadFreeFormatReal(text, value, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(value, 7.0f);
}

TEST(ReadFreeFormatReal, RoundsToTheNearestFloat) {
    float value = 0.0f;
    int status = 99;
    ReadFreeFormatReal("0.1", value, status);
    EXPECT_EQ(value, 0.1f);
    // 2^24 + 1 lies halfway between the floats 16777216 and 16777218; the tie goes to the even
    // one.
    ReadFreeFormatReal("16777217", value, status);
    EXPECT_EQ(value, 16777216.0f);
    ReadFreeFormatReal("-0", value, status);
    EXPECT_EQ(status, 0);
    // -0 compares equal to 0, so the sign has to be tested by itself.
    EXPECT_TRUE(std::signbit(value));
}

TEST(WriteFreeFormatRecord, WritesTheTipTextOfAPoint) {
    char record[100];
    int status = 99;
    WriteFreeFormatRecord(record,
                          {TextItem("Point #"), IntegerItem(3), TextItem("\r"),
                           TextItem(" Parameter value ="), RealItem(2.5f), TextItem("\0"sv)},
                          status);
    EXPECT_EQ(status, 0);
    // The number 3 gets a blank on both sides, but the two texts after it join without one. The s
    // suffix keeps the NUL, at which a plain C string would end.
    const std::string expected = "Point # 3 \r Parameter value = 2.5 \0"s;
    EXPECT_EQ(Written(record), expected + std::string(100 - expected.size(), ' '));
}

TEST(WriteFreeFormatRecord, WritesNumbersInTheirShortestExactForm) {
    struct Case {
        float real;
        const char* text;
    };
    // The digits are the fewest that still read back as the same float: 0.1 rather than
    // 0.100000001. The longest case takes 16 of the 20 characters with its "= " in front.
    const Case cases[] = {
        {0.0f, "0"},
        {-3.0f, "-3"},
        {150.0f, "150"},
        {0.1f, "0.1"},
        {1e20f, "1e+20"},
        {1e-5f, "1e-05"},
        {123456792.0f, "123456792"},
        {-1.17549435e-38f, "-1.1754944e-38"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
    };
    for (const Case& c : cases) {
        char record[20];
        int status = 99;
        WriteFreeFormatRecord(record, {TextItem("="), RealItem(c.real)}, status);
        EXPECT_EQ(status, 0);
        std::string expected = "= "s + c.text;
        expected.resize(sizeof record, ' ');
        EXPECT_EQ(Written(record), expected);
        // What the tip shows reads back as the stored value.
        float back = 0.0f;
        // Skips "= "; the blanks behind the number end the item.
        ReadFreeFormatReal(Written(record).substr(2), back, status);
        EXPECT_EQ(back, c.real) << c.text;
    }
}

TEST(WriteFreeFormatRecord, SetsNumbersOffByOneBlank) {
    char record[40];
    int status = 99;
    // The blanks in " a " serve as the separators of 7 and 0.5, so none is doubled. The empty text
    // does not use up the blank due after 0.5, and "b" and "c" join. The smallest int is written
    // as a difference because 2147483648 does not fit an int.
    WriteFreeFormatRecord(record,
                          {IntegerItem(-2147483647 - 1), IntegerItem(7), TextItem(" a "),
                           RealItem(0.5f), TextItem(""), TextItem("b"), TextItem("c")},
                          status);
    EXPECT_EQ(status, 0);
    const std::string expected = "-2147483648 7 a 0.5 bc";
    EXPECT_EQ(Written(record), expected + std::string(40 - expected.size(), ' '));
}

TEST(WriteFreeFormatRecord, NeverWritesPastTheRecord) {
    char guarded[12];
    std::memset(guarded, '#', sizeof guarded);
    int status = 99;
    // The record is the first 10 characters and the last two stand guard. "Point #", a blank and
    // 300 would need 11.
    WriteFreeFormatRecord(std::span<char>(guarded, 10), {TextItem("Point #"), IntegerItem(300)},
                          status);
    EXPECT_EQ(status, -1);
    // Only whole items stand; the number that would not fit is left out, blanks after.
    EXPECT_EQ(std::string(guarded, 12), "Point #   ##");

    // One digit fewer fills the 10 characters exactly, which is still a success.
    WriteFreeFormatRecord(std::span<char>(guarded, 10), {TextItem("Point #"), IntegerItem(30)},
                          status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(std::string(guarded, 12), "Point # 30##");
}
