// The real program under Xvfb: the window's title, place and size, the black
// client area, the status text, the grayed command, and the exit code 0 when
// the window is closed, at each close request; without a display, one line
// and the exit code 1.
#include "tests/e2e/e2e_harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

const XServer& TestXServer();

namespace {

const char* const kStatusText = "Use right mouse button to insert the point";
constexpr int kSizeGripWidth = 20;

TEST(MainWindowEndToEnd, ShowsTheWindowAndEndsWithZeroWhenClosed) {
    const std::string& display = TestXServer().display;
    RunningProgram program{StartProgram(DALVENOR_PROGRAM_PATH, display)};
    ASSERT_GT(program.process.pid, 0);
    std::optional<unsigned long> window = WaitForWindow(display, kMainWindowTitle, 20000);
    ASSERT_TRUE(window) << "no window titled " << kMainWindowTitle;
    EXPECT_EQ(WindowName(display, *window), kMainWindowTitle);
    std::optional<WindowGeometry> g = GetWindowGeometry(display, *window);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->x, 0);
    EXPECT_EQ(g->y, 0);
    EXPECT_EQ(g->width, 400);
    EXPECT_EQ(g->height, 400);

    // The first paint has come once the client's top row is black.
    QImage start;
    std::optional<std::pair<int, int>> origin;
    ASSERT_TRUE(WaitUntil(
        [&] {
            start = Screenshot(display, OutputPath("main-window-start.png"));
            origin = start.isNull() ? std::nullopt : FindClientOrigin(start, *g);
            return origin.has_value();
        },
        20000, 100));
    int clientTop = origin->second;
    int x = g->x + 200;
    int statusTop = g->y + g->height - 1;
    while (statusTop > clientTop && !IsBlack(start.pixel(x, statusTop - 1))) --statusTop;
    EXPECT_GT(clientTop, g->y + 10) << "a menu bar above the client area";
    EXPECT_LT(clientTop, g->y + 60);
    EXPECT_GT(statusTop, g->y + 330) << "a status bar along the bottom";

    int notBlack = 0;
    for (int y = clientTop; y < statusTop; ++y) {
        for (int px = g->x; px < g->x + g->width; ++px) notBlack += !IsBlack(start.pixel(px, y));
    }
    EXPECT_EQ(notBlack, 0) << "the client area above the status bar is black";

    QRect bar(g->x, statusTop, g->width - kSizeGripWidth, g->y + g->height - statusTop);
    QImage shownInk = InkMask(start, bar);
    QRgb face = start.pixel(g->x + g->width - kSizeGripWidth - 2, statusTop + 2);
    QImage expectedInk = RenderedInk(kStatusText, face);
    QImage otherInk = RenderedInk("Use left mouse button to insert the point", face);
    EXPECT_LE(Differences(shownInk, expectedInk), expectedInk.width() * expectedInk.height() / 50)
        << "status bar ink " << shownInk.width() << "x" << shownInk.height() << ", expected "
        << expectedInk.width() << "x" << expectedInk.height();
    EXPECT_GT(Differences(shownInk, otherInk), otherInk.width() * otherInk.height() / 50)
        << "the comparison must tell texts apart";

    // The grayed command: a click must neither draw nor open anything, so
    // the close request that follows it is obeyed. A drawing would follow the
    // click within milliseconds; the screen is watched for two seconds.
    ClickMenuCommand(display, *g, clientTop);
    MoveMouse(display, g->x + 300, clientTop + 100);
    const QImage startPicture = start.copy(g->x, clientTop, g->width, statusTop - clientTop);
    QImage afterClick;
    EXPECT_FALSE(WaitUntil(
        [&] {
            afterClick = Screenshot(display, OutputPath("main-window-after-command-click.png"));
            return afterClick.copy(g->x, clientTop, g->width, statusTop - clientTop) !=
                   startPicture;
        },
        2000, 100))
        << "the picture changed after a click on the grayed command";
    ASSERT_TRUE(RequestClose(display, *window));
    EXPECT_EQ(WaitForExit(program.process, 20000), std::optional<int>(0));
}

// The program sleeps between events: a close request that comes alone must
// wake it and end it, every time.
TEST(MainWindowEndToEnd, EndsAtEachCloseRequestThatComesAlone) {
    for (int attempt = 1; attempt <= 6; ++attempt) {
        EXPECT_EQ(
            ExitCodeAfterCloseRequest(DALVENOR_PROGRAM_PATH, TestXServer().display, RequestClose),
            std::optional<int>(0))
            << "attempt " << attempt;
    }
}

// A display number that no X server holds: each server keeps a lock file
// and a socket under /tmp while it runs.
std::string AbsentDisplay() {
    for (int n = 900;; ++n) {
        const std::string number = std::to_string(n);
        if (!std::filesystem::exists("/tmp/.X" + number + "-lock") &&
            !std::filesystem::exists("/tmp/.X11-unix/X" + number))
            return ":" + number;
    }
}

TEST(MainWindowEndToEnd, WithoutADisplaySaysSoInOneLineAndEndsWithOne) {
    const std::string absent = AbsentDisplay();
    const std::string unset = "dalvenor: cannot open a display: DISPLAY is not set; the program "
                              "needs an X or Wayland session\n";
    const struct {
        std::optional<std::string> display;
        std::string message;
    } cases[] = {
        {std::nullopt, unset},
        {"", unset},
        {absent, "dalvenor: cannot open the display \"" + absent +
                     "\" that DISPLAY names; the program needs an X or Wayland session\n"},
    };
    for (const auto& c : cases) {
        const std::string log = OutputPath("no-display.txt");
        // Qt left to choose its platform, as in a user's shell.
        RunningProgram program{StartProgramLogged(DALVENOR_PROGRAM_PATH,
                                                  {{"DISPLAY", c.display},
                                                   {"WAYLAND_DISPLAY", std::nullopt},
                                                   {"QT_QPA_PLATFORM", std::nullopt}},
                                                  log)};
        ASSERT_GT(program.process.pid, 0);
        EXPECT_EQ(WaitForExit(program.process, 20000), std::optional<int>(1))
            << "DISPLAY " << c.display.value_or("unset");
        std::ostringstream shown;
        shown << std::ifstream(log).rdbuf();
        EXPECT_EQ(shown.str(), c.message);
    }
}

} // namespace
