// MessageBoxA read back from the real QMessageBox: caption, text, icon,
// buttons, modality, the answer, and painting while the box is open.
#include "platform/user/window_registry.h"
#include "tests/support/modal_answer.h"
#include "tests/user/test_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>

namespace {

// Opens real message boxes and checks them while or after they are shown. MessageBoxA does not
// return until its box is answered, so a ScopedModalAnswer has to exist before the call; it either
// presses a button or runs the test's callback on the open box. Seen() and the variables a
// callback fills in are then checked once the call has returned.
TEST(MessageBox, ShowsCaptionTextAndIconAndReturnsOk) {
    ScopedModalAnswer answer;
    int result = MessageBoxA(nullptr, "First line\rsecond line", "Error", MB_ICONERROR);
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(answer.Seen().size(), 1u);
    EXPECT_EQ(answer.Seen()[0].title, "Error");
    // The lone carriage return in the argument is expected as a newline in the box.
    EXPECT_EQ(answer.Seen()[0].text, "First line\nsecond line");
    EXPECT_EQ(answer.Seen()[0].icon, QMessageBox::Critical);
    EXPECT_EQ(answer.Seen()[0].buttons, QMessageBox::Ok);
}

TEST(MessageBox, StylesChooseIconsAndButtons) {
    struct Case {
        UINT type;
        // The button pressed for this row; result is what MessageBoxA must return for it. The
        // third row presses Cancel and expects IDCANCEL, which shows that the result follows the
        // button.
        QMessageBox::StandardButton press;
        int result;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
    };
    const Case cases[] = {
        {MB_OK, QMessageBox::Ok, IDOK, QMessageBox::NoIcon, QMessageBox::Ok},
        {MB_OK | MB_ICONWARNING, QMessageBox::Ok, IDOK, QMessageBox::Warning, QMessageBox::Ok},
        {MB_OKCANCEL | MB_ICONINFORMATION, QMessageBox::Cancel, IDCANCEL, QMessageBox::Information,
         QMessageBox::Ok | QMessageBox::Cancel},
        {MB_OKCANCEL, QMessageBox::Ok, IDOK, QMessageBox::NoIcon,
         QMessageBox::Ok | QMessageBox::Cancel},
    };
    for (const Case& c : cases) {
        // A fresh answer for each row keeps Seen() to that row's single box.
        ScopedModalAnswer answer(c.press);
        EXPECT_EQ(MessageBoxA(nullptr, "text", "Caption", c.type), c.result) << c.type;
        ASSERT_EQ(answer.Seen().size(), 1u);
        EXPECT_EQ(answer.Seen()[0].icon, c.icon) << c.type;
        EXPECT_EQ(answer.Seen()[0].buttons, c.buttons) << c.type;
    }
}

TEST(MessageBox, OwnedBoxIsModalToItsOwnerAndTheOwnerStillPaints) {
    TestWindow t = CreateTestWindow();
    // With the first paint done, the count stands at 1, so a second one must stem from the
    // invalidation made while the box is open.
    ASSERT_TRUE(PumpUntil([] { return CountRecorded(WM_PAINT) == 1; }));
    QWidget* frame = FindClientWidget(t.window)->window();
    Qt::WindowModality modality = Qt::NonModal;
    bool parentIsOwner = false;
    int paintsWhileOpen = 0;
    // The timer lives in the test, not in the callback, because it fires after the callback has
    // returned. For the same reason its handler captures box by value and the test's locals by
    // reference.
    QTimer clickWhenPainted;
    ScopedModalAnswer answer([&](QWidget* box) {
        modality = box->windowModality();
        parentIsOwner = box->parentWidget() == frame;
        InvalidateRect(t.window, nullptr, TRUE);
        // Only the box's own loop can deliver this paint; answer once it has.
        QObject::connect(&clickWhenPainted, &QTimer::timeout, [&, box] {
            // Ticks come every 10 ms; those that still find a count of 1 leave the box open and
            // wait for the next.
            if (CountRecorded(WM_PAINT) < 2) return;
            paintsWhileOpen = CountRecorded(WM_PAINT);
            // Stopping before the click keeps a later tick from using the box once it has been
            // answered.
            clickWhenPainted.stop();
            qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
        });
        clickWhenPainted.start(10);
    });
    EXPECT_EQ(MessageBoxA(t.window, "owned", "Warning", MB_OK), IDOK);
    EXPECT_EQ(modality, Qt::WindowModal);
    EXPECT_TRUE(parentIsOwner);
    // One paint from before the box opened plus one while it was open.
    EXPECT_EQ(paintsWhileOpen, 2);
    DestroyWindow(t.window);
}

TEST(MessageBox, TaskModalBoxBlocksEveryWindow) {
    TestWindow t = CreateTestWindow();
    Qt::WindowModality modality = Qt::NonModal;
    ScopedModalAnswer answer([&](QWidget* box) {
        // Read before the click, while the box is still open.
        modality = box->windowModality();
        qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
    });
    // The owner is passed as in the test above; MB_TASKMODAL is what turns the expected modality
    // from window to application.
    MessageBoxA(t.window, "task", "Error", MB_OK | MB_ICONERROR | MB_TASKMODAL);
    EXPECT_EQ(modality, Qt::ApplicationModal);
    DestroyWindow(t.window);
}

} // namespace
