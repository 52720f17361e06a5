// The real program under a Qt scale factor: a right click on any physical
// pixel of a logical pixel places the node on that logical pixel, which the
// value dialog's place (its top-left corner on the node) shows.
#include "tests/e2e/e2e_harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

const XServer& TestXServer();

namespace {

struct Click {
    int x, y;       // the logical screen pixel clicked
    bool lastPixel; // on the last physical pixel inside it, else the first
};

TEST(ScaledScreenEndToEnd, AClickBelongsToTheLogicalPixelThatHoldsIt) {
    const std::string& display = TestXServer().display;
    // Even logical positions start on whole physical pixels at 1.5 too,
    // and span two of them there.
    const Click clicks[] = {{100, 150, false}, {120, 170, true}, {160, 210, true}};
    for (const double scale : {2.0, 1.5}) {
        SCOPED_TRACE("scale factor " + std::to_string(scale));
        RunningProgram program{
            StartProgramLogged(DALVENOR_PROGRAM_PATH,
                               {{"DISPLAY", display}, {"QT_SCALE_FACTOR", std::to_string(scale)}},
                               OutputPath("scaled-errors.txt"))};
        ASSERT_GT(program.process.pid, 0);
        const std::optional<MainWindow> main = WaitForMainWindow(display, "scaled-start.png");
        ASSERT_TRUE(main);
        for (const Click& c : clicks) {
            const auto physical = [&](int logical) {
                const int first = static_cast<int>(std::ceil(logical * scale));
                return c.lastPixel ? static_cast<int>(std::ceil((logical + 1) * scale)) - 1 : first;
            };
            ASSERT_GT(physical(c.y), main->clientTop) << "inside the client area";
            RightClick(display, physical(c.x), physical(c.y));
            std::optional<unsigned long> dialog = WaitForWindow(display, kValueDialogTitle, 20000);
            ASSERT_TRUE(dialog) << "no dialog for the click at " << c.x << ", " << c.y;
            std::optional<WindowGeometry> d = GetWindowGeometry(display, *dialog);
            ASSERT_TRUE(d);
            EXPECT_EQ(d->x, static_cast<int>(c.x * scale)) << "the node's logical x is " << c.x;
            EXPECT_EQ(d->y, static_cast<int>(c.y * scale)) << "the node's logical y is " << c.y;
            ASSERT_TRUE(AnswerValueDialog(display, "1"));
        }
        ASSERT_TRUE(RequestClose(display, main->id));
        EXPECT_EQ(WaitForExit(program.process, 20000), std::optional<int>(0));
    }
}

} // namespace
