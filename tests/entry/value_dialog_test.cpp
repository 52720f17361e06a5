// The value dialog driven through its real Qt widgets: typed texts, Enter,
// the OK button, Esc and close requests, its error boxes, its placement and
// the point tools it registers.
#include "tests/entry/dialog_guard.h"
#include "tests/entry/value_dialog_fixture.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

using namespace std::literals;

namespace {

// Acts on the value dialog from inside its own modal loop and checks the outcome once it has
// ended. RunValueDialog blocks, so whatever is to happen in the dialog must be arranged before the
// call: ScopedModalAnswer passes the dialog and its error boxes to a callable, and
// ScopedDialogGuard ends a dialog that is never answered, which makes the result differ from 0.
// RunScript bundles these steps with a new node and a Script of texts; the tests that need finer
// timing use their own lambda and a QTimer. Results are read from appState, addedTools and the
// list of modals seen.
constexpr char kForgot[] = "Sorry, but you forgot to insert value...";
constexpr char kCheck[] = "Check your input, please...";

// ValueDialogProc with a record of the commands it was given.
std::vector<WPARAM> commands;
// Hands each message on unchanged, so the dialog behaves as it does with ValueDialogProc alone.
// The record is global and must be cleared before a run.
INT_PTR CALLBACK CommandRecordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) commands.push_back(wParam);
    return ValueDialogProc(dialog, message, wParam, lParam);
}

// Types each text in turn into the cleared field and confirms it with Enter;
// answers every message box with OK. Records what it saw.
struct Script {
    std::vector<std::string> texts;
    std::size_t next = 0;
    std::vector<QString> fieldOnReturn;    // the field each time the dialog came back
    std::vector<float> valueOnReturn;      // nodeValue of the node at those times
    std::vector<const QWidget*> boxOwners; // the window each box belongs to
    const QWidget* dialog = nullptr;

    // Called for the dialog, for a box on top of it, and for the dialog again once that box is
    // gone. What isn't a message box is taken for the value dialog.
    void operator()(QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            boxOwners.push_back(box->parentWidget());
            box->button(QMessageBox::Ok)->click();
            return;
        }
        auto* edit = w->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        // On the first visit dialog is still null and there is nothing to record; a later visit
        // means that the last text was refused.
        if (dialog != nullptr) {
            fieldOnReturn.push_back(edit->text());
            valueOnReturn.push_back(appState.nodeValue[appState.nodeCount]);
        }
        dialog = w;
        // Stops before reading past the end of texts. The dialog then stays open until the guard
        // ends it.
        ASSERT_LT(next, texts.size()) << "the dialog came back once more than scripted";
        // A refused text is still in the field, and the next one would be added to it.
        edit->clear();
        // next moves on before Enter is pressed, so a visit that begins while Enter is being
        // handled already takes the following text.
        QTest::keyClicks(edit, QString::fromLatin1(texts[next++]));
        QTest::keyClick(edit, Qt::Key_Return);
    }
};

class ValueDialogTest : public ValueDialogFixture {
  protected:
    // Runs the dialog for a new node at (x, y) with the script's texts.
    static std::vector<SeenModal> RunScript(Script& script, int x = 60, int y = 70) {
        // The node must exist before the dialog runs, since the value is stored under the current
        // nodeCount.
        PlaceNode(x, y);
        ScopedDialogGuard guard;
        // The script is held by reference, so the caller can read its records after the run.
        ScopedModalAnswer answer([&script](QWidget* w) { script(w); });
        EXPECT_EQ(RunValueDialog(), 0);
        return answer.Seen();
    }
};

TEST_F(ValueDialogTest, StoresOnlyATextThatReadsAsANumber) {
    struct Case {
        const char* typed;
        const char* box; // null: accepted
        float stored;
    };
    // An empty field and one with blanks get different boxes. A number may be followed by a blank
    // and more text, but not directly by a letter: "2.5 volts" gives 2.5 while "2.5V" is refused.
    // 1e39 is refused because a float ends near 3.4e38.
    const Case cases[] = {
        {"", kForgot, 0.0f},     {"   ", kCheck, 0.0f},        {"abc", kCheck, 0.0f},
        {"1e39", kCheck, 0.0f},  {"nan", kCheck, 0.0f},        {"inf", kCheck, 0.0f},
        {"2.5V", kCheck, 0.0f},  {"2.5 volts", nullptr, 2.5f}, {"  -3", nullptr, -3.0f},
        {"1.5e2", nullptr, 150}, {"0", nullptr, 0.0f},         {".5", nullptr, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'"s + c.typed + "'");
        Script script;
        script.texts = {c.typed};
        // A refused text is followed by a corrected one, which is what gets stored.
        if (c.box != nullptr) script.texts.push_back("7.25");
        const std::vector<SeenModal> seen = RunScript(script);
        if (c.box == nullptr) {
            // The dialog alone was shown. This count is what proves that "0" was accepted, since a
            // refused text leaves 0 in the node as well.
            ASSERT_EQ(seen.size(), 1u);
            EXPECT_EQ(appState.nodeValue[appState.nodeCount], c.stored);
            continue;
        }
        // The dialog, the error box, and the dialog once more.
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_EQ(seen[0].title, "Define value...");
        EXPECT_EQ(seen[1].title, "Error");
        EXPECT_EQ(seen[1].text, c.box);
        EXPECT_EQ(seen[1].icon, QMessageBox::Critical);
        EXPECT_EQ(seen[1].buttons, QMessageBox::Ok);
        ASSERT_EQ(script.boxOwners.size(), 1u);
        EXPECT_EQ(script.boxOwners[0], script.dialog);
        // Back in the dialog: the text as typed, nothing stored yet.
        ASSERT_EQ(script.fieldOnReturn.size(), 1u);
        EXPECT_EQ(script.fieldOnReturn[0], c.typed);
        EXPECT_EQ(script.valueOnReturn[0], 0.0f);
        EXPECT_EQ(appState.nodeValue[appState.nodeCount], 7.25f);
    }
    // Each case adds one node, and a refused text neither adds nor removes one.
    EXPECT_EQ(appState.nodeCount, static_cast<int>(std::size(cases)));
}

// The field's columns left of x as drawn.
QImage FieldStart(QLineEdit* edit, int x) {
    // Cutting at x keeps the cursor and the later characters out of the comparison.
    return edit->grab().toImage().copy(0, 0, x, edit->height());
}

TEST_F(ValueDialogTest, ANumberLongerThanTheFieldStoresTheWholeTextThatTheFieldShows) {
    PlaceNode(60, 70);
    ScopedDialogGuard guard;
    const QString typed = QStringLiteral("100000000000000000000");
    QString kept;
    QImage first, full;
    ScopedModalAnswer answer([&](QWidget* w) {
        auto* edit = w->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        // One character is typed alone, to have a picture of the field before it fills up.
        QTest::keyClicks(edit, typed.left(1));
        // The frame and the first glyph: all that lies left of the cursor.
        const int glyphEnd = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
        first = FieldStart(edit, glyphEnd);
        QTest::keyClicks(edit, typed.mid(1));
        kept = edit->text();
        full = FieldStart(edit, glyphEnd);
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_EQ(RunValueDialog(), 0);
    // The field stops taking characters when it is full: it keeps more than 8 but fewer than the
    // 21 typed. If it scrolled instead, the first character would move and the two pictures would
    // differ.
    EXPECT_GT(kept.size(), 8);
    EXPECT_LT(kept.size(), typed.size());
    EXPECT_TRUE(typed.startsWith(kept));
    EXPECT_TRUE(full == first) << "the first character stays where it was typed";
    // The value comes from the text that was kept, not from all the keys pressed.
    EXPECT_EQ(appState.nodeValue[1], kept.toFloat());
}

TEST_F(ValueDialogTest, EscAndCloseRequestsLeaveTheDialogOpenWithItsText) {
    PlaceNode(60, 70);
    ScopedDialogGuard guard;
    QString textAfterCancels;
    // Declared out here because the timer must outlive the callback that starts it.
    QTimer afterCancels;
    ScopedModalAnswer answer([&](QWidget* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>();
        QTest::keyClicks(edit, "12");
        QTest::keyClick(edit, Qt::Key_Escape);
        dialog->close();
        // Enter once both cancels have reached the procedure, which ignored them.
        QObject::connect(&afterCancels, &QTimer::timeout, [&, edit] {
            // Enter too early could end the dialog before the second IDCANCEL arrives, so the
            // timer looks again every 10 ms. edit is captured by value, as the callback's own
            // variable is gone by then.
            if (std::count(commands.begin(), commands.end(), WPARAM{IDCANCEL}) < 2) return;
            afterCancels.stop();
            textAfterCancels = edit->text();
            QTest::keyClick(edit, Qt::Key_Return);
        });
        afterCancels.start(10);
    });
    commands.clear();
    EXPECT_EQ(RunValueDialog(CommandRecordingProc), 0);
    EXPECT_EQ(commands, (std::vector<WPARAM>{IDCANCEL, IDCANCEL, IDOK}));
    // One modal in all: neither cancel brought up a box.
    EXPECT_EQ(answer.Seen().size(), 1u);
    EXPECT_EQ(textAfterCancels, "12");
    EXPECT_EQ(appState.nodeValue[1], 12.0f);
}

TEST_F(ValueDialogTest, OpensOnTheNodeWithItsFieldAndOkButtonWhileTheMainWindowPaints) {
    PlaceNode(120, 45);
    POINT corner{120, 45};
    // The node lies in client coordinates, but the window rectangle compared with it below is in
    // screen coordinates.
    ClientToScreen(appState.mainWindow, &corner);
    ScopedDialogGuard guard;
    RECT frame{};
    // Starts as true, so the check below fails if the callback never ran.
    bool mainEnabled = true;
    QTimer waitForPaint;
    // ok and edit live outside the callback because the timer's lambda still uses ok after the
    // callback has returned.
    QPushButton* ok = nullptr;
    QLineEdit* edit = nullptr;
    ScopedModalAnswer answer([&](QWidget* dialog) {
        // Read while the dialog is open, since its window is gone after the run.
        GetWindowRect(DialogHandle(dialog), &frame);
        mainEnabled = IsWindowEnabled(appState.mainWindow) != FALSE;
        edit = dialog->findChild<QLineEdit*>();
        ok = dialog->findChild<QPushButton*>();
        ASSERT_NE(edit, nullptr);
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(FindClientWidget(appState.valueEdit), edit);
        EXPECT_EQ(edit->geometry(), QRect(5, 5, 135, 20));
        EXPECT_TRUE(edit->hasFrame());
        EXPECT_NE(edit->font().family(), "Courier") << "no WM_SETFONT: the system font";
        EXPECT_EQ(dialog->focusWidget(), edit);
        EXPECT_EQ(ok->text(), "OK");
        EXPECT_EQ(ok->geometry(), QRect(5, 30, 135, 22));
        QTest::keyClicks(edit, "4");
        // OK once the disabled main window has painted inside the dialog's loop.
        InvalidateRect(appState.mainWindow, nullptr, TRUE);
        QObject::connect(&waitForPaint, &QTimer::timeout, [&] {
            // Without a paint the click never comes, and the guard ends the dialog with a result
            // other than 0.
            if (paintsWhileDisabled == 0) return;
            waitForPaint.stop();
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        waitForPaint.start(10);
    });
    EXPECT_EQ(RunValueDialog(), 0);
    EXPECT_EQ(frame.left, corner.x);
    EXPECT_EQ(frame.top, corner.y);
    EXPECT_EQ(frame.right - frame.left, 150);
    EXPECT_EQ(frame.bottom - frame.top, 80);
    EXPECT_FALSE(mainEnabled);
    EXPECT_GT(paintsWhileDisabled, 0);
    EXPECT_EQ(appState.nodeValue[1], 4.0f);
    EXPECT_TRUE(IsWindowEnabled(appState.mainWindow));
    // Waits, because the main window may become active only after the dialog call has returned.
    EXPECT_TRUE(QTest::qWaitFor([] { return GetActiveWindow() == appState.mainWindow; }));
}

TEST_F(ValueDialogTest, RegistersOneToolPerNodeWithItsSquareAndTwoLineText) {
    Script first;
    first.texts = {"2.5"};
    RunScript(first, 120, 45);
    Script second;
    second.texts = {"-3"};
    RunScript(second, 300, 7);
    // Jumps ahead so that the next PlaceNode makes node 30 without 27 more dialogs.
    appState.nodeCount = 29;
    Script last;
    last.texts = {"1.5e2"};
    RunScript(last, 3, 4);

    struct Expected {
        UINT_PTR id;
        RECT rect;
        std::string text;
    };
    // The id is the node's number plus 10, and the square reaches 5 pixels to each side of the
    // node: x = 120 gives 115 to 125. Near the corner it isn't clipped, so (3, 4) starts at -2 and
    // -1. The text shows the value as read, 150 for "1.5e2".
    const Expected expected[] = {
        {11, {115, 40, 125, 50}, "Point # 1 \r Parameter value = 2.5 "},
        {12, {295, 2, 305, 12}, "Point # 2 \r Parameter value = -3 "},
        {40, {-2, -1, 8, 9}, "Point # 30 \r Parameter value = 150 "},
    };
    ASSERT_EQ(addedTools.size(), std::size(expected));
    for (std::size_t k = 0; k < std::size(expected); ++k) {
        const TOOLINFOA& info = addedTools[k].info;
        EXPECT_EQ(info.uId, expected[k].id);
        EXPECT_EQ(info.rect.left, expected[k].rect.left);
        EXPECT_EQ(info.rect.top, expected[k].rect.top);
        EXPECT_EQ(info.rect.right, expected[k].rect.right);
        EXPECT_EQ(info.rect.bottom, expected[k].rect.bottom);
        EXPECT_EQ(addedTools[k].text, expected[k].text);
        EXPECT_EQ(info.cbSize, sizeof(TOOLINFOA));
        EXPECT_EQ(info.uFlags, 0u);
        EXPECT_EQ(info.hwnd, appState.mainWindow);
        EXPECT_EQ(info.hinst, kInstance);
        // The tools share one text buffer, which by now holds the last tip, so the recorder's
        // copies are what tell them apart.
        EXPECT_EQ(info.lpszText, appState.tipText.Data());
        EXPECT_EQ(info.lParam, 0);
    }
    EXPECT_EQ(appState.lastToolRect.left, -2);
    EXPECT_EQ(appState.lastToolRect.bottom, 9);
    // The tip text is the record, its NUL, then blanks to 100 characters.
    const std::string tip(appState.tipText.Data(), kTipTextLength);
    // For node 30 that is 35 characters, the NUL and 64 blanks.
    EXPECT_EQ(tip, expected[2].text + '\0' +
                       std::string(kTipTextLength - expected[2].text.size() - 1, ' '));
}

TEST_F(ValueDialogTest, TheTooltipControlKeepsEveryPointTool) {
    // Kept aside so that it can be put back for TearDown.
    const HWND recorder = appState.tooltipWindow;
    appState.tooltipWindow =
        CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, TTS_ALWAYSTIP | TTS_BALLOON, 0, 0, 0, 0,
                        appState.mainWindow, nullptr, kInstance, nullptr);
    ASSERT_NE(appState.tooltipWindow, nullptr);
    // Both nodes lie at the same default place, so the control has to tell their tools apart by id
    // rather than by square.
    for (const char* value : {"1", "2"}) {
        Script script;
        script.texts = {value};
        RunScript(script);
    }
    EXPECT_EQ(SendMessageA(appState.tooltipWindow, TTM_GETTOOLCOUNT, 0, 0), 2);
    DestroyWindow(appState.tooltipWindow);
    // TearDown destroys whatever is stored here; without this line it would get the handle already
    // destroyed above and miss the recorder.
    appState.tooltipWindow = recorder;
}

} // namespace
