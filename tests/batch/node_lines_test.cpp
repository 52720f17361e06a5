// The batch renderer's node lines: what is skipped, what is read, and the
// message of the first bad line for each way a line can be refused.
#include "batch/node_lines.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

std::string Read(const std::string& text, std::vector<BatchNode>& nodes) {
    std::istringstream in(text);
    return ReadNodeLines(in, 400, 381, nodes);
}

TEST(NodeLines, ReadsNodesAndSkipsBlankAndCommentLines) {
    std::vector<BatchNode> nodes;
    EXPECT_EQ(Read("# x y value\n\n  10 20 2.5\r\n\t# indented comment\n0 380 -3 volts\n399\t0\t"
                   "  1.5e2  \n   \n",
                   nodes),
              "");
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[0].x, 10);
    EXPECT_EQ(nodes[0].y, 20);
    EXPECT_EQ(nodes[0].value, 2.5f);
    // What follows a blank after the number is ignored, as in the dialog.
    EXPECT_EQ(nodes[1].value, -3.0f);
    EXPECT_EQ(nodes[2].x, 399);
    EXPECT_EQ(nodes[2].value, 150.0f);
}

TEST(NodeLines, RefusesTheFirstBadLineWithItsNumber) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"1 1 0\n2 2 abc\n3 3 x\n", "line 2: the value \"abc\" does not read as a real number"},
        {"\n1 1 2.5V\n", "line 2: the value \"2.5V\" does not read as a real number"},
        {"1 1 1e39\n", "line 1: the value \"1e39\" is out of the range of a float"},
        {"# only\n5 5\n", "line 2: no value after x and y"},
        {"5 5   \n", "line 1: no value after x and y"},
        {"5.5 5 1\n", "line 1: expected \"x y value\" with whole-pixel x and y"},
        {"5 five 1\n", "line 1: expected \"x y value\" with whole-pixel x and y"},
        {"5\n", "line 1: expected \"x y value\" with whole-pixel x and y"},
        {"400 0 1\n", "line 1: (400, 0) is outside the 400 by 381 client area"},
        {"0 381 1\n", "line 1: (0, 381) is outside the 400 by 381 client area"},
        {"-1 0 1\n", "line 1: (-1, 0) is outside the 400 by 381 client area"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<BatchNode> nodes;
        EXPECT_EQ(Read(c.text, nodes), c.message);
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
