// The batch renderer against the real window under Xvfb: the same nodes are
// placed by right clicks and typed values, the command is clicked, and the
// client area above the status bar must equal dalvenor-render's PNG of the
// same nodes at the window's real client size, pixel for pixel.
#include "tests/e2e/e2e_harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

const XServer& TestXServer();

namespace {

// What dalvenor-render assumes when no --size is given.
constexpr int kBatchDefaultWidth = 400;
constexpr int kBatchDefaultHeight = 381;

struct Node {
    int x, y;
    const char* value; // as typed
};

// The nine nodes of the example picture, values typed in several forms.
const Node kNodes[] = {
    {40, 40, "10"},  {200, 25, "4.0"},    {360, 60, "-2"}, {120, 150, "7 volts"}, {280, 140, "0"},
    {60, 280, "-5"}, {200, 230, "0.3e1"}, {350, 290, "8"}, {190, 310, "-1."},
};

// Pixels compared as colours: the two images' unused alpha bytes may differ.
// Returns the number of differing pixels and names the first few in text.
int CompareColours(const QImage& shown, const QImage& rendered, std::string& text) {
    if (shown.size() != rendered.size()) {
        text = "the sizes differ";
        return -1;
    }
    std::ostringstream first;
    int count = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb a = shown.pixel(x, y) & 0xFFFFFF, b = rendered.pixel(x, y) & 0xFFFFFF;
            if (a != b && ++count <= 8)
                first << " (" << x << ", " << y << "): window " << std::hex << a << ", batch " << b
                      << std::dec << ";";
        }
    }
    text = std::to_string(count) + " pixels differ:" + first.str();
    return count;
}

TEST(BatchIdentityEndToEnd, TheWindowShowsWhatTheBatchRendererWrites) {
    const std::string& display = TestXServer().display;
    RunningProgram program{StartProgram(DALVENOR_PROGRAM_PATH, display)};
    ASSERT_GT(program.process.pid, 0);
    const std::optional<MainWindow> main = WaitForMainWindow(display, "identity-start.png");
    ASSERT_TRUE(main);
    const WindowGeometry& g = main->geometry;
    const QImage& start = main->firstPaint;
    const int left = main->clientLeft, top = main->clientTop;
    const int clientWidth = g.x + g.width - left, clientHeight = g.y + g.height - top;
    EXPECT_EQ(clientWidth, kBatchDefaultWidth) << "the batch renderer's default client size";
    EXPECT_EQ(clientHeight, kBatchDefaultHeight) << "the batch renderer's default client size";
    // The status bar is the strip below the last black row.
    int statusTop = g.y + g.height;
    while (statusTop > top && (start.pixel(left + 200, statusTop - 1) & 0xFFFFFF) != 0) --statusTop;
    const int visibleHeight = statusTop - top;
    ASSERT_GT(visibleHeight, clientHeight / 2);

    std::ofstream nodes(OutputPath("identity-nodes.txt"));
    for (const Node& node : kNodes) {
        nodes << node.x << " " << node.y << " " << node.value << "\n";
        RightClick(display, left + node.x, top + node.y);
        ASSERT_TRUE(WaitForWindow(display, kValueDialogTitle, 20000)) << "no dialog at " << node.x;
        ASSERT_TRUE(AnswerValueDialog(display, node.value))
            << "the value " << node.value << " was not accepted";
    }
    nodes.close();
    ClickMenuCommand(display, g, top);
    // Away from every node, so that no balloon covers the picture.
    MoveMouse(display, g.x + g.width + 200, g.y + g.height + 200);

    const std::string png = OutputPath("identity-batch.png");
    std::filesystem::remove(png);
    RunTool({DALVENOR_RENDER_PATH, "--size",
             std::to_string(clientWidth) + "x" + std::to_string(clientHeight), "-o", png,
             OutputPath("identity-nodes.txt")},
            display);
    const QImage rendered =
        QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(rendered.size(), QSize(clientWidth, clientHeight));
    const QImage expected = rendered.copy(0, 0, clientWidth, visibleHeight);

    // The picture is there once the paint after the command has come.
    std::string differences = "no screenshot";
    const bool same = WaitUntil(
        [&] {
            const QImage shot = Screenshot(display, OutputPath("identity-window.png"));
            return !shot.isNull() &&
                   CompareColours(shot.copy(left, top, clientWidth, visibleHeight), expected,
                                  differences) == 0;
        },
        20000, 200);
    EXPECT_TRUE(same) << differences;

    ASSERT_TRUE(RequestClose(display, main->id));
    EXPECT_EQ(WaitForExit(program.process, 20000), std::optional<int>(0));
}

} // namespace
