// Windows, the message queue and painting: creation order, paint generation,
// close and destroy, quit, client geometry, and Qt input as messages.
#include "platform/user/window_registry.h"
#include "tests/user/test_window.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

namespace {

// Exercises the window layer from both ends: Win32 calls and posted messages go in on one side, Qt
// input and widget grabs on the other. Most tests create a recording window, pump until an
// expected message count or pixel appears, then check the record and destroy the window.
// ShownPixel reads what the client widget shows, not what a device context holds. The message
// list, paintColour and failCreate are shared between tests, so each test sets or clears what it
// depends on.
QRgb ShownPixel(HWND window, int x, int y) {
    return FindClientWidget(window)->grab().toImage().pixel(x, y);
}

// The CREATESTRUCTA behind lParam is only good during the message, so the size is copied into the
// record's wParam and lParam: a 321 by 123 window is recorded as 321 and 123. No other message is
// recorded.
LRESULT CALLBACK ReportingCreateProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        RecordedMessages().push_back(
            {window, message, static_cast<WPARAM>(create->cx), static_cast<LPARAM>(create->cy)});
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST(WindowCreation, CreateMessageArrivesBeforeTheCallReturns) {
    TestWindow t = CreateTestWindow();
    ASSERT_NE(t.window, nullptr);
    ASSERT_FALSE(RecordedMessages().empty());
    // Nothing has been pumped yet, so creation itself must have called the procedure.
    EXPECT_EQ(RecordedMessages().front().message, WM_CREATE);
    EXPECT_EQ(RecordedMessages().front().window, t.window);
    DestroyWindow(t.window);
}

TEST(WindowCreation, CreateStructCarriesTheArguments) {
    auto* instance = reinterpret_cast<HINSTANCE>(0x6100);
    WNDCLASSA c{0, ReportingCreateProc, 0, 0, instance, nullptr, nullptr, nullptr, nullptr, "Cs"};
    ASSERT_NE(RegisterClassA(&c), 0);
    RecordedMessages().clear();
    HWND w = CreateWindowExA(0, "cs", "x", WS_CAPTION, 0, 0, 321, 123, nullptr, nullptr, instance,
                             nullptr);
    ASSERT_NE(w, nullptr) << "class names match without regard to case";
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0].wParam, 321u);
    EXPECT_EQ(RecordedMessages()[0].lParam, 123);
    DestroyWindow(w);
}

TEST(WindowCreation, RefusedCreationDestroysTheWindowAndReturnsNull) {
    failCreate = true;
    TestWindow t = CreateTestWindow();
    // Reset before the checks, so that a failing ASSERT cannot leave creation refused for later
    // tests.
    failCreate = false;
    EXPECT_EQ(t.window, nullptr);
    // The two entries are WM_CREATE and WM_DESTROY. The returned handle is null, so the destroyed
    // one is taken from the record.
    ASSERT_EQ(RecordedMessages().size(), 2u);
    EXPECT_EQ(RecordedMessages()[1].message, WM_DESTROY);
    EXPECT_FALSE(IsWindow(RecordedMessages()[1].window));
}

TEST(WindowCreation, ClassesAreKeyedByNameAndInstance) {
    auto* a = reinterpret_cast<HINSTANCE>(0x6200);
    auto* b = reinterpret_cast<HINSTANCE>(0x6300);
    WNDCLASSA c{0, DefWindowProcA, 0, 0, a, nullptr, nullptr, nullptr, nullptr, "Twice"};
    EXPECT_NE(RegisterClassA(&c), 0);
    EXPECT_EQ(RegisterClassA(&c), 0);
    // Only the instance changes, so the same name becomes a new class.
    c.hInstance = b;
    EXPECT_NE(RegisterClassA(&c), 0);
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 10, 10, nullptr, nullptr, a, nullptr),
              nullptr);
    c.lpszClassName = nullptr;
    EXPECT_EQ(RegisterClassA(&c), 0);
}

TEST(MessageQueue, PostedMessagesComeInOrderThenQuitThenPaint) {
    // Created without WS_VISIBLE, so the window is still hidden until ShowWindow.
    TestWindow t = CreateTestWindow(WS_CAPTION);
    ShowWindow(t.window, SW_SHOWNORMAL); // invalidates: a paint is due
    PostMessageA(t.window, WM_USER + 1, 1, 0);
    PostMessageA(t.window, WM_USER + 2, 2, 0);
    PostQuitMessage(7);
    MSG m;
    ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), TRUE);
    EXPECT_EQ(m.message, WM_USER + 1u);
    ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), TRUE);
    EXPECT_EQ(m.message, WM_USER + 2u);
    // FALSE marks the quit message, yet the structure is still filled in, with the exit code 7 in
    // wParam. The quit is used up here, and the next call goes on to the paint.
    EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), FALSE);
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 7u);
    ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), TRUE);
    EXPECT_EQ(m.message, WM_PAINT);
    EXPECT_EQ(m.hwnd, t.window);
    // Fetching WM_PAINT does not validate the window; dispatching it does, as the recording
    // procedure calls BeginPaint.
    DispatchMessageA(&m);
    // BeginPaint validated the window: no second paint is due.
    PostMessageA(t.window, WM_USER + 3, 0, 0);
    ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), TRUE);
    EXPECT_EQ(m.message, WM_USER + 3u);
    // An invalid window handle gives -1, which is neither the TRUE of a message nor the FALSE of
    // quit.
    EXPECT_EQ(GetMessageA(&m, reinterpret_cast<HWND>(1), 0, 0), -1);
    EXPECT_FALSE(PostMessageA(reinterpret_cast<HWND>(1), WM_USER, 0, 0));
    DestroyWindow(t.window);
}

TEST(MessageQueue, SendCallsTheProcedureDirectly) {
    TestWindow t = CreateTestWindow();
    RecordedMessages().clear();
    SendMessageA(t.window, WM_USER + 5, 3, 4);
    // No pump ran in between, so a queued message would have left the record empty.
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0].message, WM_USER + 5u);
    EXPECT_EQ(RecordedMessages()[0].lParam, 4);
    DestroyWindow(t.window);
}

TEST(Painting, InvalidationLeadsToOnePaintThatTheWidgetShows) {
    TestWindow t = CreateTestWindow();
    // A COLORREF holds blue in the high byte and red in the low one, the reverse of QRgb:
    // 0x00FF0000 matches qRgb(0, 0, 255).
    paintColour = 0x00FF0000; // blue
    ASSERT_TRUE(PumpUntil([] { return CountRecorded(WM_PAINT) == 1; }));
    ASSERT_TRUE(PumpUntil([&] { return ShownPixel(t.window, 5, 5) == qRgb(0, 0, 255); }));
    paintColour = 0x000000FF; // red
    InvalidateRect(t.window, nullptr, FALSE);
    ASSERT_TRUE(PumpUntil([&] { return ShownPixel(t.window, 5, 5) == qRgb(255, 0, 0); }));
    EXPECT_EQ(CountRecorded(WM_PAINT), 2);
    // A stray paint would now raise the count to 3.
    paintColour = 0x0000FF00;
    DispatchPendingMessages();
    EXPECT_EQ(CountRecorded(WM_PAINT), 2) << "a valid window gets no paint";
    DestroyWindow(t.window);
}

TEST(Painting, PaintingIsClippedToTheUpdateRectangle) {
    TestWindow t = CreateTestWindow();
    paintColour = 0x00FF0000;
    ASSERT_TRUE(PumpUntil([] { return CountRecorded(WM_PAINT) == 1; }));
    paintColour = 0x000000FF;
    // Right and bottom are exclusive, so the rectangle covers x 10 to 29 and y 20 to 39. Pixel
    // (29, 39) is the last one inside; (30, 39), (9, 20) and (10, 40) lie just outside and must
    // keep the first paint's blue. The procedure fills the whole client area, so the limit comes
    // from the paint's clipping.
    RECT part{10, 20, 30, 40};
    InvalidateRect(t.window, &part, FALSE);
    ASSERT_TRUE(PumpUntil([] { return CountRecorded(WM_PAINT) == 2; }));
    ASSERT_TRUE(PumpUntil([&] { return ShownPixel(t.window, 10, 20) == qRgb(255, 0, 0); }));
    EXPECT_EQ(ShownPixel(t.window, 29, 39), qRgb(255, 0, 0));
    EXPECT_EQ(ShownPixel(t.window, 30, 39), qRgb(0, 0, 255));
    EXPECT_EQ(ShownPixel(t.window, 9, 20), qRgb(0, 0, 255));
    EXPECT_EQ(ShownPixel(t.window, 10, 40), qRgb(0, 0, 255));
    DestroyWindow(t.window);
}

TEST(Painting, DefaultErasingFillsWithTheClassBrush) {
    TestWindow t = CreateTestWindow();
    // The first paint must be over, or it could cover the erased background later.
    ASSERT_TRUE(PumpUntil([] { return CountRecorded(WM_PAINT) == 1; }));
    HDC dc = GetDC(t.window);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(DefWindowProcA(t.window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
    // The class brush is DKGRAY_BRUSH; each channel is 0x40, which is the 64 expected from the
    // widget below.
    EXPECT_EQ(GetPixel(dc, 3, 3), 0x00404040u);
    EXPECT_EQ(ReleaseDC(t.window, dc), 1);
    ASSERT_TRUE(PumpUntil([&] { return ShownPixel(t.window, 3, 3) == qRgb(64, 64, 64); }));
    DestroyWindow(t.window);
}

TEST(ClientArea, StartsAtTheOriginAndLosesTheMenuBarHeight) {
    TestWindow t = CreateTestWindow(WS_CAPTION, 400, 400);
    RECT r;
    ASSERT_TRUE(GetClientRect(t.window, &r));
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    // The client area starts out as large as the whole window, with nothing taken off for the
    // caption.
    EXPECT_EQ(r.right, 400);
    EXPECT_EQ(r.bottom, 400);
    HMENU menu = CreateMenu();
    AppendMenuA(menu, MF_STRING, 2, "Command");
    ASSERT_TRUE(SetMenu(t.window, menu));
    GetClientRect(t.window, &r);
    EXPECT_EQ(r.right, 400);
    // The bar's height depends on the Qt style and font, so a range is checked: 1 to 99 pixels.
    EXPECT_GT(r.bottom, 300);
    EXPECT_LT(r.bottom, 400);
    RECT frame;
    GetWindowRect(t.window, &frame);
    EXPECT_EQ(frame.right - frame.left, 400);
    EXPECT_EQ(frame.bottom - frame.top, 400);
    POINT p{0, 0};
    ClientToScreen(t.window, &p);
    // With a bar of 22 pixels, r.bottom is 378 and the client origin lies 400 - 378 = 22 below the
    // frame's top.
    EXPECT_EQ(p.y - frame.top, 400 - r.bottom) << "the client area starts below the menu bar";
    DestroyWindow(t.window);
}

TEST(Lifetime, CloseRequestDestroysParentThenChildren) {
    TestWindow t = CreateTestWindow();
    // For a child window the menu argument carries its identifier, here 3. The child shares the
    // recording class, so its WM_DESTROY lands in the same list.
    HWND child = CreateWindowExA(0, TestClassName(), "", WS_CHILD | WS_VISIBLE, 5, 5, 20, 20,
                                 t.window, reinterpret_cast<HMENU>(3), t.instance, nullptr);
    ASSERT_NE(child, nullptr);
    RecordedMessages().clear();
    // The recording procedure passes WM_CLOSE to DefWindowProcA, which destroys the window.
    PostMessageA(t.window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(t.window); }));
    EXPECT_FALSE(IsWindow(child));
    std::vector<HWND> destroyed;
    for (const RecordedMessage& m : RecordedMessages()) {
        if (m.message == WM_DESTROY) destroyed.push_back(m.window);
    }
    // The comparison covers order as well as content: parent first, then child.
    EXPECT_EQ(destroyed, (std::vector<HWND>{t.window, child}));
    EXPECT_FALSE(DestroyWindow(t.window));
}

TEST(Input, MouseBecomesQueuedMessagesWithClientCoordinates) {
    TestWindow t = CreateTestWindow();
    ASSERT_TRUE(PumpUntil([] { return CountRecorded(WM_PAINT) == 1; }));
    QWidget* client = FindClientWidget(t.window);
    RecordedMessages().clear();
    QTest::mouseMove(client, QPoint(30, 20));
    QTest::mousePress(client, Qt::RightButton, {}, QPoint(120, 45));
    ASSERT_TRUE(PumpUntil([] { return CountRecorded(WM_RBUTTONDOWN) == 1; }));
    // A flag and not a count, because further moves may be recorded besides the one to (30, 20).
    bool movedTo3020 = false;
    for (const RecordedMessage& m : RecordedMessages()) {
        if (m.message == WM_RBUTTONDOWN) {
            // The low word holds x and the high word y: 45 * 65536 + 120 = 2949240.
            EXPECT_EQ(m.lParam, 120 | (45 << 16));
        }
        if (m.message == WM_MOUSEMOVE && m.lParam == (30 | (20 << 16))) movedTo3020 = true;
    }
    EXPECT_TRUE(movedTo3020);
    QTest::mouseRelease(client, Qt::RightButton, {}, QPoint(120, 45));
    DestroyWindow(t.window);
}

TEST(Input, DisabledWindowGetsNoInputButStillPaints) {
    TestWindow t = CreateTestWindow();
    ASSERT_TRUE(PumpUntil([] { return CountRecorded(WM_PAINT) == 1; }));
    FindWindowRecord(t.window)->enabled = false;
    RecordedMessages().clear();
    QTest::mouseClick(FindClientWidget(t.window), Qt::RightButton, {}, QPoint(10, 10));
    FindClientWidget(t.window)->window()->close();
    InvalidateRect(t.window, nullptr, TRUE);
    // Posted messages come before a paint, so this paint marks the point by which a click or
    // close, had one been queued, would have been recorded.
    ASSERT_TRUE(PumpUntil([] { return CountRecorded(WM_PAINT) == 1; }));
    EXPECT_EQ(CountRecorded(WM_RBUTTONDOWN), 0);
    EXPECT_EQ(CountRecorded(WM_CLOSE), 0);
    EXPECT_TRUE(IsWindow(t.window));
    DestroyWindow(t.window);
}

TEST(Input, CloseRequestBecomesWmClose) {
    TestWindow t = CreateTestWindow();
    FindClientWidget(t.window)->window()->close();
    // The default handling of WM_CLOSE destroys the window, so this test needs no DestroyWindow of
    // its own.
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(t.window); }));
    EXPECT_EQ(CountRecorded(WM_CLOSE), 1);
}

TEST(Input, MinimiseAndRestoreGiveSizeMessagesAndARepaint) {
    TestWindow t = CreateTestWindow();
    ASSERT_TRUE(PumpUntil([] { return CountRecorded(WM_PAINT) == 1; }));
    ShowWindow(t.window, SW_MINIMIZE);
    // Waiting for the first WM_SIZE before restoring ties the second one, and the second paint, to
    // the restore.
    ASSERT_TRUE(PumpUntil([] { return CountRecorded(WM_SIZE) == 1; }));
    ShowWindow(t.window, SW_RESTORE);
    ASSERT_TRUE(
        PumpUntil([] { return CountRecorded(WM_SIZE) == 2 && CountRecorded(WM_PAINT) == 2; }));
    DestroyWindow(t.window);
}

} // namespace
