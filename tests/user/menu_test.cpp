// Menu bars: a command item directly on a real QMenuBar, grayed until
// enabled; choosing it with the mouse posts WM_COMMAND with its identifier.
#include "platform/user/window_registry.h"
#include "tests/user/test_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenuBar>

namespace {

// Builds a window with a one-item menu through the Win32 calls, then checks it from the Qt side
// through the QMenuBar and QAction behind it. CreateMenuWindow returns both views in one struct,
// ClickOnMenuBar sends a Qt mouse click to the item, and the tests count what then reached the
// recording window procedure. That record is shared, so it is cleared just before a click whose
// messages are counted.
struct MenuWindow {
    TestWindow t;
    HMENU menu;
    QMenuBar* bar;
    QAction* action;
};

MenuWindow CreateMenuWindow(UINT flags) {
    TestWindow t = CreateTestWindow();
    HMENU menu = CreateMenu();
    SetMenu(t.window, menu);
    // Identifier 2 sits at position 0, so a lookup by command and one by position cannot be
    // mistaken for each other.
    EXPECT_TRUE(AppendMenuA(menu, MF_STRING | flags, 2, "Compose"));
    EXPECT_TRUE(DrawMenuBar(t.window));
    auto* bar = FindClientWidget(t.window)->window()->findChild<QMenuBar*>();
    EXPECT_NE(bar, nullptr);
    EXPECT_EQ(bar->actions().size(), 1);
    // value(0) gives a null action when the bar is empty, where indexing would be out of range.
    return {t, menu, bar, bar->actions().value(0)};
}

// The click lands on the centre of the item's rectangle in the bar's own coordinates, so it passes
// through Qt's hit testing and disabled checks; triggering the action directly would bypass the
// mouse path.
void ClickOnMenuBar(const MenuWindow& m) {
    QTest::mouseClick(m.bar, Qt::LeftButton, {}, m.bar->actionGeometry(m.action).center());
}

// A message posted after the click is handled once the click's own would have
// been: the command must not have come before it.
void ExpectClickPostsNothing(const MenuWindow& m) {
    RecordedMessages().clear();
    ClickOnMenuBar(m);
    PostMessageA(m.t.window, WM_USER, 0, 0);
    // A failed ASSERT leaves only this helper, so the calling test still reaches its
    // DestroyWindow.
    ASSERT_TRUE(PumpUntil([] { return CountRecorded(WM_USER) == 1; }));
    EXPECT_EQ(CountRecorded(WM_COMMAND), 0);
}

TEST(Menu, GrayedItemShowsDisabledAndClickingItPostsNothing) {
    MenuWindow m = CreateMenuWindow(MF_GRAYED);
    EXPECT_EQ(m.action->text(), "Compose");
    EXPECT_FALSE(m.action->isEnabled());
    ExpectClickPostsNothing(m);
    DestroyWindow(m.t.window);
}

TEST(Menu, EnabledItemPostsItsCommandWhenClicked) {
    MenuWindow m = CreateMenuWindow(MF_GRAYED);
    // The return value is the state before the call: the first call reports MF_GRAYED, and the
    // same call repeated below reports MF_ENABLED.
    EXPECT_EQ(EnableMenuItem(m.menu, 2, MF_BYCOMMAND | MF_ENABLED), static_cast<BOOL>(MF_GRAYED));
    EXPECT_TRUE(m.action->isEnabled());
    EXPECT_EQ(EnableMenuItem(m.menu, 2, MF_BYCOMMAND | MF_ENABLED), static_cast<BOOL>(MF_ENABLED));
    RecordedMessages().clear();
    ClickOnMenuBar(m);
    ASSERT_TRUE(PumpUntil([] { return CountRecorded(WM_COMMAND) == 1; }));
    for (const RecordedMessage& r : RecordedMessages()) {
        if (r.message == WM_COMMAND) {
            EXPECT_EQ(r.wParam, 2u);
        }
    }
    DestroyWindow(m.t.window);
}

TEST(Menu, DisabledWindowsMenuPostsNothing) {
    MenuWindow m = CreateMenuWindow(0);
    // The item itself stays enabled here, so the silence must come from the window's state.
    FindWindowRecord(m.t.window)->enabled = false;
    ExpectClickPostsNothing(m);
    DestroyWindow(m.t.window);
}

TEST(Menu, RefusesUnknownItemsAndMenus) {
    MenuWindow m = CreateMenuWindow(0);
    EXPECT_EQ(EnableMenuItem(m.menu, 99, MF_BYCOMMAND | MF_GRAYED), -1);
    // The only valid position is 0, so 1 is just past the end.
    EXPECT_EQ(EnableMenuItem(m.menu, 1, MF_BYPOSITION | MF_GRAYED), -1);
    EXPECT_EQ(EnableMenuItem(m.menu, 0, MF_BYPOSITION | MF_GRAYED), static_cast<BOOL>(MF_ENABLED));
    EXPECT_FALSE(m.action->isEnabled());
    EXPECT_EQ(EnableMenuItem(reinterpret_cast<HMENU>(8), 2, MF_GRAYED), -1);
    EXPECT_FALSE(SetMenu(m.t.window, reinterpret_cast<HMENU>(8)));
    DestroyWindow(m.t.window);
}

} // namespace
