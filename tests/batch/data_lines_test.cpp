// The data mode's reader: every separator, a header or none, the number forms
// it takes, and the message of the first bad line for each way a line is refused.
#include "batch/data_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DataLines, ReadsEverySeparatorAndNumberForm) {
    const struct {
        const char* text;
        double x, y;
        float value;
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
        {"+1.5 -2e3 .25\n", 1.5, -2000, 0.25f, 1},
        {"512345.678901 -0.000001 1E-3\n", 512345.678901, -0.000001, 0.001f, 1},
        {"3.4e38 -3.4e38 3.4e38\n", 3.4e38, -3.4e38, 3.4e38f, 1},
        {"1e-50 2 3\n", 1e-50, 2, 3, 1},
    };
    for (const auto& c : cases) {
        DataNodes nodes;
        EXPECT_EQ(ReadDataLines(c.text, nodes), "") << c.text;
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
        {"1 2 3 4\n", "line 1: more than three fields (x, y and value)"},
        {"1,,3\n", "line 1: an empty field"},
        {"1,2,3,\n", "line 1: an empty field"},
        {"1 2 three\n", "line 1: the value \"three\" does not read as a real number"},
        // Only the first line with content can be a header.
        {"x y v\nx y v\n", "line 2: x \"x\" does not read as a real number"},
        {"1 2 3\nx y v\n", "line 2: x \"x\" does not read as a real number"},
        {"1 2y 3\n", "line 1: y \"2y\" does not read as a real number"},
        {"1 2 3\n0x10 2 3\n", "line 2: x \"0x10\" does not read as a real number"},
        {"nan 2 3\n", "line 1: x \"nan\" is not a finite number"},
        {"1 -inf 3\n", "line 1: y \"-inf\" is not a finite number"},
        {"1 2 infinity\n", "line 1: the value \"infinity\" is not a finite number"},
        {"1 2 3.5e38\n", "line 1: the value \"3.5e38\" is out of the range of a float"},
        {"-1e39 2 3\n", "line 1: x \"-1e39\" is out of the range of a float"},
        {"1 1e400 3\n", "line 1: y \"1e400\" is out of the range of a float"},
        {"# c\n\n1 2 3\n1 2 +-3\n", "line 4: the value \"+-3\" does not read as a real number"},
    };
    for (const auto& c : cases) {
        DataNodes nodes;
        EXPECT_EQ(ReadDataLines(c.text, nodes), c.message) << c.text;
    }
}

} // namespace
