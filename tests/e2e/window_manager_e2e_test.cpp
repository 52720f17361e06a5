// The value dialog under a window manager (openbox runs on this executable's
// server): the frame's top-left corner sits on the new node and the frame is
// 150 by 80 pixels, and the manager allows neither minimising nor maximising
// it. The executable also runs the batch identity check under the manager.
#include "tests/e2e/e2e_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

const XServer& TestXServer();

namespace {

bool Holds(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(WindowManagerEndToEnd, TheValueDialogsFrameSitsOnTheNodeAndCannotBeMinimisedOrMaximised) {
    const std::string& display = TestXServer().display;
    RunningProgram program{StartProgram(DALVENOR_PROGRAM_PATH, display)};
    ASSERT_GT(program.process.pid, 0);
    const std::optional<MainWindow> main = WaitForMainWindow(display, "managed-start.png");
    ASSERT_TRUE(main);

    // The first dialog opens before the program has seen a frame of the
    // manager's; the second after.
    const QPoint nodes[] = {{120, 45}, {300, 200}};
    for (const QPoint node : nodes) {
        const QPoint at(main->clientLeft + node.x(), main->clientTop + node.y());
        RightClick(display, at.x(), at.y());
        std::optional<unsigned long> dialog = WaitForWindow(display, kValueDialogTitle, 20000);
        ASSERT_TRUE(dialog) << "no dialog for the node at " << node.x() << ", " << node.y();
        QRect frame;
        const bool placed = WaitUntil(
            [&] {
                const std::vector<unsigned long> extents =
                    WindowProperty(display, *dialog, "_NET_FRAME_EXTENTS");
                const std::optional<WindowGeometry> client = GetWindowGeometry(display, *dialog);
                if (extents.size() != 4 || !client) return false;
                const int left = int(extents[0]), right = int(extents[1]), top = int(extents[2]),
                          bottom = int(extents[3]);
                frame = QRect(client->x - left, client->y - top, client->width + left + right,
                              client->height + top + bottom);
                return frame == QRect(at, QSize(150, 80));
            },
            20000, 100);
        EXPECT_TRUE(placed) << "the frame is " << frame.width() << " by " << frame.height()
                            << " at " << frame.x() << ", " << frame.y() << "; the node is at "
                            << at.x() << ", " << at.y();
        const std::vector<std::string> allowed =
            AtomNames(display, WindowProperty(display, *dialog, "_NET_WM_ALLOWED_ACTIONS"));
        EXPECT_TRUE(Holds(allowed, "_NET_WM_ACTION_MOVE")) << "the manager lists what it allows";
        for (const char* action : {"_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ",
                                   "_NET_WM_ACTION_MAXIMIZE_VERT"})
            EXPECT_FALSE(Holds(allowed, action)) << action;
        Screenshot(display, OutputPath("managed-dialog-" + std::to_string(node.x()) + ".png"));
        ASSERT_TRUE(AnswerValueDialog(display, "1"));
    }
    ASSERT_TRUE(RequestClose(display, main->id));
    EXPECT_EQ(WaitForExit(program.process, 20000), std::optional<int>(0));
}

} // namespace
