// Node insertion and the compose command in the real program on Qt's
// offscreen platform: right clicks through Qt input, values typed into the
// real dialog, the command chosen on the real menu bar.
#include "platform/gdi/object_counts.h"
#include "platform/user/window_registry.h"
#include "state/app_state.h"
#include "tests/shell/program_runner.h"
#include "tests/support/modal_answer.h"
#include "tests/support/pump.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Climbs from the client widget to its top-level window and takes the first entry of the menu bar
// there, so the compose command has to stay at position 0 for these tests to find it.
QAction* ComposeAction(HWND w) {
    return FindClientWidget(w)->window()->findChild<QMenuBar*>()->actions()[0];
}

// Right-clicks at a client point and types value into the dialog that opens;
// returns the dialog's outer top-left corner in screen coordinates.
QPoint PlaceNode(HWND w, int x, int y, const QString& value) {
    // Stays at (-1, -1) if no dialog opens, so a caller that compares the position sees the
    // failure too.
    QPoint dialogAt(-1, -1);
    const int before = appState.nodeCount;
    // Set up before the click, so that the answer is waiting when the dialog opens. The callback
    // reads the position first, because Return closes the dialog.
    ScopedModalAnswer answer([&](QWidget* modal) {
        dialogAt = modal->frameGeometry().topLeft();
        auto* edit = modal->findChild<QLineEdit*>();
        QTest::keyClicks(edit, value);
        QTest::keyClick(edit, Qt::Key_Return);
    });
    QTest::mouseClick(FindClientWidget(w), Qt::RightButton, {}, QPoint(x, y));
    // Both halves are needed: the count shows that the value was taken, the missing modal widget
    // that the dialog is gone before the next click. EXPECT is used because ASSERT cannot stand in
    // a function that returns a value.
    EXPECT_TRUE(PumpUntil([&] {
        return appState.nodeCount == before + 1 && QApplication::activeModalWidget() == nullptr;
    }));
    EXPECT_EQ(answer.Seen().size(), 1u);
    for (const SeenModal& seen : answer.Seen()) EXPECT_EQ(seen.title, "Define value...");
    return dialogAt;
}

// Chooses the command on the menu bar and waits for the repaint it asks for;
// returns the message boxes it showed.
std::vector<SeenModal> Compose(HWND w) {
    ScopedModalAnswer answer;
    ComposeAction(w)->trigger();
    // The flag clears once the window has repainted. When the composition is refused and nothing
    // is left to repaint, the same condition just waits for the message box to go.
    EXPECT_TRUE(PumpUntil([&] {
        return !FindWindowRecord(w)->invalid && QApplication::activeModalWidget() == nullptr;
    }));
    return answer.Seen();
}

// The texts show how a value is read: leading blanks and a trailing word are ignored and an
// exponent counts, so "2.5 volts" gives 2.5, "  -3" gives -3 and "1.5e2" gives 150.
TEST(NodeInsertion, RightClicksPlaceNodesWithTheirDialogsValuesAndTools) {
    RunProgram([](HWND w) {
        const float values[] = {2.5f, -3.0f, 150.0f};
        const QString texts[] = {"2.5 volts", "  -3", "1.5e2"};
        const QPoint points[] = {{120, 45}, {300, 60}, {200, 250}};
        for (int i = 0; i < 3; ++i) {
            // Checked ahead of each placement, so with 0, 1 and 2 nodes in turn; the check after
            // the loop sees 3.
            EXPECT_EQ(ComposeAction(w)->isEnabled(), false) << "grayed before node " << i + 1;
            const QPoint dialogAt = PlaceNode(w, points[i].x(), points[i].y(), texts[i]);
            // The dialog's outer corner lies on the clicked point, which is a client position and
            // has to be mapped to the screen before the two can be compared.
            EXPECT_EQ(dialogAt, FindClientWidget(w)->mapToGlobal(points[i]));
            // The node arrays count from 1: the first click, i = 0, fills element 1.
            EXPECT_EQ(appState.nodeX[i + 1], points[i].x());
            EXPECT_EQ(appState.nodeY[i + 1], points[i].y());
            EXPECT_EQ(appState.nodeValue[i + 1], values[i]);
        }
        EXPECT_TRUE(ComposeAction(w)->isEnabled()) << "enabled from the third node on";
        EXPECT_EQ(SendMessageA(appState.tooltipWindow, TTM_GETTOOLCOUNT, 0, 0), 3);
        EXPECT_EQ(appState.toolInfo.uId, 13u);
        // The third node's tool reaches 5 units either way from (200, 250): 200 - 5 = 195 on the
        // left, 250 + 5 = 255 at the bottom.
        const RECT expected{195, 245, 205, 255};
        EXPECT_EQ(std::memcmp(&appState.lastToolRect, &expected, sizeof expected), 0);
        EXPECT_EQ(std::string(appState.tipText.Data()).substr(0, 7), "Point #");
    });
}

TEST(NodeInsertion, TheThirtyFirstClickIsAnsweredByTheWarningOnly) {
    RunProgram([](HWND w) {
        // No two positions are equal, because x grows by 10 each time up to 300, while y stays
        // between 10 and 299. A repeated pixel would bring the other warning and no new node.
        for (int i = 1; i <= kMaxNodes; ++i)
            PlaceNode(w, 10 * i, 10 + (i * i) % 300, QString::number(i));
        ASSERT_EQ(appState.nodeCount, kMaxNodes);
        ScopedModalAnswer answer;
        // (390, 300) lies to the right of all the nodes, so the limit is the reason for the
        // warning and not an occupied pixel.
        QTest::mouseClick(FindClientWidget(w), Qt::RightButton, {}, QPoint(390, 300));
        // The order of the two waits matters: before the box opens there is no modal widget
        // either, so the second condition alone could hold too early.
        ASSERT_TRUE(PumpUntil([&] { return !answer.Seen().empty(); }));
        ASSERT_TRUE(PumpUntil([] { return QApplication::activeModalWidget() == nullptr; }));
        ASSERT_EQ(answer.Seen().size(), 1u);
        EXPECT_EQ(answer.Seen()[0].title, "Warning");
        EXPECT_EQ(answer.Seen()[0].text,
                  "Maximal number of points for this demo (30) was achieved... ");
        EXPECT_EQ(appState.nodeCount, kMaxNodes);
        EXPECT_EQ(SendMessageA(appState.tooltipWindow, TTM_GETTOOLCOUNT, 0, 0), kMaxNodes);
    });
}

TEST(NodeInsertion, AClickOnANodesPixelIsAnsweredByTheWarningOnly) {
    RunProgram([](HWND w) {
        PlaceNode(w, 100, 100, "1");
        PlaceNode(w, 200, 100, "2");
        {
            // The inner block ends this answerer's life before PlaceNode sets up its own for the
            // next node.
            ScopedModalAnswer answer;
            QTest::mouseClick(FindClientWidget(w), Qt::RightButton, {}, QPoint(200, 100));
            ASSERT_TRUE(PumpUntil([&] { return !answer.Seen().empty(); }));
            ASSERT_TRUE(PumpUntil([] { return QApplication::activeModalWidget() == nullptr; }));
            ASSERT_EQ(answer.Seen().size(), 1u) << "no value dialog";
            EXPECT_EQ(answer.Seen()[0].title, "Warning");
            EXPECT_EQ(answer.Seen()[0].text, "Point # 2 is already at this position... ");
            EXPECT_EQ(answer.Seen()[0].buttons, QMessageBox::Ok);
            EXPECT_EQ(answer.Seen()[0].icon, QMessageBox::NoIcon);
        }
        EXPECT_EQ(appState.nodeCount, 2);
        EXPECT_EQ(SendMessageA(appState.tooltipWindow, TTM_GETTOOLCOUNT, 0, 0), 2);
        EXPECT_FALSE(ComposeAction(w)->isEnabled()) << "still two nodes";

        // The next pixel is another position; the three nodes compose.
        PlaceNode(w, 200, 101, "3");
        EXPECT_TRUE(Compose(w).empty());
        // (100, 100), (200, 100) and (200, 101) form a sliver 100 long and 1 high, which is still
        // a triangle and not a line.
        EXPECT_EQ(appState.triangleCount, 1);
    });
}

TEST(Compose, SpreadsSevenLevelsFromTheSmallestToTheLargestValue) {
    // Level k is the minimum plus k - 1 sixths of the range: from -1.5 to 1.5 the step is 0.5, so
    // level 4 is 0. Equal values give a step of 0 and seven equal levels. The steps 1, 0.5 and 0
    // are exact in binary, which is why the floats can be compared for equality.
    const struct {
        const char* values[3];
        float levels[7];
    } cases[] = {
        {{"0", "3", "6"}, {0, 1, 2, 3, 4, 5, 6}},
        {{"-1.5", "0", "1.5"}, {-1.5f, -1, -0.5f, 0, 0.5f, 1, 1.5f}},
        {{"2.5", "2.5", "2.5"}, {2.5f, 2.5f, 2.5f, 2.5f, 2.5f, 2.5f, 2.5f}},
        {{"3", "6", "0"}, {0, 1, 2, 3, 4, 5, 6}}, // extremes found after node 1
        {{"6", "0", "3"}, {0, 1, 2, 3, 4, 5, 6}}, // and at node 1
    };
    for (const auto& c : cases) {
        // Each case has a program run to itself, since nodes left from the case before would
        // change the extremes and the count of one triangle.
        RunProgram([&](HWND w) {
            PlaceNode(w, 50, 50, c.values[0]);
            PlaceNode(w, 300, 80, c.values[1]);
            PlaceNode(w, 150, 280, c.values[2]);
            EXPECT_TRUE(Compose(w).empty());
            EXPECT_EQ(appState.triangleCount, 1);
            for (int k = 1; k <= 7; ++k) EXPECT_EQ(appState.isoLevels[k], c.levels[k - 1]) << k;
            EXPECT_EQ(appState.valueMin, c.levels[0]);
            EXPECT_EQ(appState.valueMax, c.levels[6]);
        });
    }
}

TEST(Compose, DrawsTheSamePictureTwiceAndLeavesNoObjectBehind) {
    RunProgram([](HWND w) {
        const int xs[] = {40, 200, 360, 120, 280, 60, 200, 350, 190};
        const int ys[] = {40, 25, 60, 150, 140, 280, 230, 290, 310};
        const char* values[] = {"10", "4", "-2", "7", "0", "-5", "3", "8", "-1"};
        for (int i = 0; i < 9; ++i) PlaceNode(w, xs[i], ys[i], values[i]);
        // Counted after the nodes are placed, so that a difference can only come from composing.
        const GdiObjectCounts before = CountLiveGdiObjects();
        ASSERT_TRUE(Compose(w).empty());
        EXPECT_EQ(CountLiveGdiObjects(), before);
        const std::vector<std::uint32_t> first = BackBufferPixels();
        // These are copies, not references, so they keep the first result while the second
        // composition works on the state.
        const auto triangles = appState.meshTriangles;
        const auto levels = appState.isoLevels;
        const int count = appState.triangleCount;
        // A triangulation of n nodes with h of them on the hull has 2n - 2 - h triangles, here 10;
        // nodes 4, 5 and 7 are the inner ones.
        EXPECT_EQ(count, 2 * 9 - 2 - 6) << "six nodes on the hull";
        std::size_t black = 0;
        // The mask drops the alpha byte. The hull's area is 79300 pixels and half the buffer is
        // 200 times its height, so a hull left half empty would fail the check below.
        for (std::uint32_t p : first) black += (p & 0xFFFFFF) == 0;
        EXPECT_LT(black, first.size() / 2) << "the hull is painted";
        // Node 1 (40, 40) holds the largest value, 10, on level 7: its cross is
        // grey 240, and next to it inside the hull the field is nearly level
        // 7's cyan, where the neighbouring level 6 would be yellow.
        const int width = appState.clientRect.right;
        // The pixels lie row by row from the top, so the client width is also the step from one
        // row to the next.
        const auto at = [&](int x, int y) { return first[y * width + x] & 0xFFFFFF; };
        for (const QPoint arm : {QPoint(36, 40), QPoint(43, 40), QPoint(40, 36), QPoint(40, 43)})
            EXPECT_EQ(at(arm.x(), arm.y()), 0xF0F0F0u) << arm.x() << "," << arm.y();
        // The cross's arms end at 43 in both directions, so (48, 44) is field colour and not
        // cross.
        const QColor field(at(48, 44));
        EXPECT_LT(field.red(), 64) << field.name().toStdString();
        EXPECT_GT(field.green(), 192) << field.name().toStdString();
        EXPECT_GT(field.blue(), 192) << field.name().toStdString();

        ASSERT_TRUE(Compose(w).empty());
        EXPECT_EQ(CountLiveGdiObjects(), before);
        EXPECT_EQ(BackBufferPixels(), first);
        EXPECT_EQ(appState.triangleCount, count);
        EXPECT_EQ(std::memcmp(&appState.meshTriangles, &triangles, sizeof triangles), 0);
        EXPECT_EQ(std::memcmp(&appState.isoLevels, &levels, sizeof levels), 0);
    });
}

TEST(Compose, NodesOnOneLineAreReportedUntilANodeOffItComposes) {
    RunProgram([](HWND w) {
        PlaceNode(w, 50, 100, "1");
        PlaceNode(w, 150, 100, "2");
        PlaceNode(w, 250, 100, "3");
        // Taken with the node placement finished, so the comparison after the refused command
        // shows that the old picture was kept.
        const std::vector<std::uint32_t> picture = BackBufferPixels();
        const GdiObjectCounts before = CountLiveGdiObjects();
        const std::vector<SeenModal> boxes = Compose(w);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "Error");
        EXPECT_EQ(boxes[0].text, "Error in triangulation");
        EXPECT_EQ(boxes[0].buttons, QMessageBox::Ok);
        EXPECT_EQ(BackBufferPixels(), picture);
        EXPECT_EQ(appState.triangleCount, 0);
        EXPECT_EQ(CountLiveGdiObjects(), before);

        PlaceNode(w, 150, 250, "4");
        PlaceNode(w, 300, 300, "5");
        EXPECT_TRUE(Compose(w).empty());
        // Nodes 1 to 3 are still there and join the two new ones. Node 2 lies on the hull's edge
        // between nodes 1 and 3, so all five are on the boundary: 2 * 5 - 2 - 5 = 3.
        EXPECT_EQ(appState.triangleCount, 3);
        EXPECT_NE(BackBufferPixels(), picture);
    });
}

} // namespace
