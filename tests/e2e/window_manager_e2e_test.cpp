// Under a window manager (openbox runs on this executable's server): the
// value dialog's frame sits with its top-left corner on the new node and is
// 150 by 80 pixels; the value dialog and the message boxes belong to their
// owners' windows and the manager allows neither minimising nor maximising
// them; a close request through the manager ends the program. The executable
// also runs the batch identity check under the manager.
#include "tests/e2e/e2e_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

const XServer& TestXServer();

namespace {

bool Holds(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The window is transient for its owner, and the manager, once it lists
// what it allows (moving, for any window it frames), allows neither
// minimising nor maximising it.
void ExpectOwnedAndNeitherMinimisableNorMaximisable(const std::string& display,
                                                    unsigned long window, unsigned long owner,
                                                    const std::string& name) {
    SCOPED_TRACE(name);
    std::vector<std::string> allowed;
    EXPECT_TRUE(WaitUntil(
        [&] {
            allowed =
                AtomNames(display, WindowProperty(display, window, "_NET_WM_ALLOWED_ACTIONS"));
            return Holds(allowed, "_NET_WM_ACTION_MOVE");
        },
        20000))
        << "the manager lists what it allows";
    for (const char* action : {"_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ",
                               "_NET_WM_ACTION_MAXIMIZE_VERT"})
        EXPECT_FALSE(Holds(allowed, action)) << action;
    EXPECT_EQ(WindowProperty(display, window, "WM_TRANSIENT_FOR"),
              std::vector<unsigned long>{owner});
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
        ExpectOwnedAndNeitherMinimisableNorMaximisable(display, *dialog, main->id,
                                                       kValueDialogTitle);
        Screenshot(display, OutputPath("managed-dialog-" + std::to_string(node.x()) + ".png"));
        ASSERT_TRUE(AnswerValueDialog(display, "1"));
    }
    ASSERT_TRUE(RequestClose(display, main->id));
    EXPECT_EQ(WaitForExit(program.process, 20000), std::optional<int>(0));
}

// Minimising a modal box would take its whole transient group, the program's
// every window, off the screen.
TEST(WindowManagerEndToEnd, TheMessageBoxesBelongToTheirOwnersAndCannotBeMinimisedOrMaximised) {
    const std::string& display = TestXServer().display;
    RunningProgram program{StartProgram(DALVENOR_PROGRAM_PATH, display)};
    ASSERT_GT(program.process.pid, 0);
    const std::optional<MainWindow> main = WaitForMainWindow(display, "managed-boxes-start.png");
    ASSERT_TRUE(main);
    const QPoint node(main->clientLeft + 200, main->clientTop + 150);

    RightClick(display, node.x(), node.y());
    const std::optional<unsigned long> dialog = WaitForWindow(display, kValueDialogTitle, 20000);
    ASSERT_TRUE(dialog);
    const struct {
        std::string title;
        std::function<void()> open;
        unsigned long owner;
    } boxes[] = {
        // Enter on the empty value: the dialog's box.
        {"Error",
         [&] {
             ASSERT_TRUE(WaitForInputFocus(display, *dialog, 20000));
             PressKey(display, "Return");
         },
         *dialog},
        // A second node on the same pixel: the main window's box.
        {"Warning",
         [&] {
             ASSERT_TRUE(AnswerValueDialog(display, "1"));
             RightClick(display, node.x(), node.y());
         },
         main->id},
    };
    for (const auto& box : boxes) {
        box.open();
        const std::optional<unsigned long> shown = WaitForWindow(display, box.title, 20000);
        ASSERT_TRUE(shown) << "no box titled " << box.title;
        ExpectOwnedAndNeitherMinimisableNorMaximisable(display, *shown, box.owner, box.title);
        Screenshot(display, OutputPath("managed-box-" + box.title + ".png"));
        ASSERT_TRUE(WaitForInputFocus(display, *shown, 20000)) << box.title;
        PressKey(display, "Return");
        EXPECT_TRUE(WaitUntil([&] { return !WindowShown(display, box.title); }, 20000))
            << box.title;
    }
    ASSERT_TRUE(RequestClose(display, main->id));
    EXPECT_EQ(WaitForExit(program.process, 20000), std::optional<int>(0));
}

// What a taskbar, a window list or `wmctrl -c` sends, to a program that
// sleeps between events: each must end it.
TEST(WindowManagerEndToEnd, EndsAtEachCloseRequestThroughTheManager) {
    for (int attempt = 1; attempt <= 6; ++attempt) {
        EXPECT_EQ(ExitCodeAfterCloseRequest(DALVENOR_PROGRAM_PATH, TestXServer().display,
                                            RequestCloseThroughManager),
                  std::optional<int>(0))
            << "attempt " << attempt;
    }
}

} // namespace
