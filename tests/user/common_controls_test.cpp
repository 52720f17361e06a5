// The status bar and the tooltip control.
#include "platform/user/window_registry.h"
#include "tests/user/test_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QToolTip>

#include <cstring>

namespace {

// Drives the status bar and the tooltip through their Win32 messages and then looks at the Qt
// widgets behind them. The common controls are initialised before either kind of window is
// created. Showing and hiding take effect through the message loop, so the tests pump until the
// state appears instead of checking at once. Destroying the main window is expected to take the
// bar or the tip with it.
void InitControls() {
    INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    ASSERT_TRUE(InitCommonControlsEx(&init));
}

TEST(CommonControls, InitialisationChecksTheRecordSize) {
    // The structure is two 32-bit members, 8 bytes, so a size of 4 is too small.
    INITCOMMONCONTROLSEX wrong{4, ICC_WIN95_CLASSES};
    EXPECT_FALSE(InitCommonControlsEx(&wrong));
    EXPECT_FALSE(InitCommonControlsEx(nullptr));
}

TEST(StatusBar, OnePartKeepsItsTextAlongTheBottomOfTheClientArea) {
    InitControls();
    TestWindow t = CreateTestWindow(WS_CAPTION | WS_VISIBLE, 400, 300);
    HWND bar = CreateStatusWindowA(WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, "", t.window, 10);
    ASSERT_NE(bar, nullptr);
    // A right edge of -1 stretches the part to the end of the bar.
    int parts[1] = {-1};
    EXPECT_TRUE(SendMessageA(bar, SB_SETPARTS, 1, reinterpret_cast<LPARAM>(parts)));
    EXPECT_TRUE(SendMessageA(bar, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>("Status text")));
    // Parts count from 0, so with one part index 1 does not exist.
    EXPECT_FALSE(SendMessageA(bar, SB_SETTEXTA, 1, reinterpret_cast<LPARAM>("no such part")));
    char text[64];
    EXPECT_EQ(SendMessageA(bar, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text)), 11);
    EXPECT_STREQ(text, "Status text");

    auto* widget = qobject_cast<QStatusBar*>(FindClientWidget(bar));
    ASSERT_NE(widget, nullptr);
    QLabel* label = widget->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Status text");
    RECT client;
    GetClientRect(t.window, &client);
    // QRect::bottom() is the last row inside the rectangle, while the client rectangle's bottom is
    // one past it.
    EXPECT_EQ(widget->geometry().bottom() + 1, client.bottom);
    EXPECT_EQ(widget->geometry().left(), 0);
    EXPECT_EQ(widget->width(), client.right);
    EXPECT_GT(widget->height(), 10);
    ASSERT_TRUE(PumpUntil([&] { return widget->isVisible(); }));

    RecordedMessages().clear();
    QTest::mouseClick(widget, Qt::RightButton, {}, QPoint(50, widget->height() / 2));
    // Posted after the click as a marker: once it has arrived, a button message queued by the
    // click would have been recorded too.
    PostMessageA(t.window, WM_USER, 0, 0);
    ASSERT_TRUE(PumpUntil([] { return CountRecorded(WM_USER) == 1; }));
    EXPECT_EQ(CountRecorded(WM_RBUTTONDOWN), 0) << "a click on the bar is not the window's";
    EXPECT_EQ(label->text(), "Status text");
    DestroyWindow(t.window);
    EXPECT_FALSE(IsWindow(bar));
}

struct TipWindow {
    TestWindow t;
    HWND tip;
};

// Setting the maximum width returns the previous one, and -1 means that none was set.
TipWindow CreateTipWindow() {
    InitControls();
    TestWindow t = CreateTestWindow(WS_CAPTION | WS_VISIBLE, 300, 200);
    HWND tip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_BALLOON, CW_USEDEFAULT,
                               CW_USEDEFAULT, 200, 200, t.window, nullptr, t.instance, nullptr);
    EXPECT_NE(tip, nullptr);
    EXPECT_EQ(SendMessageA(tip, TTM_SETMAXTIPWIDTH, 0, 200), -1);
    return {t, tip};
}

// QToolTip does not hand out its widget, so it is found among the top-level widgets by the name of
// Qt's internal class. Null when no tip is showing.
QWidget* VisibleTip() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->inherits("QTipLabel") && w->isVisible()) return w;
    }
    return nullptr;
}

// Builds the message a program's loop would relay: client coordinates packed into lParam, y in the
// high word and x in the low, and the same point in screen coordinates beside them. For (100, 50)
// lParam is 50 * 65536 + 100. Both must be non-negative, as x is not masked.
void Relay(HWND tip, HWND window, int x, int y) {
    POINT screen{x, y};
    ClientToScreen(window, &screen);
    MSG m{window, WM_MOUSEMOVE, 0, (y << 16) | x, 0, screen};
    SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
}

TEST(Tooltip, ToolKeepsItsOwnTextAndRectangle) {
    TipWindow w = CreateTipWindow();
    char text[100] = "Point # 1\r Parameter value = 2.5";
    TOOLINFOA info{};
    info.cbSize = sizeof(TOOLINFOA);
    info.hwnd = w.t.window;
    info.uId = 11;
    // Right and bottom are exclusive: x runs from 95 to 104, so the move to 105 further down hides
    // the tip.
    info.rect = {95, 45, 105, 55};
    info.lpszText = text;
    EXPECT_TRUE(SendMessageA(w.tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)));
    // The caller reuses its record and buffer for the next tool.
    std::strcpy(text, "changed");
    // The point (100, 50) lies outside this rectangle, so the tip below can show just because the
    // control kept the first one.
    info.rect = {0, 0, 1, 1};
    EXPECT_EQ(SendMessageA(w.tip, TTM_GETTOOLCOUNT, 0, 0), 1);

    Relay(w.tip, w.t.window, 100, 50);
    ASSERT_TRUE(PumpUntil([] { return QToolTip::isVisible(); }));
    // The carriage return in the tool's text comes out as a line break.
    EXPECT_EQ(QToolTip::text(), "Point # 1\n Parameter value = 2.5");
    QWidget* balloon = VisibleTip();
    ASSERT_NE(balloon, nullptr);
    QImage look = balloon->grab().toImage();
    EXPECT_EQ(look.pixel(6, look.height() / 2), qRgb(0xFF, 0xFF, 0xE1)) << "the balloon's face";
    const QRegion shape = balloon->mask();
    EXPECT_TRUE(shape.contains(QPoint(look.width() / 2, 0))) << "the border's top edge";
    EXPECT_TRUE(shape.contains(QPoint(look.width() / 2, look.height() / 2)));
    for (const QPoint corner : {QPoint(0, 0), QPoint(look.width() - 1, look.height() - 1)})
        EXPECT_FALSE(shape.contains(corner)) << "outside the rounded outline";
    Relay(w.tip, w.t.window, 105, 50); // right edge: outside
    ASSERT_TRUE(PumpUntil([] { return !QToolTip::isVisible(); }));
    // The pointer leaves the window over the tool and comes back onto it.
    Relay(w.tip, w.t.window, 100, 50);
    ASSERT_TRUE(PumpUntil([] { return QToolTip::isVisible(); }));
    QEvent leave(QEvent::Leave);
    // Sent straight to the client widget, as no real pointer moves here. The control must forget
    // its current tool on it, or the next move to the same point would count as no change.
    QCoreApplication::sendEvent(FindClientWidget(w.t.window), &leave);
    ASSERT_TRUE(PumpUntil([] { return !QToolTip::isVisible(); }));
    Relay(w.tip, w.t.window, 100, 50);
    EXPECT_TRUE(PumpUntil([] { return QToolTip::isVisible(); })) << "the tool is new again";
    DestroyWindow(w.t.window);
    EXPECT_FALSE(IsWindow(w.tip));
}

TEST(Tooltip, RefusesRecordsThatAreTooShort) {
    TipWindow w = CreateTipWindow();
    TOOLINFOA info{};
    info.cbSize = 8;
    EXPECT_FALSE(SendMessageA(w.tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)));
    EXPECT_FALSE(SendMessageA(w.tip, TTM_ADDTOOLA, 0, 0));
    // Neither the short record nor the null one may leave a tool behind.
    EXPECT_EQ(SendMessageA(w.tip, TTM_GETTOOLCOUNT, 0, 0), 0);
    DestroyWindow(w.t.window);
}

} // namespace
