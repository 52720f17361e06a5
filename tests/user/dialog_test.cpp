// Modal dialogs from templates and their child controls: what the template
// may hold, the order of the first messages, the owner's state, the commands
// that Enter, Esc, close requests and buttons give, and the control texts.
#include "common/words.h"
#include "platform/user/window_registry.h"
#include "tests/support/modal_answer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

namespace {

// Runs dialogs from in-memory templates against a real owner window and checks what the dialog
// procedure is told and what the call returns. A test calls Run, which blocks in the modal loop;
// the procedure creates the controls at WM_INITDIALOG, and the test's handler then presses keys or
// closes the widget from inside that loop. The procedure is a plain callback, so it shares its
// settings and its record with the tests through globals that SetUp resets. Settings must be made
// before Run, and widgets must be examined in the handler, as they are gone afterwards.
const auto kInstance = reinterpret_cast<HINSTANCE>(static_cast<UINT_PTR>(0x7B00));
constexpr char kOwnerClass[] = "DialogTestOwner";
constexpr int kEditTextLength = 64;

// What the procedure saw, in order of arrival. The two command lists grow together, so the same
// index gives a command and its source. The handles are valid while the dialog is open.
struct Seen {
    std::vector<UINT> messages;
    std::vector<WPARAM> commands;
    std::vector<LPARAM> commandSources;
    bool ownerEnabledAtInit = true;
    HWND edit = nullptr;
    HWND button = nullptr;
};
Seen seen;
// Read when the procedure creates the edit field, so a change affects the next dialog, not an open
// one.
DWORD editStyle = WS_CHILD | WS_VISIBLE | WS_BORDER;

// Creates an edit field and a button "Go" (id 5); IDOK ends the dialog with
// 7 and IDCANCEL with -2 when the test says so.
bool endOnCancel = true;
// Records a message before acting on it, so even those that end the dialog are in the list. FALSE
// leaves a message to the default handling, where a close request turns into IDCANCEL. The whole
// wParam is compared, so IDOK matches only with a zero high word.
INT_PTR CALLBACK RecordingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    seen.messages.push_back(message);
    if (message == WM_INITDIALOG) {
        // Run passes the owner as the dialog's init parameter, which arrives here as lParam.
        seen.ownerEnabledAtInit = IsWindowEnabled(reinterpret_cast<HWND>(lParam)) != FALSE;
        // Created before the button, which makes it the first control and so the one that gets the
        // focus.
        seen.edit = CreateWindowExA(WS_EX_STATICEDGE, "edit", "", editStyle, 5, 5, 135, 20, dialog,
                                    nullptr, kInstance, nullptr);
        seen.button =
            CreateWindowExA(0, "button", "Go", WS_CHILD | WS_VISIBLE, 5, 30, 135, 22, dialog,
                            reinterpret_cast<HMENU>(UINT_PTR{5}), kInstance, nullptr);
        // TRUE asks for the default focus instead of one set by the procedure.
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    seen.commands.push_back(wParam);
    seen.commandSources.push_back(lParam);
    if (wParam == IDOK) return EndDialog(dialog, 7);
    if (wParam == IDCANCEL && endOnCancel) return EndDialog(dialog, -2);
    return TRUE;
}

// Strings in a template are UTF-16 units closed by a zero word.
void PutString(std::vector<WORD>& words, const std::u16string& text) {
    words.insert(words.end(), text.begin(), text.end());
    words.push_back(0);
}

// A template as the system's dialogs have it: no items, no menu, the
// predefined class, a caption and a font.
std::vector<WORD> Template(DWORD style = WS_VISIBLE | WS_CAPTION | DS_SETFONT) {
    // By index: 0 and 1 the style, low word first; 2 and 3 the extended style; 4 the item count; 5
    // to 8 position and size, here 100 by 60 dialog units; 9 the menu and 10 the class, where 0
    // means none and the predefined one. The refusal test overwrites words by these indices.
    std::vector<WORD> words = {
        LowWord(style), static_cast<WORD>(HighWord(style)), 0, 0, 0, 0, 0, 100, 60, 0, 0};
    PutString(words, u"Dialog \u00E9");
    // The point size and the typeface belong in the template because the styles used here contain
    // DS_SETFONT.
    words.push_back(8);
    PutString(words, u"Courier");
    return words;
}

// The handler receives a QWidget, while the Win32 calls need the handle; the window registry links
// the two. Null when no record has this widget.
HWND HandleOf(const QWidget* widget) {
    for (const WindowRecord* w : ListWindowRecords()) {
        if (w->widget == widget) return w->handle;
    }
    return nullptr;
}

class DialogTest : public testing::Test {
  protected:
    void SetUp() override {
        seen = {};
        editStyle = WS_CHILD | WS_VISIBLE | WS_BORDER;
        endOnCancel = true;
        const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
        InitCommonControlsEx(&controls);
        const WNDCLASSA ownerClass{0,       DefWindowProcA, 0,       0,       kInstance,
                                   nullptr, nullptr,        nullptr, nullptr, kOwnerClass};
        // The result is not looked at, as the class may be left from an earlier test; creating the
        // owner shows whether it is there.
        RegisterClassA(&ownerClass);
        owner = CreateWindowExA(0, kOwnerClass, "Owner", WS_CAPTION | WS_VISIBLE, 20, 20, 300, 300,
                                nullptr, nullptr, kInstance, nullptr);
        ASSERT_NE(owner, nullptr);
    }
    void TearDown() override { DestroyWindow(owner); }

    // Returns what the dialog box returned. The answer object must come first, because the call
    // below does not return until the dialog has ended. The handler has to bring that end about,
    // at once or by a timer; otherwise the safety timeout closes the dialog and fails the test.
    INT_PTR Run(const std::vector<WORD>& words, std::function<void(QWidget*)> handle) {
        ScopedModalAnswer answer(std::move(handle));
        return DialogBoxIndirectParamA(kInstance,
                                       reinterpret_cast<const DLGTEMPLATE*>(words.data()), owner,
                                       RecordingDialogProc, reinterpret_cast<LPARAM>(owner));
    }

    HWND owner = nullptr;
};

} // namespace

TEST_F(DialogTest, RefusesWhatItCannotRead) {
    struct Case {
        const char* name;
        int word;
        WORD value;
        const char* line; // on standard error
    };
    const Case cases[] = {
        // With word 0 = 1, the DLGTEMPLATEEX signature.
        {"extended template", 1, 0xFFFF,
         "DialogBoxIndirectParamA refused: template signature 65535 (0xffff) is not "
         "implemented\n"},
        {"items", 4, 1,
         "DialogBoxIndirectParamA refused: template items 1 (0x1) is not implemented\n"},
        {"a menu", 9, 0xFFFF,
         "DialogBoxIndirectParamA refused: template menu 65535 (0xffff) is not implemented\n"},
        {"a class of its own", 10, 0xFFFF,
         "DialogBoxIndirectParamA refused: template class 65535 (0xffff) is not implemented\n"},
    };
    // One field is spoilt per round in a template that is otherwise accepted, so the line on
    // standard error names that field. The result is -1, and the handler is there in case a dialog
    // opens after all.
    for (const Case& c : cases) {
        std::vector<WORD> words = Template();
        // The signature takes both words; 0xFFFF in word 1 alone would be the high half of an
        // ordinary style.
        if (c.word == 1) words[0] = 1;
        words[c.word] = c.value;
        testing::internal::CaptureStderr();
        EXPECT_EQ(Run(words, [](QWidget* w) { w->close(); }), -1) << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line) << c.name;
    }
    EXPECT_EQ(DialogBoxIndirectParamA(kInstance, nullptr, owner, RecordingDialogProc, 0), -1);
    const std::vector<WORD> words = Template();
    EXPECT_EQ(DialogBoxIndirectParamA(kInstance, reinterpret_cast<const DLGTEMPLATE*>(words.data()),
                                      reinterpret_cast<HWND>(UINT_PTR{0x1234}), RecordingDialogProc,
                                      0),
              -1)
        << "an owner that is no window";
    // No refused call, from the table or after it, may have reached the procedure.
    EXPECT_TRUE(seen.messages.empty());
}

TEST_F(DialogTest, RunsModallyOverTheDisabledOwnerUntilEndDialog) {
    bool ownerEnabledWhileOpen = true;
    QString title;
    const INT_PTR result = Run(Template(), [&](QWidget* w) {
        ownerEnabledWhileOpen = IsWindowEnabled(owner) != FALSE;
        title = w->windowTitle();
        // The template has no WS_SYSMENU, so there is no close button to offer.
        EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
        // Enter gives IDOK although no button has that id.
        QTest::keyClick(w, Qt::Key_Return);
    });
    EXPECT_EQ(result, 7);
    ASSERT_FALSE(seen.messages.empty());
    EXPECT_EQ(seen.messages.front(), static_cast<UINT>(WM_INITDIALOG));
    EXPECT_TRUE(seen.ownerEnabledAtInit) << "the owner is disabled after WM_INITDIALOG";
    EXPECT_FALSE(ownerEnabledWhileOpen);
    EXPECT_EQ(title, u"Dialog \u00E9");
    EXPECT_EQ(seen.commands, std::vector<WPARAM>{IDOK});
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_FALSE(IsWindow(seen.edit)) << "the dialog and its controls are destroyed";
}

TEST_F(DialogTest, AnOwnerDisabledBeforeStaysDisabled) {
    EnableWindow(owner, FALSE);
    // Shown (and so answered) although the template lacks WS_VISIBLE.
    EXPECT_EQ(Run(Template(WS_CAPTION | DS_SETFONT),
                  [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }),
              7);
    // The dialog may enable again only an owner that it disabled itself.
    EXPECT_FALSE(IsWindowEnabled(owner));
    EnableWindow(owner, TRUE);
}

TEST_F(DialogTest, EscAndCloseRequestsReachTheProcedureAsCancel) {
    endOnCancel = false;
    bool visibleAfterCancel = false;
    QTimer afterCancels;
    const INT_PTR result = Run(Template(), [&](QWidget* w) {
        // Esc sends the cancel command directly, whereas close() goes through WM_CLOSE first. That
        // makes two IDCANCEL but a single WM_CLOSE.
        QTest::keyClick(w, Qt::Key_Escape);
        w->close();
        // The commands may arrive after this handler has returned, so a timer waits for both
        // before it looks. It captures w by value because the parameter is gone by then; the other
        // variables belong to the test, which is still blocked in Run.
        QObject::connect(&afterCancels, &QTimer::timeout, [&, w] {
            if (seen.commands.size() < 2) return;
            afterCancels.stop();
            visibleAfterCancel = w->isVisible();
            // The keypad's Enter, where the other tests use Return: both must give IDOK.
            QTest::keyClick(w, Qt::Key_Enter);
        });
        afterCancels.start(10);
    });
    EXPECT_EQ(result, 7);
    EXPECT_EQ(seen.commands, (std::vector<WPARAM>{IDCANCEL, IDCANCEL, IDOK}));
    EXPECT_EQ(std::count(seen.messages.begin(), seen.messages.end(), WM_CLOSE), 1);
    EXPECT_TRUE(visibleAfterCancel);
}

TEST_F(DialogTest, ButtonsReportTheirIdAndEditsTheirText) {
    bool focusOnEdit = false;
    const INT_PTR result = Run(Template(), [&](QWidget* w) {
        auto* edit = w->findChild<QLineEdit*>();
        focusOnEdit = w->focusWidget() == edit;
        QTest::keyClicks(edit, "abc");
        QTest::mouseClick(w->findChild<QPushButton*>(), Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_EQ(result, 7);
    EXPECT_TRUE(focusOnEdit) << "the first control has the focus";
    // Two commands in all, the click and the Return key, so typing "abc" sent none.
    ASSERT_EQ(seen.commands.size(), 2u);
    EXPECT_EQ(seen.commands[0], 5u) << "id 5 in the low word, BN_CLICKED (0) in the high word";
    EXPECT_EQ(seen.commandSources[0], reinterpret_cast<LPARAM>(seen.button));
    EXPECT_EQ(seen.commands[1], static_cast<WPARAM>(IDOK));
}

TEST_F(DialogTest, WindowTextsAreCopiedWithinTheCapacity) {
    Run(Template(), [&](QWidget* w) {
        // The byte E9 is U+00E9 in the ANSI code page, and the Qt side must show that character.
        ASSERT_TRUE(SetWindowTextA(seen.edit, "ab\xE9"));
        EXPECT_EQ(w->findChild<QLineEdit*>()->text(), u"ab\u00E9");
        struct Case {
            int capacity;
            int length;
            std::string text;
        };
        // The capacity counts the closing NUL: 4 holds the three characters, 3 cuts the text to
        // "ab", and 1 leaves room for the NUL alone. The result is the length without it.
        const Case cases[] = {{64, 3, "ab\xE9"}, {4, 3, "ab\xE9"}, {3, 2, "ab"}, {1, 0, ""}};
        for (const Case& c : cases) {
            char text[kEditTextLength];
            std::fill(text, text + kEditTextLength, '#');
            EXPECT_EQ(GetWindowTextA(seen.edit, text, c.capacity), c.length) << c.capacity;
            EXPECT_EQ(std::string(text), c.text) << c.capacity;
            EXPECT_EQ(text[c.length + 1], '#') << "nothing written past the NUL";
        }
        char untouched[2] = {'#', '#'};
        // With no capacity not even a NUL may be written.
        EXPECT_EQ(GetWindowTextA(seen.edit, untouched, 0), 0);
        EXPECT_EQ(untouched[0], '#');
        char caption[kEditTextLength];
        EXPECT_EQ(GetWindowTextA(HandleOf(w), caption, kEditTextLength), 8);
        EXPECT_EQ(std::string(caption), "Dialog \xE9");
        char button[kEditTextLength];
        EXPECT_EQ(GetWindowTextA(seen.button, button, kEditTextLength), 2);
        EXPECT_EQ(std::string(button), "Go");
        QTest::keyClick(w, Qt::Key_Return);
    });
}

TEST_F(DialogTest, AnEditWithoutAutoScrollTakesOnlyWhatFitsItsWidth) {
    for (const DWORD scroll : {DWORD{0}, ES_AUTOHSCROLL}) {
        // Set before Run, since the edit field takes its style when it is created.
        editStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | scroll;
        QString text;
        int shownWidth = 0;
        int editWidth = 0;
        Run(Template(), [&](QWidget* w) {
            auto* edit = w->findChild<QLineEdit*>();
            // Sixty wide letters are far more than a field of 135 pixels can show. Without
            // ES_AUTOHSCROLL typing must stop at the width; with it the whole text is taken.
            QTest::keyClicks(edit, QString(60, u'W'));
            text = edit->text();
            shownWidth = edit->fontMetrics().horizontalAdvance(text);
            editWidth = edit->width();
            QTest::keyClick(w, Qt::Key_Return);
        });
        if (scroll == 0) {
            // The lower bound rules out a field that passes the width check by taking hardly a
            // letter.
            EXPECT_GT(text.size(), 3);
            EXPECT_LT(text.size(), 60);
            EXPECT_LT(shownWidth, editWidth);
        } else {
            EXPECT_EQ(text.size(), 60);
        }
    }
}

TEST_F(DialogTest, ControlsKnowTheirInstanceAndMove) {
    Run(Template(), [&](QWidget* w) {
        EXPECT_EQ(GetWindowLongPtrA(seen.button, GWLP_HINSTANCE),
                  reinterpret_cast<LONG_PTR>(kInstance));
        // Zero can be a valid value of GetWindowLongPtrA, so the last error tells a failure apart
        // and has to be cleared first.
        SetLastError(0);
        EXPECT_EQ(GetWindowLongPtrA(seen.button, -21), 0);
        EXPECT_NE(GetLastError(), 0u);
        ASSERT_TRUE(MoveWindow(seen.edit, 10, 12, 50, 21, TRUE));
        EXPECT_EQ(w->findChild<QLineEdit*>()->geometry(), QRect(10, 12, 50, 21));
        RECT frame;
        ASSERT_TRUE(MoveWindow(HandleOf(w), 33, 44, 150, 80, TRUE));
        GetWindowRect(HandleOf(w), &frame);
        EXPECT_EQ(frame.left, 33);
        EXPECT_EQ(frame.top, 44);
        // MoveWindow takes a width and a height, GetWindowRect gives edges: 33 + 150 = 183 and 44
        // + 80 = 124, measured on the whole frame.
        EXPECT_EQ(frame.right, 183);
        EXPECT_EQ(frame.bottom, 124);
        QTest::keyClick(w, Qt::Key_Return);
    });
}

TEST_F(DialogTest, EndDialogNeedsADialog) {
    // The owner is a valid window but no dialog, so a live handle is not enough.
    EXPECT_FALSE(EndDialog(owner, 1));
    EXPECT_FALSE(EndDialog(nullptr, 1));
}
