// The value dialog on a real X server, typed at only through X (xdotool):
// after an error box is answered the keyboard focus must be back in the
// dialog, and after acceptance in the main window. Offscreen Qt has no input
// focus to lose, so only this test sees the focus fall to the root window.
#include "tests/entry/dialog_guard.h"
#include "tests/entry/value_dialog_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QTest>

namespace {

constexpr int kFocusTimeoutMs = 5000;

// Keys go through the X server to whatever window holds the input focus.
void SendKeys(const QStringList& arguments) {
    EXPECT_EQ(QProcess::execute("xdotool", arguments), 0) << arguments.join(' ').toStdString();
}

bool BecomesActive(const QWidget* window) {
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; },
                           kFocusTimeoutMs);
}

using ValueDialogOnX = ValueDialogFixture;

} // namespace

TEST_F(ValueDialogOnX, KeysReachTheDialogAgainAfterItsErrorBox) {
    PlaceNode(100, 100);
    ScopedDialogGuard guard(30000);
    int dialogShown = 0;
    ScopedModalAnswer answer(
        [&](QWidget* w) {
            ASSERT_TRUE(BecomesActive(w)) << w->windowTitle().toStdString() << " has no focus";
            if (qobject_cast<QMessageBox*>(w) != nullptr) {
                SendKeys({"key", "Return"});
                return;
            }
            if (++dialogShown == 1) {
                SendKeys({"type", "abc"});
            } else {
                SendKeys({"key", "BackSpace", "BackSpace", "BackSpace"});
                SendKeys({"type", "5"});
            }
            SendKeys({"key", "Return"});
        },
        30000);
    EXPECT_EQ(RunValueDialog(), 0);
    ASSERT_EQ(answer.Seen().size(), 3u);
    EXPECT_EQ(answer.Seen()[1].text, "Check your input, please...");
    EXPECT_EQ(appState.nodeValue[1], 5.0f);
    EXPECT_TRUE(
        QTest::qWaitFor([] { return GetActiveWindow() == appState.mainWindow; }, kFocusTimeoutMs));
}
