// The data mode's reader: every separator, a header or none, the number forms
// it takes, chosen columns, missing fields, and the message of the first bad
// line for each way a line is refused; on any number of threads.
#include "batch/data_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace {

DataReading Reading(std::array<std::string, 3> columns = {}, bool skipMissing = false,
                    int threads = 1) {
    return {std::move(columns), skipMissing, threads};
}

std::string Read(const std::string& text, DataNodes& nodes,
                 const DataReading& reading = Reading()) {
    std::int64_t skipped = 0;
    return ReadDataLines(text, reading, nodes, skipped);
}

TEST(DataLines, ReadsEverySeparatorAndNumberForm) {
    const struct {
        const char* text;
        double x, y, value;
        int line;
    } cases[] = {
        {"1 2 3\n", 1, 2, 3, 1},
        {"1\t2\t3", 1, 2, 3, 1},
        {"1,2,3\r\n", 1, 2, 3, 1},
        {"1;2;3\n", 1, 2, 3, 1},
        {"  1 ,\t2 ;  3  \n", 1, 2, 3, 1},
        {"x,y,value\n1,2,3\n", 1, 2, 3, 2},
        {"easting;northing;depth in m\n1;2;3\n", 1, 2, 3, 2},
        {"\xEF\xBB\xBF# survey\n\n  \nx y z\n1 2 3\n", 1, 2, 3, 5},
        {"  # indented\n\t# after a tab\n1 2 3\n", 1, 2, 3, 3},
        {"+1.5 -2e3 .25\n", 1.5, -2000, 0.25, 1},
        {"512345.678901 -0.000001 1E-3\n", 512345.678901, -0.000001, 0.001, 1},
        // Values keep their double: seconds since 1970 a few seconds apart.
        {"1 2 1700000010.125\n", 1, 2, 1700000010.125, 1},
        {"3.4e38 -1.7e308 1e300\n", 3.4e38, -1.7e308, 1e300, 1},
        {"1e-400 2 3\n", 0, 2, 3, 1},
        {"\"165.67\",\"-2\",\"3\"\n", 165.67, -2, 3, 1},
        {"\"x\";\"y\";\"v\"\n\"1\" ; 2 ; \"3\"\n", 1, 2, 3, 2},
    };
    for (const auto& c : cases) {
        DataNodes nodes;
        EXPECT_EQ(Read(c.text, nodes), "") << c.text;
        ASSERT_EQ(nodes.x.size(), 1u) << c.text;
        EXPECT_EQ(nodes.x[0], c.x) << c.text;
        EXPECT_EQ(nodes.y[0], c.y) << c.text;
        EXPECT_EQ(nodes.value[0], c.value) << c.text;
        EXPECT_EQ(nodes.line[0], c.line) << c.text;
    }
}

TEST(DataLines, RefusesTheFirstBadLineWithItsNumberAndReason) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"1 2 3\n4 5\n", "line 2: fewer than three fields (x, y and value)"},
        {"1 2 3 4\n", "line 1: more than three fields (x, y and value); --columns chooses three"},
        {"1,2,3,\n", "line 1: more than three fields (x, y and value); --columns chooses three"},
        {"1 2 three\n", "line 1: the value \"three\" does not read as a real number"},
        // Only the first line with content can be a header.
        {"x y v\nx y v\n", "line 2: x \"x\" does not read as a real number"},
        {"1 2 3\nx y v\n", "line 2: x \"x\" does not read as a real number"},
        {"1 2y 3\n", "line 1: y \"2y\" does not read as a real number"},
        {"1 2 3\n0x10 2 3\n", "line 2: x \"0x10\" does not read as a real number"},
        {"1 -inf 3\n", "line 1: y \"-inf\" is not a finite number"},
        {"1 2 infinity\n", "line 1: the value \"infinity\" is not a finite number"},
        {"1 2 1e309\n", "line 1: the value \"1e309\" is out of the range of a double"},
        {"-1.8e308 2 3\n", "line 1: x \"-1.8e308\" is out of the range of a double"},
        {"# c\n\n1 2 3\n1 2 +-3\n", "line 4: the value \"+-3\" does not read as a real number"},
        {"1,,3\n", "line 1: y is missing (an empty field); --skip-missing leaves out such lines"},
        {"1 2 3\n4 5 NA\n",
         "line 2: the value is missing (\"NA\"); --skip-missing leaves out such lines"},
        {"nan 2 3\n", "line 1: x is missing (\"nan\"); --skip-missing leaves out such lines"},
        {"1 \"2 3\n", "line 1: a quote that is not closed"},
        {"1 \"2\"x 3\n", "line 1: text after a closing quote"},
        {"x;y;v\n1,5;2,25;3\n",
         "line 2: a number with a decimal comma (\"1,5\"); write it with a decimal point "
         "(\"1.5\")"},
        {"1;\"2,5\";3\n",
         "line 1: a number with a decimal comma (\"1,5\"); write it with a decimal point "
         "(\"1.5\")"},
        {"\xFF\xFEx\0,\0y\0",
         "line 1: the input is UTF-16 text; save it as UTF-8 (or ASCII) to read it"},
    };
    for (const auto& c : cases) {
        DataNodes nodes;
        EXPECT_EQ(Read(c.text, nodes), c.message) << c.text;
    }
    DataNodes nodes;
    EXPECT_EQ(Read(std::string("1\0 2 3\n", 7), nodes),
              "line 1: a NUL byte; UTF-16 text must be saved as UTF-8 (or ASCII) to read it");
}

TEST(DataLines, ColumnsAreChosenByNameOrNumber) {
    const std::string catalogue = "lat,long,depth,mag,stations\n"
                                  "-20.42,181.62,562,4.8,41\n"
                                  "-20.62,\"181.03\",650,4.2,15\n";
    const struct {
        std::array<std::string, 3> columns;
        double x, y, value;
        const char* message;
    } cases[] = {
        {{"long", "lat", "mag"}, 181.62, -20.42, 4.8, ""},
        {{"LONG", "Lat", "depth"}, 181.62, -20.42, 562, ""},
        {{"2", "1", "5"}, 181.62, -20.42, 41, ""},
        {{"long", "1", "stations"}, 181.62, -20.42, 41, ""},
        {{"long", "lat", "magnitude"},
         0,
         0,
         0,
         "line 1: no field named \"magnitude\" in the header (\"lat\", \"long\", \"depth\", "
         "\"mag\", \"stations\")"},
        {{"2", "1", "6"}, 0, 0, 0, "line 2: fewer than 6 fields (the value is field 6)"},
    };
    for (const auto& c : cases) {
        DataNodes nodes;
        ASSERT_EQ(Read(catalogue, nodes, Reading(c.columns)), c.message) << c.columns[2];
        if (*c.message != 0) continue;
        ASSERT_EQ(nodes.x.size(), 2u);
        EXPECT_EQ(nodes.x[0], c.x);
        EXPECT_EQ(nodes.y[0], c.y);
        EXPECT_EQ(nodes.value[0], c.value);
        EXPECT_EQ(nodes.line[1], 3);
    }
}

TEST(DataLines, MissingFieldsAreSkippedAndCountedWhenAsked) {
    const std::string text = "x,y,v\n1,2,3\n4,5,\n6,,7\n8,9,N/A\n10,11,null\n12,13,14\n";
    DataNodes nodes;
    std::int64_t skipped = 0;
    ASSERT_EQ(ReadDataLines(text, Reading({}, true), nodes, skipped), "");
    EXPECT_EQ(skipped, 4);
    ASSERT_EQ(nodes.x.size(), 2u);
    EXPECT_EQ(nodes.value[1], 14);
    EXPECT_EQ(nodes.line[1], 7);
    // A bad number is still refused.
    EXPECT_EQ(ReadDataLines("1 2 3\n4 x NA\n", Reading({}, true), nodes, skipped),
              "line 2: y \"x\" does not read as a real number");
}

// Line k of the table below is line 3 + k + 2 * ceil(k / 1000) of its text.
std::string ManyLines(int badCount, int badNumber) {
    std::string text = "# many lines\nx y v\n";
    for (int k = 0; k < 200000; ++k) {
        text += k == badCount    ? std::string("1 2")
                : k == badNumber ? std::string("1 two 3")
                                 : std::to_string(k * 0.5) + " " + std::to_string(k % 977) + " " +
                                       std::to_string(k);
        text += k % 1000 == 0 ? "\n# note\n\n" : "\n";
    }
    return text;
}

TEST(DataLines, ChunksOnManyThreadsReadTheSameNodesAndFirstError) {
    const std::string text = ManyLines(-1, -1);
    DataNodes one, many;
    ASSERT_EQ(Read(text, one), "");
    ASSERT_EQ(Read(text, many, Reading({}, false, 7)), "");
    ASSERT_EQ(one.x.size(), 200000u);
    EXPECT_EQ(one.x, many.x);
    EXPECT_EQ(one.y, many.y);
    EXPECT_EQ(one.value, many.value);
    EXPECT_EQ(one.line, many.line);
    EXPECT_EQ(many.line.back(), 3 + 199999 + 2 * 200);

    // Bad lines in two chunks: the earlier one is named.
    const std::string bad = ManyLines(60000, 150000);
    EXPECT_EQ(Read(bad, one), "line 60123: fewer than three fields (x, y and value)");
    EXPECT_EQ(Read(bad, many, Reading({}, false, 7)),
              "line 60123: fewer than three fields (x, y and value)");
    EXPECT_EQ(Read(ManyLines(-1, 150000), many, Reading({}, false, 7)),
              "line 150303: y \"two\" does not read as a real number");
}

} // namespace
