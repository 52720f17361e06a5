// The data mode's reader: every separator, a header or none, the number forms
// it takes, chosen columns, missing fields, and the message of the first bad
// line for each way a line is refused; the same in blocks of any size on any
// number of threads.
#include "batch/data_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

namespace {

// By default no column is chosen, a missing field is an error and one thread reads; a test passes
// only the settings it is about.
DataReading Reading(std::array<std::string, 3> columns = {}, bool skipMissing = false,
                    int threads = 1) {
    // The braces fill DataReading by position, so the order here must follow its members: columns,
    // skipMissing, threads.
    return {std::move(columns), skipMissing, threads};
}

// Returns the message of ReadDataLines, empty when the text was read. The count of skipped lines
// is dropped and the block size stays at its default; tests that need either call ReadDataLines
// themselves.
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
        {"1 2 3\n  # note\n\t# after a tab\n", 1, 2, 3, 1},
        // Lines end in LF, CR or CRLF alike.
        {"x y v\r1 2 3\r", 1, 2, 3, 2},
        {"# c\r\r\n\n\r1 2 3", 1, 2, 3, 5},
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
        // An assertion, since the checks below index element 0, which a reading without nodes
        // would not have.
        ASSERT_EQ(nodes.x.size(), 1u) << c.text;
        // The comparison is exact, so the reader must round to the same double as the compiler
        // does for the literal. A detour through float would show: near 1.7e9 floats lie 128
        // apart, and 1700000010.125 would be lost.
        EXPECT_EQ(nodes.x[0], c.x) << c.text;
        EXPECT_EQ(nodes.y[0], c.y) << c.text;
        EXPECT_EQ(nodes.value[0], c.value) << c.text;
        EXPECT_EQ(nodes.line[0], c.line) << c.text;
    }
}

TEST(DataLines, RefusesTheFirstBadLineWithItsNumberAndReason) {
    using namespace std::string_literals;
    // One byte over the bound and nothing but spaces: the length alone is refused, even where the
    // line would otherwise count as blank or, after a #, as a comment.
    const std::string longLine(kMaxDataLineBytes + 1, ' ');
    const struct {
        // A std::string and not a const char*, because the UTF-16 case holds NUL bytes; its s
        // suffix keeps all 8 bytes, where a plain pointer would end at the first NUL.
        std::string text;
        std::string message;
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
        {"\xFF\xFEx\0,\0y\0"s,
         "line 1: the input is UTF-16 text; save it as UTF-8 (or ASCII) to read it"},
        {"1 2 3\r4 5\r", "line 2: fewer than three fields (x, y and value)"},
        {"1 2 3\r\r\n\n4 5\r\n", "line 4: fewer than three fields (x, y and value)"},
        {"1 2 3\n" + longLine, "line 2: longer than 1 MiB, more than any node's line needs"},
        {"# " + longLine + "\n1 2 3\n",
         "line 1: longer than 1 MiB, more than any node's line needs"},
        {"1 2 3\n#" + longLine + "\n4 5\n",
         "line 2: longer than 1 MiB, more than any node's line needs"},
        {"1 2 3\n4 5\n" + longLine, "line 2: fewer than three fields (x, y and value)"},
    };
    for (const auto& c : cases) {
        DataNodes nodes;
        // Cut to 40 characters, as some of these texts are longer than a mebibyte and would flood
        // the report of a failure.
        EXPECT_EQ(Read(c.text, nodes), c.message) << c.text.substr(0, 40);
    }
    DataNodes nodes;
    // The length 7 is given so that the NUL and what follows it reach the reader; built from the
    // pointer alone the text would be just "1". Without a byte order mark the message names the
    // NUL byte instead of calling the input UTF-16.
    EXPECT_EQ(Read(std::string("1\0 2 3\n", 7), nodes),
              "line 1: a NUL byte; UTF-16 text must be saved as UTF-8 (or ASCII) to read it");
}

TEST(DataLines, ColumnsAreChosenByNameOrNumber) {
    const std::string catalogue = "lat,long,depth,mag,stations\n"
                                  "-20.42,181.62,562,4.8,41\n"
                                  "-20.62,\"181.03\",650,4.2,15\n";
    const struct {
        std::array<std::string, 3> columns;
        // What the first row of the catalogue gives. The refused cases put zeros here, which are
        // not compared.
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
        // The third column differs in every case and so tells which one failed.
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

// Line k of the table below is line LineOf(k) of its text; lines end in
// LF, CRLF and CR by turns.
int LineOf(int k) {
    return 3 + k + 2 * ((k + 999) / 1000);
}

// Row badCount has two fields and row badNumber a word for y; -1 matches no row and so leaves that
// fault out. Good rows have k as their value, so a row lost, doubled or out of order shows when
// nodes are compared.
std::string ManyLines(int badCount, int badNumber, int count = 200000) {
    const char* const ends[] = {"\n", "\r\n", "\r"};
    std::string text = "# many lines\r\nx y v\r";
    for (int k = 0; k < count; ++k) {
        text += k == badCount    ? std::string("1 2")
                : k == badNumber ? std::string("1 two 3")
                                 : std::to_string(k * 0.5) + " " + std::to_string(k % 977) + " " +
                                       std::to_string(k);
        // The leading LF ends the row itself, so the line end added next closes an empty line
        // after the note. LineOf counts on both lines; change them together.
        text += k % 1000 == 0 ? "\n# note\r\n" : "";
        text += ends[k % 3];
    }
    return text;
}

// Any block size and thread count read what one thread reads from the whole
// text: blocks of one byte part every CRLF, and the header, from its lines.
TEST(DataLines, BlocksAndChunksOfAnySizeReadTheSameNodesAndFirstError) {
    const struct {
        int threads;
        std::size_t blockBytes;
        int count; // of lines: blocks of a byte are slow
    } cases[] = {
        {7, kDataBlockBytes, 200000},
        {7, (1 << 20) + 3, 100000},
        {3, 4093, 100000},
        {2, 7, 20000},
        {1, 1, 20000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.threads) + " threads, blocks of " +
                     std::to_string(c.blockBytes));
        // Reads with the threads and block size of the case, while Read above gives the reference:
        // one thread and the default block size.
        const auto read = [&](const std::string& text, DataNodes& nodes) {
            std::int64_t skipped = 0;
            return ReadDataLines(text, Reading({}, false, c.threads), nodes, skipped, c.blockBytes);
        };
        const std::string text = ManyLines(-1, -1, c.count);
        DataNodes one, many;
        ASSERT_EQ(Read(text, one), "");
        ASSERT_EQ(read(text, many), "");
        ASSERT_EQ(one.x.size(), std::size_t(c.count));
        EXPECT_EQ(one.x, many.x);
        EXPECT_EQ(one.y, many.y);
        EXPECT_EQ(one.value, many.value);
        EXPECT_EQ(one.line, many.line);
        // Checked against LineOf as well, since two readings that miscount alike would still agree
        // with each other.
        EXPECT_EQ(many.line.back(), LineOf(c.count - 1));

        // Bad lines in two chunks: the earlier one is named.
        const int bad = c.count * 3 / 10;
        const std::string badText = ManyLines(bad, c.count * 3 / 4, c.count);
        const std::string message =
            "line " + std::to_string(LineOf(bad)) + ": fewer than three fields (x, y and value)";
        EXPECT_EQ(Read(badText, one), message);
        EXPECT_EQ(read(badText, many), message);
        // The later fault on its own is found and named, which shows that the text above really
        // held two.
        const int later = c.count * 3 / 4;
        EXPECT_EQ(read(ManyLines(-1, later, c.count), many),
                  "line " + std::to_string(LineOf(later)) +
                      ": y \"two\" does not read as a real number");
    }
}

// A line up to the bound is read however the blocks part it, its line end
// too; a longer one is refused, also when no block holds all of it.
TEST(DataLines, TheLongestLineIsTheSameInAnyBlocks) {
    std::string longest = "1 2 3";
    // Padded with spaces to exactly the bound, which does not count the line end: the CR or CRLF
    // put after it below must not make it too long.
    longest.resize(kMaxDataLineBytes, ' ');
    for (const std::size_t blockBytes : {kDataBlockBytes, std::size_t{4096}, std::size_t{1}}) {
        SCOPED_TRACE(blockBytes);
        // Gives the node count or the message as one string, so that a single comparison covers
        // both outcomes.
        const auto read = [&](const std::string& text) {
            DataNodes nodes;
            std::int64_t skipped = 0;
            std::string error = ReadDataLines(text, Reading(), nodes, skipped, blockBytes);
            return error.empty() ? std::to_string(nodes.x.size()) + " nodes" : error;
        };
        EXPECT_EQ(read("4 5 6\r" + longest + "\r\n7 8 9\n"), "3 nodes");
        // Here the CR is the last byte of the input, so the line has to end without a following
        // byte to show whether an LF belongs to it.
        EXPECT_EQ(read("4 5 6\n" + longest + "\r"), "2 nodes");
        // One more space takes the line over the bound.
        EXPECT_EQ(read("4 5 6\n" + longest + " \r\n7 8 9\n"),
                  "line 2: longer than 1 MiB, more than any node's line needs");
    }
}

TEST(DataLines, InputThatFailsIsNamedAsSuch) {
    int calls = 0;
    // A DataInput fills the block, sets got to the bytes written and returns false on failure.
    // This one hands over its 12 bytes on the first call and fails on the second, with got set
    // again, so the result must be taken from the return value and not from got.
    const DataInput failing = [&](std::span<char> block, std::size_t& got) {
        // Two good lines, then a failure.
        const std::string_view lines = "1 2 3\n4 5 6\n";
        // Bounded by the block, so that the copy cannot run past its end whatever block size is
        // asked for.
        got = std::min(block.size(), lines.size());
        std::copy_n(lines.data(), got, block.data());
        return ++calls == 1;
    };
    DataNodes nodes;
    std::int64_t skipped = 0;
    // Blocks of 64 bytes hold both lines at once, so the failure comes after good data and must
    // still be reported. The message has no line number, as no line is at fault.
    EXPECT_EQ(ReadDataLines(failing, Reading(), nodes, skipped, 64), "the input cannot be read");
}

} // namespace
