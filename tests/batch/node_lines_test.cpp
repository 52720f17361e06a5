// The batch renderer's node lines: what is skipped, what is read (up to the
// largest float, within the input's bound), and the message of the first
// bad line for each way a line can be refused.
#include "batch/node_lines.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>

namespace {

std::string Read(const std::string& text, std::vector<BatchNode>& nodes) {
    std::istringstream in(text);
    return ReadNodeLines(in, 400, 381, nodes);
}

TEST(NodeLines, ReadsNodesAndSkipsBlankAndCommentLines) {
    std::vector<BatchNode> nodes;
    EXPECT_EQ(Read("\xEF\xBB\xBF# x y value\n\n  10 20 2.5\r\n\t# indented comment\n0 380 -3 "
                   "volts\n  # note\n399\t0\t"
                   "  1.5e2  \n   \n",
                   nodes),
              "");
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[0].x, 10);
    EXPECT_EQ(nodes[0].y, 20);
    EXPECT_EQ(nodes[0].value, 2.5f);
    EXPECT_EQ(nodes[0].line, 3);
    EXPECT_EQ(nodes[2].line, 7);
    // A byte-order mark is skipped on the first line, also before a node.
    EXPECT_EQ(Read("\xEF\xBB\xBF"
                   "5 6 1\n",
                   nodes),
              "");
    EXPECT_EQ(nodes.size(), 1u);
    // What follows a blank after the number is ignored, as in the dialog.
    EXPECT_EQ(nodes[1].value, -3.0f);
    EXPECT_EQ(nodes[2].x, 399);
    EXPECT_EQ(nodes[2].value, 150.0f);
}

TEST(NodeLines, LinesEndInLfCrOrCrLfAlike) {
    const struct {
        const char* text;
        int lines[3];
    } cases[] = {
        {"1 1 1\n2 2 2\n\n3 3 3", {1, 2, 4}},
        {"1 1 1\r2 2 2\r\r3 3 3\r", {1, 2, 4}},
        {"1 1 1\r\n2 2 2\r\n\r\n3 3 3\r\n", {1, 2, 4}},
        {"# c\r\r\n1 1 1\n\r2 2 2\r\n3 3 3", {3, 5, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<BatchNode> nodes;
        EXPECT_EQ(Read(c.text, nodes), "");
        ASSERT_EQ(nodes.size(), 3u);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(nodes[k].x, k + 1);
            EXPECT_EQ(nodes[k].value, k + 1.0f);
            EXPECT_EQ(nodes[k].line, c.lines[k]);
        }
    }
    std::vector<BatchNode> nodes;
    EXPECT_EQ(Read("1 1 1\r\r2 2 x\r", nodes),
              "line 3: the value \"x\" does not read as a real number");
}

// The largest float's neighbours: the decimal that rounds to it, and the
// first double that rounds beyond it.
TEST(NodeLines, ValuesUpToTheLargestFloatAreTaken) {
    constexpr float kMax = std::numeric_limits<float>::max();
    const struct {
        const char* value;
        float read;
    } cases[] = {
        {"3.4028235e38", kMax}, // as the tooltip writes it
        {"-3.4028235e38", -kMax},
        {"340282346638528859811704183484516925440", kMax}, // exactly
        // The largest double below the midpoint between it and 2^128.
        {"340282356779733623858607532500980858880", kMax},
        {"1.17549435e-38", std::numeric_limits<float>::min()},
    };
    for (const auto& c : cases) {
        std::vector<BatchNode> nodes;
        EXPECT_EQ(Read(std::string("5 5 ") + c.value + "\n", nodes), "") << c.value;
        ASSERT_EQ(nodes.size(), 1u);
        EXPECT_EQ(nodes[0].value, c.read) << c.value;
    }
}

TEST(NodeLines, RefusesTheFirstBadLineWithItsNumber) {
    using namespace std::string_literals;
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"1 1 0\n2 2 abc\n3 3 x\n", "line 2: the value \"abc\" does not read as a real number"},
        {"\n1 1 2.5V\n", "line 2: the value \"2.5V\" does not read as a real number"},
        {"1 1 1e39\n", "line 1: the value \"1e39\" is out of the range of a float"},
        // The midpoint, the next double up, rounds to 2^128.
        {"1 1 340282356779733661637539395458142568448\n",
         "line 1: the value \"340282356779733661637539395458142568448\" is out of the range of a "
         "float"},
        {"1 1 -3.4028236e38\n",
         "line 1: the value \"-3.4028236e38\" is out of the range of a float"},
        {"# only\n5 5\n", "line 2: no value after x and y"},
        {"5 5   \n", "line 1: no value after x and y"},
        {"5.5 5 1\n", "line 1: expected \"x y value\" with whole-pixel x and y"},
        {"5 five 1\n", "line 1: expected \"x y value\" with whole-pixel x and y"},
        {"5\n", "line 1: expected \"x y value\" with whole-pixel x and y"},
        {"400 0 1\n", "line 1: (400, 0) is outside the 400 by 381 client area"},
        {"0 381 1\n", "line 1: (0, 381) is outside the 400 by 381 client area"},
        {"-1 0 1\n", "line 1: (-1, 0) is outside the 400 by 381 client area"},
        {"-000000000000000000000000000000000000000000000000001 0 1\n",
         "line 1: (-1, 0) is outside the 400 by 381 client area"},
        // Quoted texts: at most 40 bytes, then "...", unprintable bytes escaped.
        {"1 1 7\0abc\n"s, "line 1: the value \"7\\x00abc\" does not read as a real number"},
        {"1 1 " + std::string(40, '9') + "x\n",
         "line 1: the value \"" + std::string(40, '9') + "...\" does not read as a real number"},
        {"1 1 " + std::string(39, '9') + "x\n",
         "line 1: the value \"" + std::string(39, '9') + "x\" does not read as a real number"},
        {"1 1 2\"\\\x1B[2J\xC3\xA9\n",
         "line 1: the value \"2\\\"\\\\\\x1B[2J\\xC3\\xA9\" does not read as a real number"},
        {"1 1 1\n\xEF\xBB\xBF"
         "2 2 1\n",
         "line 2: expected \"x y value\" with whole-pixel x and y"}, // a mark past the start
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<BatchNode> nodes;
        EXPECT_EQ(Read(c.text, nodes), c.message);
    }
}

TEST(NodeLines, TriangulationFailuresNameTheirCause) {
    // Nodes as read from lines 2, 4, 5 and 9.
    const std::vector<BatchNode> nodes{
        {10, 10, 0, 2}, {20, 20, 0, 4}, {20, 20, 0, 5}, {10, 10, 0, 9}};
    const struct {
        std::int32_t status;
        const char* message;
    } cases[] = {
        {-2, "Error in triangulation: all nodes lie on one line"},
        {2, "Error in triangulation: lines 4 and 5 are both at (20, 20)"},
        {1, "Error in triangulation: lines 2 and 9 are both at (10, 10)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DescribeTriangulationFailure(c.status, nodes), c.message) << c.status;
}

// Input up to the bound is read; the line that goes on past it is refused,
// unless a line before it is.
TEST(NodeLines, ReadsNoMoreThanItsBound) {
    const std::string nodes = "1 1 1\n2 2 2\n3 3 3\n";
    const std::string comment = "# " + std::string(kMaxNodeInputBytes - nodes.size() - 3, '-');
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {nodes + comment + "\n", ""}, // the bound's last byte a line end
        {nodes + comment + "\r", ""},
        {nodes + comment + "\n\n",
         "line 5: the input goes on past 1 MiB, far more than 30 nodes need (--data reads any "
         "number)"},
        {nodes + comment + "-\n",
         "line 4: the input goes on past 1 MiB, far more than 30 nodes need (--data reads any "
         "number)"},
        {nodes + "4 4 four\n" + comment + "-----\n",
         "line 4: the value \"four\" does not read as a real number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.size());
        std::vector<BatchNode> read;
        EXPECT_EQ(Read(c.text, read), c.message);
    }
}

TEST(NodeLines, TakesThirtyNodesAndRefusesTheThirtyFirst) {
    std::string text;
    for (int k = 0; k < 30; ++k) text += std::to_string(k) + " " + std::to_string(k % 7) + " 1\n";
    std::vector<BatchNode> nodes;
    EXPECT_EQ(Read(text, nodes), "");
    EXPECT_EQ(nodes.size(), 30u);
    EXPECT_EQ(Read(text + "# not a node\n\n5 5 1\n", nodes), "line 33: more than 30 nodes");
}

} // namespace
