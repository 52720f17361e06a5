// The program's main window on Qt's offscreen platform, through the real
// WinMain: creation, painting with the overlay, commands, minimise and
// restore, closing.
#include "common/words.h"
#include "platform/user/window_registry.h"
#include "render/isoclines.h"
#include "shell/compose.h"
#include "shell/node_marks.h"
#include "shell/win_main.h"
#include "state/app_state.h"
#include "tests/shell/program_runner.h"
#include "tests/support/modal_answer.h"
#include "tests/support/pump.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolTip>
#include <QWindow>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr QRgb kBlack = 0xFF000000;
// Expected both for the triangle outline and for the node crosses.
constexpr QRgb kOutline = 0xFFF0F0F0;     // 240, 240, 240
constexpr QRgb kMarkerPen = 0xFF6464FF;   // 100, 100, 255
constexpr QRgb kMarkerBrush = 0xFFC0C0C0; // LTGRAY_BRUSH

// The handle stands for the client widget; title, menu bar, window flags and minimised state
// belong to the top-level window around it.
QWidget* FrameOf(HWND window) {
    return FindClientWidget(window)->window();
}

// Tests that write to the state directly call this to get it on the screen: it invalidates the
// whole client area and pumps events until the window is no longer marked invalid. A failed ASSERT
// leaves only this helper, and the calling test goes on.
void Repaint(HWND window) {
    InvalidateRect(window, nullptr, TRUE);
    ASSERT_TRUE(PumpUntil([&] { return !FindWindowRecord(window)->invalid; }));
}

TEST(MainWindow, OpensAtTheTopLeftWithTheTitleAndEndsWithZeroWhenClosed) {
    // Declared outside the script, so that the handle can still be tested after the window has
    // been closed and the run has ended.
    HWND seen = nullptr;
    int result = RunProgram([&](HWND w) {
        seen = w;
        QWidget* frame = FrameOf(w);
        EXPECT_EQ(frame->windowTitle(), "Game \"Dalvenor\" (QRX 6.1)");
        RECT r;
        GetWindowRect(w, &r);
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.top, 0);
        // 400 by 400 without a window manager's frame; one that frames the
        // window (as the offscreen platform pretends to) adds its margins.
        QMargins m = frame->windowHandle()->frameMargins();
        // GetWindowRect includes the frame, so its margins are taken off first; the size left has
        // to be 400 with or without a frame.
        EXPECT_EQ(r.right - m.left() - m.right(), 400);
        EXPECT_EQ(r.bottom - m.top() - m.bottom(), 400);
        EXPECT_EQ(frame->minimumSize(), frame->maximumSize()) << "no sizing border";
        EXPECT_FALSE(frame->windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_TRUE(frame->windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_EQ(FindClientWidget(w)->cursor().shape(), Qt::CrossCursor);
        // Closing is the script's end: RunProgram asks the window to close.
    });
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(IsWindow(seen));
}

TEST(MainWindow, CreationBuildsMenuStatusBarTooltipAndDrawingSetUp) {
    RunProgram([](HWND w) {
        const AppState& s = appState;
        auto* bar = FrameOf(w)->findChild<QMenuBar*>();
        ASSERT_NE(bar, nullptr);
        ASSERT_EQ(bar->actions().size(), 1);
        EXPECT_EQ(bar->actions()[0]->text(), "Compose And Draw Mesh And Isoclines");
        EXPECT_FALSE(bar->actions()[0]->isEnabled());
        // EnableMenuItem returns the item's previous state. Asking for the state that is expected
        // anyway reads it without changing it.
        EXPECT_EQ(EnableMenuItem(s.mainMenu, kComposeCommandId, MF_BYCOMMAND | MF_GRAYED),
                  static_cast<BOOL>(MF_GRAYED));

        char text[100] = {};
        SendMessageA(s.statusBar, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
        EXPECT_STREQ(text, "Use right mouse button to insert the point");
        // The text is checked twice, through the message interface and in the Qt label that shows
        // it. The cast gives null if the handle belongs to another kind of widget.
        auto* status = qobject_cast<QStatusBar*>(FindClientWidget(s.statusBar));
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->findChild<QLabel*>()->text(),
                  "Use right mouse button to insert the point");
        // A right edge of -1 makes the status bar part reach to the end of the bar.
        EXPECT_EQ(s.statusParts[1], -1);

        EXPECT_EQ(SendMessageA(s.tooltipWindow, TTM_GETTOOLCOUNT, 0, 0), 0);
        // The message returns the width that was set before, so sending 200 again reads the value
        // and leaves it as it was.
        EXPECT_EQ(SendMessageA(s.tooltipWindow, TTM_SETMAXTIPWIDTH, 0, 200), 200);
        EXPECT_EQ(s.toolInfo.cbSize, sizeof(TOOLINFOA));
        // Without flags a tool is a rectangle in the window's client area, and the tooltip control
        // does not watch the mouse by itself. The window has to relay the mouse messages, which a
        // later test checks.
        EXPECT_EQ(s.toolInfo.uFlags, 0u);
        EXPECT_EQ(s.toolInfo.hwnd, w);
        EXPECT_EQ(s.toolInfo.hinst, s.appInstance);

        RECT client;
        GetClientRect(w, &client);
        EXPECT_EQ(std::memcmp(&client, &s.clientRect, sizeof client), 0);
        EXPECT_EQ(client.right, 400);
        EXPECT_LT(client.bottom, 400) << "the menu bar takes its share";
        // The world rectangle equals the client rectangle, with y growing downwards, so one world
        // unit is one pixel and a clicked point can serve as a world position unchanged.
        EXPECT_EQ(s.worldLeft, 0.0f);
        EXPECT_EQ(s.worldTop, 0.0f);
        EXPECT_EQ(s.worldRight, 400.0f);
        EXPECT_EQ(s.worldBottom, static_cast<float>(client.bottom));
        EXPECT_EQ(s.viewRect.right, 400);
        EXPECT_EQ(s.viewRect.bottom, client.bottom);
        EXPECT_EQ(s.levelCount, 7);
        const LevelColour expected[7] = {{0xFF00, 0, 0, 0},      {0xFF00, 0x6000, 0x6000, 0},
                                         {0, 0, 0xFF00, 0},      {0x6000, 0x6000, 0xFF00, 0},
                                         {0xFF00, 0, 0xFF00, 0}, {0xFF00, 0xFF00, 0, 0},
                                         {0, 0xFF00, 0xFF00, 0}};
        // levelColours counts from 1 and the expected table from 0, hence k - 1.
        for (int k = 1; k <= 7; ++k) {
            EXPECT_EQ(std::memcmp(&s.levelColours[k], &expected[k - 1], sizeof(LevelColour)), 0)
                << "level " << k;
        }
        EXPECT_EQ(s.nodeCount, 0);
        EXPECT_EQ(s.triangleCount, 0);
    });
}

TEST(MainWindow, ClientAreaIsBlackAboveTheStatusBar) {
    RunProgram([](HWND w) {
        // ASSERT ends the script at the first wrong pixel instead of reporting each one; the loop
        // over the shown image counts its wrong pixels for the same reason.
        for (std::uint32_t pixel : BackBufferPixels()) ASSERT_EQ(pixel, kBlack);
        QImage shown = ShownClientArea(w);
        int statusTop = FindClientWidget(appState.statusBar)->geometry().top();
        EXPECT_GT(statusTop, 300);
        int notBlack = 0;
        for (int y = 0; y < statusTop; ++y) {
            // Only rows above the status bar are counted, because the bar is a child of the client
            // area and appears in the same image.
            for (int x = 0; x < shown.width(); ++x) notBlack += shown.pixel(x, y) != kBlack;
        }
        EXPECT_EQ(notBlack, 0);
        EXPECT_NE(shown.pixel(200, statusTop + 2), kBlack) << "the bar paints its own face";
    });
}

// Paint copies the whole back buffer, so the background is erased only where
// the client area has grown past the buffer.
TEST(MainWindow, EraseIsLeftToThePaintWhileTheBufferCoversTheClient) {
    RunProgram([](HWND w) {
        HDC dc = GetDC(w);
        const RECT spot{10, 10, 11, 11};
        HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        // The right and bottom edges of a filled rectangle are not painted, so this sets the
        // single pixel (10, 10). It serves as a probe: an erase would paint over it.
        FillRect(dc, &spot, white);
        // A result other than 0 tells the system that the background is dealt with. It is expected
        // in both cases, so only the probe pixel shows whether an erase took place.
        EXPECT_NE(SendMessageA(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 0);
        EXPECT_EQ(GetPixel(dc, 10, 10), MakeColour(255, 255, 255));

        const RECT buffer = appState.clientRect;
        // Making the recorded buffer size one row smaller than the real client area stands in for
        // a window that has grown, without resizing it.
        appState.clientRect.bottom -= 1;
        EXPECT_NE(SendMessageA(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 0);
        EXPECT_EQ(GetPixel(dc, 10, 10), MakeColour(64, 64, 64)) << "the class's dark gray";
        // Put back before the script ends, because the rest of the program goes on using this
        // rectangle.
        appState.clientRect = buffer;
        ReleaseDC(w, dc);
    });
}

TEST(MainWindow, CommandsOtherThanComposeDoNothing) {
    RunProgram([](HWND w) {
        ScopedModalAnswer noBoxExpected;
        std::vector<std::uint32_t> before = BackBufferPixels();
        EXPECT_EQ(SendMessageA(w, WM_COMMAND, 7, 0), 0);
        // The low word holds the command's number and the high word where it came from; 1 there
        // means an accelerator key. The number is 7 both times.
        EXPECT_EQ(SendMessageA(w, WM_COMMAND, (1u << 16) | 7u, 0), 0);
        // Waits for a pending repaint, so that a late effect of the commands would be in the
        // pixels compared next.
        ASSERT_TRUE(PumpUntil([&] { return !FindWindowRecord(w)->invalid; }));
        EXPECT_EQ(BackBufferPixels(), before);
        EXPECT_TRUE(noBoxExpected.Seen().empty());
    });
}

// The window routes the renderer's messages to boxes it owns; nothing goes to
// standard error, where a process without windows finds them.
TEST(MainWindow, TheRenderersCountCheckShowsItsBoxOverTheWindow) {
    RunProgram([](HWND w) {
        AppState& s = appState;
        ScopedModalAnswer answer;
        testing::internal::CaptureStderr();
        // Two points are one fewer than the smallest number accepted, so the call ends in the
        // message. The window handle passed here is what leads it to a box instead of standard
        // error.
        DrawNewTechIsoclines(s.meshVertices, 2, s.meshTriangles, 0, s.isoLevels, s.levelCount,
                             s.levelColours, s.backBuffer, w, s.viewRect, s.worldLeft, s.worldRight,
                             s.worldBottom, s.worldTop, s.worldToDevice);
        // Qt's offscreen platform may note things of its own there.
        EXPECT_EQ(testing::internal::GetCapturedStderr().find("DrawNewTechIsoclines"),
                  std::string::npos);
        ASSERT_EQ(answer.Seen().size(), 1u);
        EXPECT_EQ(answer.Seen()[0].title, "Error");
        EXPECT_EQ(answer.Seen()[0].text,
                  "Error in <<DrawNewTechIsoclines>> call - the number of input points is less "
                  "than 3. Exit now...");
        EXPECT_EQ(answer.Seen()[0].icon, QMessageBox::Critical);
    });
}

TEST(MainWindow, PaintingShowsMarkersAndThenTheOutlineOverThem) {
    RunProgram([](HWND w) {
        AppState& s = appState;
        // The nodes are written straight into the state, from element 1 on, without clicks or
        // dialogs. That leaves the tooltip without tools and the picture without crosses, so the
        // painted markers are the only thing to see.
        s.nodeCount = 3;
        const float xs[] = {100, 200, 150}, ys[] = {50, 50, 150};
        for (int i = 1; i <= 3; ++i) {
            s.nodeX[i] = xs[i - 1];
            s.nodeY[i] = ys[i - 1];
        }
        Repaint(w);
        QImage shown = ShownClientArea(w);
        // The ellipse in the box (97, 47)-(103, 53): pen ring, light-grey inside.
        const char* rows[] = {"..##..", ".#rr#.", "#rrrr#", "#rrrr#", ".#rr#.", "..##.."};
        // The box's right and bottom edges are exclusive, so the marker fills columns 97 to 102
        // and rows 47 to 52. The character at r = 0, c = 2 stands for pixel (99, 47), a pen pixel.
        for (int r = 0; r < 6; ++r) {
            for (int c = 0; c < 6; ++c) {
                QRgb want = rows[r][c] == '#'   ? kMarkerPen
                            : rows[r][c] == 'r' ? kMarkerBrush
                                                : kBlack;
                EXPECT_EQ(shown.pixel(97 + c, 47 + r), want) << 97 + c << "," << 47 + r;
            }
        }
        // Columns 96 and 103 are the first ones outside the marker on either side.
        EXPECT_EQ(shown.pixel(96, 50), kBlack);
        EXPECT_EQ(shown.pixel(103, 50), kBlack);

        // The triangle's corners are node numbers counted from 1, and the triangle itself is
        // element 1.
        s.triangleCount = 1;
        s.meshTriangles[1] = {{1, 2, 3}};
        Repaint(w);
        shown = ShownClientArea(w);
        // The edge (100, 50) -> (200, 50) crosses the marker: the outline is on top.
        for (int x = 100; x <= 102; ++x) EXPECT_EQ(shown.pixel(x, 50), kOutline) << x;
        // The outline begins at the node's centre, x = 100, so the marker's left half keeps its
        // own colours.
        EXPECT_EQ(shown.pixel(99, 50), kMarkerBrush);
        EXPECT_EQ(shown.pixel(97, 50), kMarkerPen);
        EXPECT_EQ(shown.pixel(150, 50), kOutline);
        // At y = 100 the triangle's sides are at x = 125 and x = 175, which puts (150, 100) well
        // inside it.
        EXPECT_EQ(shown.pixel(150, 100), kBlack) << "the outline is not filled";
        // The invented nodes and triangle are taken out again, so that they do not outlive the
        // test.
        s.nodeCount = 0;
        s.triangleCount = 0;
    });
}

TEST(MainWindow, CrossesDrawnIntoTheBufferShowUnderTheMarker) {
    RunProgram([](HWND w) {
        AppState& s = appState;
        // Nothing has been composed in this run, so the mapping is computed here. World and view
        // are the same rectangle, which makes it the identity: the vertex (100, 50) lands on pixel
        // (100, 50).
        s.worldToDevice = ComputeWorldToDevice(
            s.viewRect, {s.worldLeft, s.worldRight, s.worldBottom, s.worldTop});
        s.nodeCount = 1;
        s.nodeX[1] = 100;
        s.nodeY[1] = 50;
        // Cross and marker have separate sources: the cross is drawn from the mesh vertex, the
        // marker from the node arrays. Both get the same position, so that they overlap.
        s.meshVertices[1] = {100, 50, 0};
        // Each -16 counts as its low byte, 256 - 16 = 240, which is the grey of kOutline. The
        // cross goes into the back buffer, so the repaint copies it first and paints the marker
        // over it.
        DrawNodeCrosses(s.backBuffer, 1, s.meshVertices, MakeColour(-16, -16, -16));
        Repaint(w);
        QImage shown = ShownClientArea(w);
        // The marker's box is 97..102: the arms' ends stick out of it.
        for (int x : {96, 103}) EXPECT_EQ(shown.pixel(x, 50), kOutline) << x;
        for (int y : {46, 53}) EXPECT_EQ(shown.pixel(100, y), kOutline) << y;
        // The cross runs from 4 before the centre to 3 after it, 96 to 103 across and 46 to 53
        // down; these four pixels lie just past its ends.
        EXPECT_EQ(shown.pixel(95, 50), kBlack);
        EXPECT_EQ(shown.pixel(104, 50), kBlack);
        EXPECT_EQ(shown.pixel(100, 45), kBlack);
        EXPECT_EQ(shown.pixel(100, 54), kBlack);
        EXPECT_EQ(shown.pixel(100, 50), kMarkerBrush) << "the marker covers the cross";
        EXPECT_EQ(shown.pixel(100, 47), kMarkerPen);
        s.nodeCount = 0;
    });
}

TEST(MainWindow, MinimisingAndRestoringChangesNothing) {
    RunProgram([](HWND w) {
        AppState& s = appState;
        // Buffer, shown image and both rectangles are saved, because a resize while minimised
        // could change one of them without the others.
        std::vector<std::uint32_t> before = BackBufferPixels();
        QImage shownBefore = ShownClientArea(w);
        RECT clientBefore = s.clientRect;
        ViewRect viewBefore = s.viewRect;
        ShowWindow(w, SW_MINIMIZE);
        ASSERT_TRUE(PumpUntil([&] { return FrameOf(w)->isMinimized(); }));
        ShowWindow(w, SW_RESTORE);
        // Being restored is not enough: the image may be compared only after the repaint that
        // follows.
        ASSERT_TRUE(
            PumpUntil([&] { return !FrameOf(w)->isMinimized() && !FindWindowRecord(w)->invalid; }));
        EXPECT_EQ(BackBufferPixels(), before);
        EXPECT_EQ(ShownClientArea(w), shownBefore);
        EXPECT_EQ(std::memcmp(&clientBefore, &s.clientRect, sizeof clientBefore), 0);
        EXPECT_EQ(std::memcmp(&viewBefore, &s.viewRect, sizeof viewBefore), 0);
        EXPECT_EQ(s.worldBottom, static_cast<float>(s.clientRect.bottom));
    });
}

TEST(MainWindow, MouseMovesAreRelayedToTheTooltipControl) {
    RunProgram([](HWND w) {
        AppState& s = appState;
        // The carriage return in the tip's text is shown as a line break, as the expected text
        // below has it. The array is writable because the structure takes a pointer to non-const
        // characters.
        char text[] = "Point # 1\r Parameter value = 2.5";
        s.toolInfo.uId = 11;
        // The rectangle extends 5 either way from (100, 50), so the first mouse move falls inside
        // it and the second, to (200, 200), outside.
        s.toolInfo.rect = {95, 45, 105, 55};
        s.toolInfo.lpszText = text;
        SendMessageA(s.tooltipWindow, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&s.toolInfo));
        // Grabbed before the tip appears, to be compared with the bar while the tip is visible.
        QImage barBefore = FindClientWidget(s.statusBar)->grab().toImage();
        QTest::mouseMove(FindClientWidget(w), QPoint(100, 50));
        ASSERT_TRUE(PumpUntil([] { return QToolTip::isVisible(); }));
        EXPECT_EQ(QToolTip::text(), "Point # 1\n Parameter value = 2.5");
        EXPECT_EQ(FindClientWidget(s.statusBar)->grab().toImage(), barBefore)
            << "the balloon's style is the tips' alone";
        QTest::mouseMove(FindClientWidget(w), QPoint(200, 200));
        ASSERT_TRUE(PumpUntil([] { return !QToolTip::isVisible(); }));
    });
}

TEST(MainWindow, RegistrationFailureShowsTheBoxAndEndsWithZero) {
    auto* instance = reinterpret_cast<HINSTANCE>(0x8F000);
    // A class name is taken per module instance, so this registration uses the same handle that
    // WinMain gets below. WinMain's own attempt to register the name then fails.
    WNDCLASSA taken{0,       DefWindowProcA, 0,       0,       instance,
                    nullptr, nullptr,        nullptr, nullptr, "MinimalApp"};
    ASSERT_NE(RegisterClassA(&taken), 0);
    // An earlier run may have left a handle here. Cleared first, the last check proves that
    // WinMain stopped before it created a window.
    appState.mainWindow = nullptr;
    ScopedModalAnswer answer;
    char commandLine[] = "";
    // The result is 0 after this failure as well, the same as after a normal close, so the box is
    // what tells the two apart.
    EXPECT_EQ(WinMain(instance, nullptr, commandLine, SW_SHOWNORMAL), 0);
    ASSERT_EQ(answer.Seen().size(), 1u);
    EXPECT_EQ(answer.Seen()[0].title, "Error");
    EXPECT_EQ(answer.Seen()[0].text, "Error - can't register window class...\nProgram terminated");
    EXPECT_EQ(answer.Seen()[0].icon, QMessageBox::Critical);
    EXPECT_EQ(appState.mainWindow, nullptr);
}

} // namespace
